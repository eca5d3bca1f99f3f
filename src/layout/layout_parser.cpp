#include <algorithm>
#include <cstdlib>
#include <new>

#include "config/text_ops.h"
#include "layout/keyboard_layout.h"
#include "platform/files.h"

namespace {

// Reads a layout file the way a text stream would: tokens split on whitespace, and
// numbers taken as the longest numeric prefix, the rest starting the next field.
struct LayoutReader {
  std::string_view bytes;
  size_t pos = 0;

  bool isDigitAt(size_t at) const {
    return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9';
  }

  void skipWhitespace() {
    while (pos < bytes.size() && isFileWhitespace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  }

  bool readToken(std::wstring& token) {
    std::string_view raw;
    if (!nextFileToken(bytes, pos, raw)) return false;
    token = widenLatin1(raw);
    return true;
  }

  // Optional sign and one or more digits.
  bool readInteger(int64_t& value, bool allowMinus) {
    skipWhitespace();
    size_t at = pos;
    bool negative = false;
    if (at < bytes.size() && (bytes[at] == '+' || (allowMinus && bytes[at] == '-'))) negative = bytes[at++] == '-';
    if (!isDigitAt(at)) return false;
    int64_t magnitude = 0;
    while (isDigitAt(at)) {
      magnitude = magnitude * 10 + (bytes[at++] - '0');
      if (magnitude > (int64_t{1} << 32)) return false;  // past any range asked for below
    }
    pos = at;
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // Optional sign, digits with an optional fraction, then an exponent only when digits follow it.
  bool readFloat(float& value) {
    skipWhitespace();
    size_t at = pos;
    if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) ++at;
    size_t mantissaStart = at;
    while (isDigitAt(at)) ++at;
    bool digits = at > mantissaStart;
    if (at < bytes.size() && bytes[at] == '.') {
      size_t fraction = ++at;
      while (isDigitAt(at)) ++at;
      digits = digits || at > fraction;
    }
    if (!digits) return false;
    if (at < bytes.size() && (bytes[at] == 'e' || bytes[at] == 'E')) {
      size_t exponent = at + 1;
      if (exponent < bytes.size() && (bytes[exponent] == '+' || bytes[exponent] == '-')) ++exponent;
      if (isDigitAt(exponent)) {
        at = exponent;
        while (isDigitAt(at)) ++at;
      }
    }
    std::string number(bytes.substr(pos, at - pos));
    // strtod reads the decimal point of the "C" locale, which this program never changes.
    value = static_cast<float>(std::strtod(number.c_str(), nullptr));
    pos = at;
    return true;
  }
};

bool readKeyRecord(LayoutReader& reader, std::wstring& tag, KeyDefinition& key) {
  int64_t code = 0, caps = 0, small = 0;
  if (!reader.readToken(tag)) return false;
  if (!reader.readInteger(code, false) || code > 0xFFFF) return false;
  if (!reader.readFloat(key.x) || !reader.readFloat(key.y) || !reader.readFloat(key.width) ||
      !reader.readFloat(key.height))
    return false;
  if (!reader.readToken(key.label) || !reader.readToken(key.shiftedLabel)) return false;
  const int64_t int32Min = -(int64_t{1} << 31), int32Max = (int64_t{1} << 31) - 1;
  if (!reader.readInteger(caps, true) || caps < int32Min || caps > int32Max) return false;
  if (!reader.readInteger(small, true) || small < int32Min || small > int32Max) return false;
  key.keyCode = static_cast<uint16_t>(code);
  key.capsInvertsShift = caps == 1;
  key.useSmallFont = small == 1;
  return true;
}

}  // namespace

bool applyHeaderEntry(KeyboardLayout& layout, std::wstring_view name, std::wstring_view value) {
  if (name == L"width") {
    layout.width = parseIntOrZero(value);
  } else if (name == L"height") {
    layout.height = parseIntOrZero(value);
  } else if (name == L"nKeysDefined") {
    layout.nKeysDefined = parseIntOrZero(value);
  } else if (name == L"KBVersion") {
    layout.KBVersion = parseIntOrZero(value);
  } else if (name == L"category") {
    layout.category = std::wstring(value);
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<KeyboardLayout> parseLayoutText(std::string_view bytes, bool withKeys) {
  LayoutReader reader{bytes};
  auto layout = std::make_unique<KeyboardLayout>();
  std::wstring name, value;
  for (int recognised = 0; recognised < 5;) {
    if (!reader.readToken(name) || !reader.readToken(value)) return nullptr;
    if (applyHeaderEntry(*layout, name, value)) ++recognised;
  }
  if (!withKeys) return layout;

  if (layout->nKeysDefined > maxLayoutKeys) return nullptr;
  if (layout->nKeysDefined > 0) layout->keys.reserve(static_cast<size_t>(std::min(layout->nKeysDefined, 4096)));
  std::wstring tag;
  while (static_cast<int32_t>(layout->keys.size()) < layout->nKeysDefined) {
    KeyDefinition key;
    if (!readKeyRecord(reader, tag, key)) return nullptr;
    if (tag != L"key") continue;
    if (key.keyCode == 1026 || key.keyCode == 1027 || key.keyCode == 1028) layout->hasMouseElements = true;
    key.label = unescapeLabel(std::move(key.label));
    key.shiftedLabel = unescapeLabel(std::move(key.shiftedLabel));
    layout->keys.push_back(std::move(key));
  }
  return layout;
}

std::unique_ptr<KeyboardLayout> parseLayoutFile(const std::wstring& path, bool withKeys) {
  try {
    std::string bytes;
    if (!withKeys) {
      if (readFileUpTo(path, layoutHeadBytes + 1, bytes) != FileReadResult::Read) return nullptr;
      return parseLayoutText(wholeTokensWithin(bytes, layoutHeadBytes), false);
    }
    if (readFileUpTo(path, maxLayoutFileBytes + 1, bytes) != FileReadResult::Read) return nullptr;
    if (bytes.size() > maxLayoutFileBytes) return nullptr;
    return parseLayoutText(bytes, true);
  } catch (const std::bad_alloc&) {
    // Out of memory while reading this file: it is reported as a file that does not parse.
    return nullptr;
  }
}

std::string_view wholeTokensWithin(std::string_view bytes, size_t limit) {
  if (bytes.size() <= limit) return bytes;
  size_t end = limit;
  if (!isFileWhitespace(static_cast<unsigned char>(bytes[limit])))
    while (end > 0 && !isFileWhitespace(static_cast<unsigned char>(bytes[end - 1]))) --end;
  return bytes.substr(0, end);
}
