// The layout file parser (parseLayoutText, parseLayoutFile of keyboard_layout.h): the
// header, then the declared key records, within the bounds that keep a hostile file small.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "codes/code_kinds.h"
#include "config/text_ops.h"
#include "layout/keyboard_layout.h"
#include "platform/files.h"
#include "platform/int32_range.h"
#include "platform/text_encoding.h"

namespace {

// Reads a layout file the way a text stream would: tokens split on whitespace, and
// numbers taken as the longest numeric prefix, the rest starting the next field.
struct LayoutReader {
  std::string_view bytes;
  size_t pos = 0;
  bool tooLarge = false;  // the last failed number had digits but too many of them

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
      if (magnitude > (int64_t{1} << 32)) {  // past any range asked for below
        tooLarge = true;
        return false;
      }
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

// Where the record being read has got to: the field and the offset it starts at.
struct RecordProgress {
  int field = 0;
  size_t offset = 0;
  size_t tagOffset = 0;
  bool outOfRange = false;
};

bool readKeyRecord(LayoutReader& reader, std::wstring& tag, KeyDefinition& key, RecordProgress& progress) {
  auto next = [&](int field) {
    reader.skipWhitespace();
    progress.field = field;
    progress.offset = reader.pos;
    if (field == FieldTag) progress.tagOffset = reader.pos;
    reader.tooLarge = false;
  };
  auto failNumber = [&] {
    progress.outOfRange = reader.tooLarge;
    return false;
  };
  int64_t code = 0, caps = 0, small = 0;
  next(FieldTag);
  if (!reader.readToken(tag)) return false;
  next(FieldCode);
  if (!reader.readInteger(code, false)) return failNumber();
  if (code > maxKeyCode) {
    progress.outOfRange = true;
    return false;
  }
  float* edges[4] = {&key.x, &key.y, &key.width, &key.height};
  for (int i = 0; i < 4; ++i) {
    next(FieldLeft + i);
    if (!reader.readFloat(*edges[i])) return false;
  }
  next(FieldLabel);
  if (!reader.readToken(key.label)) return false;
  next(FieldShiftedLabel);
  if (!reader.readToken(key.shiftedLabel)) return false;
  int64_t* flags[2] = {&caps, &small};
  for (int i = 0; i < 2; ++i) {
    next(FieldCapsFlag + i);
    if (!reader.readInteger(*flags[i], true)) return failNumber();
    if (!fitsInInt32(*flags[i])) {
      progress.outOfRange = true;
      return false;
    }
  }
  key.keyCode = static_cast<uint16_t>(code);
  key.capsInvertsShift = caps == 1;
  key.useSmallFont = small == 1;
  return true;
}

// The LayoutHeaderEntry that `name` names, or layoutHeaderEntryCount for none.
int headerEntryNamed(std::wstring_view name) {
  for (int i = 0; i < layoutHeaderEntryCount; ++i) {
    const std::string_view entry = layoutHeaderNames[i];
    const auto sameCharacter = [](char a, wchar_t b) { return static_cast<wchar_t>(a) == b; };
    if (name.size() == entry.size() && std::equal(entry.begin(), entry.end(), name.begin(), sameCharacter)) return i;
  }
  return layoutHeaderEntryCount;
}

// The first maxLabelLength units (labels hold Latin-1 and the escapes' characters, none of
// them a surrogate, so no pair is cut).
std::wstring boundLabel(std::wstring label) {
  if (label.size() > maxLabelLength) label.resize(maxLabelLength);
  return label;
}

}  // namespace

bool applyHeaderEntry(KeyboardLayout& layout, std::wstring_view name, std::wstring_view value) {
  switch (headerEntryNamed(name)) {
    case HeaderWidth: layout.width = parseIntOrZero(value); return true;
    case HeaderHeight: layout.height = parseIntOrZero(value); return true;
    case HeaderKeyCount: layout.nKeysDefined = parseIntOrZero(value); return true;
    case HeaderVersion: layout.KBVersion = parseIntOrZero(value); return true;
    case HeaderCategory: layout.category = std::wstring(value); return true;
    default: return false;
  }
}

std::unique_ptr<KeyboardLayout> parseLayoutText(std::string_view bytes, bool withKeys, LayoutParseTrace* trace) {
  LayoutReader reader{bytes};
  auto layout = std::make_unique<KeyboardLayout>();
  std::wstring name, value;
  for (int recognised = 0; recognised < layoutHeaderEntryCount;) {
    reader.skipWhitespace();
    const size_t nameOffset = reader.pos;
    if (!reader.readToken(name) || !reader.readToken(value)) {
      if (trace) {
        trace->fault = LayoutFault::HeaderIncomplete;
        trace->offset = trace->end = bytes.size();
      }
      return nullptr;
    }
    if (!applyHeaderEntry(*layout, name, value)) continue;
    ++recognised;
    if (trace) {
      const int entry = headerEntryNamed(name);
      trace->headerNamesSeen |= 1u << entry;
      trace->headerNameOffsets[entry] = nameOffset;
    }
  }
  if (trace) trace->headerEnd = trace->end = reader.pos;
  if (!withKeys) return layout;

  if (layout->nKeysDefined > maxLayoutKeys) {
    if (trace) {
      trace->fault = LayoutFault::TooManyKeys;
      trace->offset = trace->headerEnd;
    }
    return nullptr;
  }
  // At most maxLayoutKeys, as just checked.
  if (layout->nKeysDefined > 0) layout->keys.reserve(static_cast<size_t>(layout->nKeysDefined));
  std::wstring tag;
  RecordProgress progress;
  int32_t recordNumber = 0;
  while (static_cast<int32_t>(layout->keys.size()) < layout->nKeysDefined) {
    KeyDefinition key;
    ++recordNumber;
    if (!readKeyRecord(reader, tag, key, progress)) {
      if (trace) {
        const bool ended = progress.offset >= bytes.size();
        trace->fault = ended ? LayoutFault::RecordIncomplete
                             : progress.outOfRange ? LayoutFault::OutOfRange : LayoutFault::NotANumber;
        trace->offset = progress.offset;
        trace->recordField = progress.field;
        trace->recordNumber = recordNumber;
        trace->recordOffset = progress.tagOffset;
        trace->end = progress.offset;
      }
      return nullptr;
    }
    if (trace) trace->end = reader.pos;
    if (tag != L"key") {
      if (trace) trace->skipped.push_back(progress.tagOffset);
      continue;
    }
    if (codeKindOf(key.keyCode).marksMouseLayout) layout->hasMouseElements = true;
    if (trace) trace->stored.push_back({progress.tagOffset, narrowLatin1(key.label),
                                        narrowLatin1(key.shiftedLabel)});
    key.label = boundLabel(unescapeLabel(std::move(key.label)));
    key.shiftedLabel = boundLabel(unescapeLabel(std::move(key.shiftedLabel)));
    layout->keys.push_back(std::move(key));
  }
  return layout;
}

std::unique_ptr<KeyboardLayout> parseLayoutFile(const std::wstring& path, bool withKeys, LayoutParseTrace* trace) {
  try {
    std::string bytes;
    if (!withKeys) {
      if (readFileUpTo(path, layoutHeadBytes + 1, bytes) != FileReadResult::Read) {
        if (trace) trace->fault = LayoutFault::Unreadable;
        return nullptr;
      }
      return parseLayoutText(wholeTokensWithin(bytes, layoutHeadBytes), false, trace);
    }
    if (readFileUpTo(path, maxLayoutFileBytes + 1, bytes) != FileReadResult::Read) {
      if (trace) trace->fault = LayoutFault::Unreadable;
      return nullptr;
    }
    if (bytes.size() > maxLayoutFileBytes) {
      if (trace) trace->fault = LayoutFault::FileTooLarge;
      return nullptr;
    }
    return parseLayoutText(bytes, true, trace);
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
