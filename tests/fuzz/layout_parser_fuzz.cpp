// Any layout file: the full parse and the header-only parse agree on the header, a full
// parse holds exactly the declared keys within the bounds, and labels only get shorter.
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = asBytes(data, size);
  auto full = parseLayoutText(bytes, true);
  auto header = parseLayoutText(bytes, false);
  if (full) {
    FUZZ_CHECK(header);
    FUZZ_CHECK(full->width == header->width && full->height == header->height);
    FUZZ_CHECK(full->nKeysDefined == header->nKeysDefined && full->KBVersion == header->KBVersion);
    FUZZ_CHECK(full->category == header->category);
    FUZZ_CHECK(full->nKeysDefined <= maxLayoutKeys);
    FUZZ_CHECK(full->keys.size() == static_cast<size_t>(full->nKeysDefined > 0 ? full->nKeysDefined : 0));
    bool mouse = false;
    for (const KeyDefinition& key : full->keys) {
      mouse = mouse || key.keyCode == 1026 || key.keyCode == 1027 || key.keyCode == 1028;
      FUZZ_CHECK(key.label.size() <= size && key.shiftedLabel.size() <= size);
    }
    FUZZ_CHECK(full->hasMouseElements == mouse);
  }
  if (header) {
    FUZZ_CHECK(header->keys.empty() && !header->hasMouseElements);
  }
  return 0;
}
