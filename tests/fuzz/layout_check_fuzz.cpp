// Any layout file: kblint's check passes exactly the files the program's parser reads, gives
// one error (placed inside the file) for the others, and never trips over what it explains.
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = asBytes(data, size);
  LayoutCheckOptions options;
  options.labelWidth = [](const std::wstring& label, bool small) { return label.size() * (small ? 9.0 : 12.0); };
  LayoutCheck check = checkLayoutText(bytes, L"fuzz.kb", options);
  FUZZ_CHECK(check.passed == (parseLayoutText(bytes, true) != nullptr));
  int errors = 0;
  int lines = 1;
  for (char c : bytes) lines += c == '\n' || c == '\r';
  for (const LayoutFinding& finding : check.findings) {
    errors += finding.error;
    FUZZ_CHECK(finding.line >= 0 && finding.line <= lines && finding.token >= 0);
    FUZZ_CHECK(!finding.message.empty());
  }
  FUZZ_CHECK(errors == (check.passed ? 0 : 1));
  return 0;
}
