// Any text given to kblint write: its description reader never trips, and a description it
// takes is written as a file that the program's parser and checker read back with the same
// canvas and keys.
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"
#include "layout/layout_writer.h"
#include "layout_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LayoutDescription description;
  std::string error;
  if (!readLayoutDescription(asBytes(data, size), description, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  const KeyboardLayout& described = description.layout;
  FUZZ_CHECK(description.labels.size() == described.keys.size());
  const std::string text = canonicalLayoutText(described, description.labels);
  std::unique_ptr<KeyboardLayout> read = parseLayoutText(text, true);
  FUZZ_CHECK(read);
  FUZZ_CHECK(read->width == described.width && read->height == described.height);
  FUZZ_CHECK(read->category == described.category && read->KBVersion == expectedLayoutVersion);
  FUZZ_CHECK(read->keys.size() == described.keys.size());
  for (size_t i = 0; i < read->keys.size(); ++i) {
    const KeyDefinition &a = read->keys[i], &b = described.keys[i];
    FUZZ_CHECK(a.keyCode == b.keyCode && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height);
    FUZZ_CHECK(a.capsInvertsShift == b.capsInvertsShift && a.useSmallFont == b.useSmallFont);
    FUZZ_CHECK(a.label == b.label.substr(0, maxLabelLength) && a.shiftedLabel == b.shiftedLabel.substr(0, maxLabelLength));
  }
  FUZZ_CHECK(checkLayoutText(text, L"fuzz.kb", {}).passed);
  return 0;
}
