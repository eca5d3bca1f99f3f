// Text operations the settings store, the layout reader and the UI share: replacing
// patterns, whole numbers and the space escape.
#include "config/text_ops.h"

#include "platform/int32_range.h"

namespace {

// Whether the pattern occurs. The label escapes all start with "%", and a hostile label can
// be a megabyte of them: looking for the second unit first skips those runs in one scan.
bool occursIn(std::wstring_view text, std::wstring_view pattern) {
  if (pattern.size() < 2) return text.find(pattern) != std::wstring_view::npos;
  for (size_t at = text.find(pattern[1], 1); at != std::wstring_view::npos; at = text.find(pattern[1], at + 1))
    if (text.compare(at - 1, pattern.size(), pattern) == 0) return true;
  return false;
}

}  // namespace

std::wstring replaceAll(std::wstring text, std::wstring_view pattern, std::wstring_view replacement) {
  if (pattern.empty() || !occursIn(text, pattern)) return text;
  // One pass into a new buffer. `out` never holds an occurrence, so the first one to form
  // as characters are appended is the leftmost one of the whole text: the one a search
  // from the start would find. A replacement goes back in front of the unread text and is
  // appended character by character too, so what it forms with its neighbours (the inner
  // "%0%" of "%%0%0%") is found just as a new search from the start would find it.
  std::wstring out;
  out.reserve(text.size());
  std::wstring pending;  // replacement characters still to append, the next one last
  size_t next = 0;
  const wchar_t last = pattern.back();
  for (;;) {
    wchar_t ch;
    if (!pending.empty()) {
      ch = pending.back();
      pending.pop_back();
    } else if (next < text.size()) {
      ch = text[next++];
    } else {
      return out;
    }
    out.push_back(ch);
    if (ch == last && out.size() >= pattern.size() &&
        out.compare(out.size() - pattern.size(), pattern.size(), pattern) == 0) {
      out.resize(out.size() - pattern.size());
      pending.append(replacement.rbegin(), replacement.rend());
    }
  }
}

std::wstring escapeSpaces(std::wstring_view text) { return replaceAll(std::wstring(text), L" ", L"%20%"); }
std::wstring unescapeSpaces(std::wstring_view text) { return replaceAll(std::wstring(text), L"%20%", L" "); }

static bool isDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

bool isWholeNumber(std::wstring_view text) {
  if (text.empty()) return false;
  size_t i = (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (!isDigit(text[i])) return false;
  return true;
}

int32_t parseIntOrZero(std::wstring_view text) {
  int32_t value = 0;
  return parseInt32(text, value) ? value : 0;
}

bool parseInt32(std::wstring_view text, int32_t& value) {
  if (!isWholeNumber(text)) return false;
  bool negative = text[0] == L'-';
  size_t i = (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  // Accumulate in 64 bits; anything past the 32-bit range is rejected before it can overflow.
  int64_t signedValue = 0;
  for (; i < text.size(); ++i) {
    signedValue = signedValue * 10 + (negative ? -(text[i] - L'0') : text[i] - L'0');
    if (!fitsInInt32(signedValue)) return false;
  }
  value = static_cast<int32_t>(signedValue);
  return true;
}

std::wstring formatInt(int32_t value) {
  wchar_t digits[12];
  size_t n = 0;
  int64_t v = value;
  bool negative = v < 0;
  if (negative) v = -v;
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::wstring out;
  out.reserve(n + 1);
  if (negative) out.push_back(L'-');
  while (n > 0) out.push_back(digits[--n]);
  return out;
}

bool endsWith(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
