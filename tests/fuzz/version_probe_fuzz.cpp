// Any layout file: the probe of its first whole tokens (what the 64 KiB head gives for a
// longer file) finds either nothing or the version the whole file gives; and when the
// header holds exactly one "KBVersion" entry, the probe and the header parse agree on it.
#include "config/text_ops.h"
#include "fuzz_check.h"
#include "layout/keyboard_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = asBytes(data, size);
  int32_t whole = probeLayoutVersionText(bytes);
  for (size_t limit : {size / 2, size / 3, size > 0 ? size - 1 : 0}) {
    std::string_view head = wholeTokensWithin(bytes, limit);
    FUZZ_CHECK(head.size() <= limit);
    FUZZ_CHECK(bytes.substr(0, head.size()) == head);
    int32_t fromHead = probeLayoutVersionText(head);
    FUZZ_CHECK(fromHead == 0 || fromHead == whole);
  }
  auto header = parseLayoutText(bytes, false);
  if (!header) return 0;
  // Walk the header's pairs as the parser does, counting its "KBVersion" entries.
  KeyboardLayout scratch;
  size_t pos = 0;
  int recognised = 0, versionEntries = 0;
  std::string_view name, value;
  while (recognised < 5 && nextFileToken(bytes, pos, name) && nextFileToken(bytes, pos, value)) {
    if (name == "KBVersion") ++versionEntries;
    if (applyHeaderEntry(scratch, widenLatin1(name), widenLatin1(value))) ++recognised;
  }
  FUZZ_CHECK(recognised == 5);
  if (versionEntries == 1) FUZZ_CHECK(header->KBVersion == whole);
  return 0;
}
