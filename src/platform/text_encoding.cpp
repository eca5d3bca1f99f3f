// Text conversion between wide strings, UTF-8, UTF-16 and the one-byte file text, and the
// file text's tokens and positions.
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr bool wideIsUtf16 = sizeof(wchar_t) == 2;

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
uint32_t combinePair(uint32_t high, uint32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// The characters of a wide text one by one: a pair (held as two units on either build) is one
// character; a lone surrogate is itself.
template <typename Visit>
void forEachCharacter(std::wstring_view text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint32_t>(text[i]);
    if constexpr (!wideIsUtf16) {
      if (c > 0x10FFFF) c = replacementCharacter;
    }
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(static_cast<uint32_t>(text[i + 1])))
      c = combinePair(c, static_cast<uint32_t>(text[++i]));
    visit(c);
  }
}

void appendWide(std::wstring& out, uint32_t c) {
  if constexpr (wideIsUtf16) {
    if (c > 0xFFFF) {
      out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(c);
}

int hexValue(unsigned ch) {
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a' + 10);
  return -1;
}

// Whether "u" and four hex digits follow position `at`.
template <typename Text>
bool unitDigitsFollow(const Text& text, size_t at) {
  if (text.size() - at < 6 || text[at + 1] != 'u') return false;
  for (size_t k = 2; k < 6; ++k)
    if (hexValue(static_cast<unsigned>(text[at + k])) < 0) return false;
  return true;
}

// The unit of a "%uXXXX%" escape starting at `at`, or -1 when there is none.
long unitEscapeAt(std::string_view text, size_t at) {
  if (text.size() - at < unitEscapeLength || text[at] != '%' || !unitDigitsFollow(text, at) || text[at + 6] != '%')
    return -1;
  long unit = 0;
  for (size_t k = 2; k < 6; ++k) unit = unit * 16 + hexValue(static_cast<unsigned char>(text[at + k]));
  return unit;
}

}  // namespace

std::u16string wideToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  forEachCharacter(text, [&](uint32_t c) {
    if (c > 0xFFFF) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  });
  return out;
}

std::wstring utf16ToWide(std::u16string_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) c = combinePair(c, units[++i]);
    appendWide(out, c);
  }
  return out;
}

std::string wideToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  forEachCharacter(text, [&](uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  });
  return out;
}

std::wstring utf8ToWide(std::string_view bytes) {
  static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};  // below these a sequence is overlong
  std::wstring out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const size_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC0 && lead < 0xE0 ? 1 : 0;
    uint32_t c = lead & (0x3Fu >> extra);
    size_t k = 1;
    for (; k <= extra && i + k < bytes.size() && (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80; ++k)
      c = c << 6 | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    if (extra == 0 || k <= extra || c < smallest[extra] || c > 0x10FFFF) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    appendWide(out, c);
    i += extra + 1;
  }
  return out;
}

bool nextFileToken(std::string_view bytes, size_t& pos, std::string_view& token) {
  while (pos < bytes.size() && isFileWhitespace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  size_t start = pos;
  while (pos < bytes.size() && !isFileWhitespace(static_cast<unsigned char>(bytes[pos]))) ++pos;
  token = bytes.substr(start, pos - start);
  return !token.empty();
}

std::string_view fileTokenAt(std::string_view bytes, size_t offset) {
  size_t end = offset;
  while (end < bytes.size() && !isFileWhitespace(static_cast<unsigned char>(bytes[end]))) ++end;
  return bytes.substr(offset, end - offset);
}

size_t fileTokenStart(std::string_view bytes, size_t offset) {
  while (offset > 0 && !isFileWhitespace(static_cast<unsigned char>(bytes[offset - 1]))) --offset;
  return offset;
}

size_t lastFileTokenStart(std::string_view bytes) {
  size_t end = bytes.size();
  while (end > 0 && isFileWhitespace(static_cast<unsigned char>(bytes[end - 1]))) --end;
  return end == 0 ? std::string_view::npos : fileTokenStart(bytes, end - 1);
}

TextPosition textPositionOf(std::string_view bytes, size_t offset) {
  TextPosition at{1, 0, false};
  offset = std::min(offset, bytes.size());
  bool inToken = false;
  for (size_t i = 0; i < offset; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A line ends at "\n", "\r\n" or a lone "\r".
    if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++at.line;
      at.token = 0;
      inToken = false;
    } else if (isFileWhitespace(c)) {
      inToken = false;
    } else if (!inToken) {
      inToken = true;
      ++at.token;
    }
  }
  if (inToken) {
    at.insideToken = true;
  } else {
    ++at.token;
  }
  return at;
}

std::wstring widenLatin1(std::string_view bytes) {
  std::wstring out(bytes.size(), L'\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
  return out;
}

std::string narrowLatin1(std::wstring_view text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF);
  return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string unitEscape(char16_t unit) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "%u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
  out += '%';
  return out;
}

std::string toEscapedFileText(std::wstring_view text) {
  const std::u16string units = wideToUtf16(text);
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // Only the "%" that "u" and four hex digits follow is escaped. The closing "%" is not
    // looked at: the next unit's own escape can supply it, and that "%" is in the written
    // text only.
    if (unit > 0xFF || isFileWhitespace(unit) || (unit == '%' && unitDigitsFollow(units, i)))
      out += unitEscape(unit);
    else
      out += static_cast<char>(unit);
  }
  return out;
}

std::wstring fromEscapedFileText(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    long unit = unitEscapeAt(bytes, i);
    if (unit >= 0) {
      units += static_cast<char16_t>(unit);
      i += unitEscapeLength;
    } else {
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
  return utf16ToWide(units);
}
