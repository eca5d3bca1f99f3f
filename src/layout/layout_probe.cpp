// The version probe: the first "KBVersion" of a layout file's head, without a full parse.
#include <new>

#include "config/text_ops.h"
#include "layout/keyboard_layout.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

int32_t probeLayoutVersionText(std::string_view bytes) {
  size_t pos = 0;
  // Pairs from the first token on, past the header too, until the name turns up.
  std::string_view name, value;
  while (nextFileToken(bytes, pos, name) && nextFileToken(bytes, pos, value))
    if (name == "KBVersion") return parseIntOrZero(widenLatin1(value));
  return 0;
}

int32_t probeLayoutVersion(const std::wstring& path) {
  // The version stands in the header: the first layoutHeadBytes bytes are enough, and a
  // file of any size costs no more memory than that.
  try {
    std::string bytes;
    if (readFileUpTo(path, layoutHeadBytes + 1, bytes) != FileReadResult::Read) return 0;
    return probeLayoutVersionText(wholeTokensWithin(bytes, layoutHeadBytes));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
