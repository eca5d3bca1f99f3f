// Reading a key combination setting.
#include "config/key_combination.h"

namespace {

bool readKeyboardCode(std::wstring_view text, int32_t& code) {
  if (text.empty() || text.size() > 4 || text[0] == L'0') return false;
  int32_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  // The virtual keys, and the keypad Enter, which has none of its own.
  if (value > 255 && value != 1025) return false;
  code = value;
  return true;
}

}  // namespace

bool operator==(const KeyCombination& a, const KeyCombination& b) {
  if (a.count != b.count) return false;
  for (uint32_t i = 0; i < a.count; ++i)
    if (a.codes[i] != b.codes[i]) return false;
  return true;
}

bool parseKeyCombination(std::wstring_view text, KeyCombination& combination) {
  KeyCombination parsed;
  if (!text.empty()) {
    for (;;) {
      const size_t plus = text.find(L'+');
      int32_t code = 0;
      if (!readKeyboardCode(text.substr(0, plus), code) || parsed.count == maxCombinationKeys) return false;
      for (uint32_t i = 0; i < parsed.count; ++i)
        if (parsed.codes[i] == code) return false;
      parsed.codes[parsed.count++] = code;
      if (plus == std::wstring_view::npos) break;
      text.remove_prefix(plus + 1);
    }
  }
  combination = parsed;
  return true;
}

bool isKeyCombination(std::wstring_view text) {
  KeyCombination unused;
  return parseKeyCombination(text, unused);
}

KeyCombination defaultPauseKeys() {
  KeyCombination keys;
  parseKeyCombination(defaultPauseKeysText, keys);
  return keys;
}
