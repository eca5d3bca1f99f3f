// Any layout file: kblint's check passes exactly the files the program's parser reads, gives
// one error (placed inside the file) for the others, and never trips over what it explains;
// each finding names only keys the layout has.
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = asBytes(data, size);
  LayoutCheckOptions options;
  options.measureLabel = [](const std::wstring& label, bool small) {
    LabelInk ink;
    ink.advance = static_cast<int32_t>(label.size()) * (small ? 9 : 12);
    ink.cellHeight = small ? 20 : 24;
    ink.ascent = small ? 16 : 19;
    ink.hasInk = true;
    ink.left = 1, ink.right = ink.advance - 1, ink.top = -ink.ascent + 2, ink.bottom = 3;
    return ink;
  };
  LayoutCheck check = checkLayoutText(bytes, L"fuzz.kb", options);
  std::unique_ptr<KeyboardLayout> layout = parseLayoutText(bytes, true);
  FUZZ_CHECK(check.passed == (layout != nullptr));
  // A warning names keys of the layout (an overlap an earlier one); an error none that exists.
  const int keys = layout ? static_cast<int>(layout->keys.size()) : 0;
  int errors = 0;
  int lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  for (const LayoutFinding& finding : check.findings) {
    errors += finding.error;
    FUZZ_CHECK(finding.line >= 0 && finding.line <= lines && finding.token >= 0);
    FUZZ_CHECK(!finding.message.empty());
    FUZZ_CHECK(finding.error == (finding.kind < FindingKind::FileName));
    FUZZ_CHECK(finding.key >= -1 && (finding.error || finding.key < keys));
    FUZZ_CHECK(finding.otherKey >= -1 && finding.otherKey < (finding.kind == FindingKind::Overlap ? finding.key : 0));
  }
  FUZZ_CHECK(errors == (check.passed ? 0 : 1));
  return 0;
}
