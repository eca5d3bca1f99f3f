// The "%...%" escapes of layout labels and the characters they stand for: unescapeLabel,
// and escapeLabel, its inverse, from the one table (keyboard_layout.h).
#include <cstdint>

#include "config/text_ops.h"
#include "layout/keyboard_layout.h"
#include "platform/text_encoding.h"

namespace {

struct Escape {
  const wchar_t* sequence;
  const wchar_t* replacement;
};

// Per vowel, in this order: diaeresis, tilde, circumflex, grave, acute. The tilde forms
// of I and i and the circumflex forms of U and u give the letters their layouts have
// always shown (Ï, Ũ), not the regular ones.
const Escape accentEscapes[] = {
    {L"%\"A%", L"\u00C4"}, {L"%~A%", L"\u00C3"}, {L"%^A%", L"\u00C2"}, {L"%'A%", L"\u00C0"}, {L"%A'%", L"\u00C1"},
    {L"%\"O%", L"\u00D6"}, {L"%~O%", L"\u00D5"}, {L"%^O%", L"\u00D4"}, {L"%'O%", L"\u00D2"}, {L"%O'%", L"\u00D3"},
    {L"%\"E%", L"\u00CB"}, {L"%~E%", L"\u1EBC"}, {L"%^E%", L"\u00CA"}, {L"%'E%", L"\u00C8"}, {L"%E'%", L"\u00C9"},
    {L"%\"I%", L"\u00CF"}, {L"%~I%", L"\u00CF"}, {L"%^I%", L"\u00CE"}, {L"%'I%", L"\u00CC"}, {L"%I'%", L"\u00CD"},
    {L"%\"U%", L"\u00DC"}, {L"%~U%", L"\u0168"}, {L"%^U%", L"\u0168"}, {L"%'U%", L"\u00D9"}, {L"%U'%", L"\u00DA"},
    {L"%\"a%", L"\u00E4"}, {L"%~a%", L"\u00E3"}, {L"%^a%", L"\u00E2"}, {L"%'a%", L"\u00E0"}, {L"%a'%", L"\u00E1"},
    {L"%\"o%", L"\u00F6"}, {L"%~o%", L"\u00F5"}, {L"%^o%", L"\u00F4"}, {L"%'o%", L"\u00F2"}, {L"%o'%", L"\u00F3"},
    {L"%\"e%", L"\u00EB"}, {L"%~e%", L"\u1EBD"}, {L"%^e%", L"\u00EA"}, {L"%'e%", L"\u00E8"}, {L"%e'%", L"\u00E9"},
    {L"%\"i%", L"\u00EF"}, {L"%~i%", L"\u00EF"}, {L"%^i%", L"\u00EE"}, {L"%'i%", L"\u00EC"}, {L"%i'%", L"\u00ED"},
    {L"%\"u%", L"\u00FC"}, {L"%~u%", L"\u0169"}, {L"%^u%", L"\u0169"}, {L"%'u%", L"\u00F9"}, {L"%u'%", L"\u00FA"},
};

// "%0%" comes last, so sequences that its removal forms are not looked up again.
const Escape namedEscapes[] = {
    {L"%/o%", L"\u00F8"},   {L"%/O%", L"\u00D8"},    {L"%ae%", L"\u00E6"},     {L"%AE%", L"\u00C6"},
    {L"%oe%", L"\u0153"},   {L"%OE%", L"\u0152"},    {L"%,c%", L"\u00E7"},     {L"%,C%", L"\u00C7"},
    {L"%''%", L"\u00B4"},   {L"%par%", L"\u00A7"},   {L"%circle%", L"\u00B0"}, {L"%mu%", L"\u00B5"},
    {L"%sqr%", L"\u00B2"},  {L"%gbp%", L"\u00A3"},   {L"%ss%", L"\u00DF"},     {L"%oa%", L"\u00E5"},
    {L"%OA%", L"\u00C5"},   {L"%half%", L"\u00BD"},  {L"%diaeresis%", L"\u00A8"}, {L"%currency%", L"\u00A4"},
    {L"%up%", L"\u2191"},   {L"%down%", L"\u2193"},  {L"%left%", L"\u2190"},   {L"%right%", L"\u2192"},
    {L"%return%", L"\u21B5"}, {L"%shift%", L"\u21D1"}, {L"%lup%", L"\u2196"},  {L"%20%", L" "},
    {L"%0%", L""},
};

// Each character that an escape stands for, with the escape the layouts write for it: the
// first in the table's order, as the shipped layouts write them.
struct CharacterEscape {
  wchar_t character;
  const wchar_t* sequence;
};

const std::vector<CharacterEscape>& characterEscapes() {
  static const std::vector<CharacterEscape> table = [] {
    std::vector<CharacterEscape> found;
    auto add = [&](const Escape& e) {
      const std::wstring shown = unescapeLabel(e.sequence);
      if (shown.size() != 1) return;
      for (const CharacterEscape& known : found)
        if (known.character == shown[0]) return;
      found.push_back(CharacterEscape{shown[0], e.sequence});
    };
    for (const Escape& e : accentEscapes) add(e);
    for (const Escape& e : namedEscapes) add(e);
    return found;
  }();
  return table;
}

}  // namespace

std::wstring unescapeLabel(std::wstring label) {
  // Every escape starts with a percent sign; most labels have none.
  if (label.find(L'%') == std::wstring::npos) return label;
  for (const Escape& e : accentEscapes) label = replaceAll(std::move(label), e.sequence, e.replacement);
  for (const Escape& e : namedEscapes) label = replaceAll(std::move(label), e.sequence, e.replacement);
  return label;
}

std::string escapeLabel(const std::wstring& text, std::string& why) {
  if (text.empty()) return "%0%";
  if (text.size() > maxLabelLength) {
    why = "a label keeps at most " + std::to_string(maxLabelLength) + " characters";
    return "";
  }
  // Plain, then with "%0%" after the character that follows each literal percent sign,
  // which keeps that sign from starting an escape.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string token;
    bool afterPercent = false;
    for (wchar_t c : text) {
      const CharacterEscape* escape = nullptr;
      for (const CharacterEscape& e : characterEscapes())
        if (e.character == c) escape = &e;
      if (c == L' ') {
        token += "%20%";
      } else if (escape) {
        token += narrowLatin1(escape->sequence);
      } else if (static_cast<uint32_t>(c) <= 0xFF && !isFileWhitespace(static_cast<unsigned>(c))) {
        token += static_cast<char>(static_cast<unsigned char>(c));
      } else {
        why = "the file cannot hold " +
              (isFileWhitespace(static_cast<unsigned>(c)) ? std::string("a tab or line break")
                                                          : "\"" + wideToUtf8(std::wstring(1, c)) + "\"") +
              ": it holds one byte per character, and no escape stands for it";
        return "";
      }
      if (attempt == 1 && afterPercent) token += "%0%";
      afterPercent = c == L'%';
    }
    if (unescapeLabel(widenLatin1(token)) == text) return token;
  }
  why = "no label token shows exactly this text: Keyvista would read its \"%\" signs as an escape";
  return "";
}
