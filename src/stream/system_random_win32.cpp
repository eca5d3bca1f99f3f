// The system's random generator on Windows: RtlGenRandom (exported by advapi32 as
// SystemFunction036), found in the system folder like every optional system function.
#include <windows.h>

#include "platform/system_library_win32.h"
#include "stream/stream_token.h"

bool systemRandomFill(uint8_t* bytes, size_t size) {
  using GenRandom = BOOLEAN(WINAPI*)(PVOID buffer, ULONG length);
  static const GenRandom genRandom = systemFunction<GenRandom>(L"advapi32.dll", "SystemFunction036");
  return genRandom && size <= 0xFFFFFFFFu && genRandom(bytes, static_cast<ULONG>(size)) != FALSE;
}
