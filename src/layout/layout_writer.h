// The canonical writing of a layout file: what the layout editor saves and kblint's write
// command (and so every shipped layout) puts out.
#pragma once
#include <string>
#include <vector>

#include "layout/keyboard_layout.h"

// A key record's two label tokens as the file holds them: Latin-1 bytes, escapes included.
struct LabelTokens {
  std::string label, shiftedLabel;
};

// The shortest decimal that reads back as the same float, without an exponent where that
// stays short: what a person would have typed. An infinity is written as a number beyond
// the float range, which reads back as the same infinity.
std::string layoutCoordinate(float value);

// The five header entries, in the order of layoutHeaderNames, then one record for each key
// of `layout`, each entry and record on a line of its own ending in CR LF. "nKeysDefined"
// is the number of keys; the category (Latin-1) is the layout's; `labels` holds the
// tokens of each key, in the keys' order.
std::string canonicalLayoutText(const KeyboardLayout& layout, const std::vector<LabelTokens>& labels);

// In a canonical file, the line (1-based) of the record of the key at `keyIndex`.
constexpr int canonicalHeaderLines = layoutHeaderEntryCount;
constexpr int canonicalRecordLine(int keyIndex) { return canonicalHeaderLines + 1 + keyIndex; }
