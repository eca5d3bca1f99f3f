// Any label token: unescaping never lengthens it, leaves a label without "%" alone, and is
// done once (its result holds no "%0%" formed by its own removals).
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring label = utf16Units(asBytes(data, size));
  std::wstring result = unescapeLabel(label);
  FUZZ_CHECK(result.size() <= label.size());
  if (label.find(L'%') == std::wstring::npos) FUZZ_CHECK(result == label);
  FUZZ_CHECK(result.find(L"%0%") == std::wstring::npos);
  return 0;
}
