// The system's random generator for the native builds: getrandom(2).
#include <sys/random.h>

#include "stream/stream_token.h"

bool systemRandomFill(uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}
