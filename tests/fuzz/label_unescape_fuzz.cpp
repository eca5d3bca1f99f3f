// Any label token: unescaping never lengthens it, leaves a label without "%" alone, and is
// done once (its result holds no "%0%" formed by its own removals). Any text: the token that
// escaping gives for it is one token of a file that the parser reads back as that text, or
// escaping says why there is none.
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"
#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring label = utf16Units(asBytes(data, size));
  std::wstring result = unescapeLabel(label);
  FUZZ_CHECK(result.size() <= label.size());
  if (label.find(L'%') == std::wstring::npos) FUZZ_CHECK(result == label);
  FUZZ_CHECK(result.find(L"%0%") == std::wstring::npos);

  std::string why;
  const std::string token = escapeLabel(label, why);
  FUZZ_CHECK(token.empty() != why.empty());
  if (!token.empty()) {
    const std::string file = "width 9\nheight 9\nnKeysDefined 1\nKBVersion 3\ncategory X\nkey 65 0 0 1 1 " + token +
                             " " + token + " 0 0\n";
    std::unique_ptr<KeyboardLayout> layout = parseLayoutText(file, true);
    FUZZ_CHECK(layout && layout->keys.size() == 1);
    FUZZ_CHECK(layout->keys[0].label == label && layout->keys[0].shiftedLabel == label);
  }
  return 0;
}
