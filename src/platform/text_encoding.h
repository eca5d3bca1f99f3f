// Text conversion between the program's wide strings, UTF-8, UTF-16 and the one-byte file text,
// and the tokens of that file text and where they stand (line and token number).
#pragma once
#include <string>
#include <string_view>

// A wide string holds UTF-16 where wchar_t is 16 bits (Windows) and one character per unit
// where it is 32 bits (the native builds). Every conversion here gives the same text on both:
// a character above U+FFFF is a surrogate pair in UTF-16 and in the file's escapes, and one
// unit in a 32-bit wide string. A lone surrogate is kept as it is, never dropped.

// Replaces a unit that no character can have (above U+10FFFF in a 32-bit wide string).
constexpr char32_t replacementCharacter = 0xFFFD;

std::u16string wideToUtf16(std::wstring_view text);
// Pairs become one unit where wchar_t is 32 bits; a lone surrogate stays one unit.
std::wstring utf16ToWide(std::u16string_view units);

// A lone surrogate is written as its three-byte form, so it reads back.
std::string wideToUtf8(std::wstring_view text);
// A byte that does not start a whole, well-formed sequence stands for itself (U+0080 to U+00FF).
std::wstring utf8ToWide(std::string_view bytes);

// Whitespace as the settings and layout files know it.
inline bool isFileWhitespace(unsigned ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The next whitespace-separated token of a file's bytes, from `pos` on; false at the end.
bool nextFileToken(std::string_view bytes, size_t& pos, std::string_view& token);
// The token that starts at `offset` (empty at whitespace or the end).
std::string_view fileTokenAt(std::string_view bytes, size_t offset);
// The start of the token that holds `offset`.
size_t fileTokenStart(std::string_view bytes, size_t offset);
// The offset of the last token's first character, or npos when the bytes hold no token.
size_t lastFileTokenStart(std::string_view bytes);

// The 1-based line and token number of a byte offset.
struct TextPosition {
  int line = 0, token = 0;
  bool insideToken = false;  // the offset lies after the first character of its token
};
TextPosition textPositionOf(std::string_view bytes, size_t offset);

// One byte per character: the files hold the characters U+0000 to U+00FF.
std::wstring widenLatin1(std::string_view bytes);
// Keeps the low byte of each unit; for text known to be Latin-1 (what widenLatin1 gave).
std::string narrowLatin1(std::wstring_view text);
std::string latin1ToUtf8(std::string_view bytes);

// "%uXXXX%": one UTF-16 unit in the one-byte file text, four upper-case hex digits.
constexpr size_t unitEscapeLength = 7;
std::string unitEscape(char16_t unit);

// The file text of a wide text: a unit above U+00FF, file whitespace, and a "%" that would
// read back as the start of an escape are written as unit escapes; the rest as its byte.
std::string toEscapedFileText(std::wstring_view text);
// The reverse: escapes (hex digits of either case) become their units, every other byte
// its Latin-1 character; a surrogate pair of escapes is one character.
std::wstring fromEscapedFileText(std::string_view bytes);
