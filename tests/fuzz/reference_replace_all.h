// The replaceAll that shipped before the one-pass version: it replaces in place and moves
// the whole tail of the text at each occurrence (quadratic). Kept as the reference the
// differential fuzz target and the benchmark compare the current one with.
#pragma once
#include <string>
#include <string_view>

inline std::wstring referenceReplaceAll(std::wstring text, std::wstring_view pattern, std::wstring_view replacement) {
  if (pattern.empty()) return text;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(pattern, from);
    if (at == std::wstring::npos) return text;
    text.replace(at, pattern.size(), replacement);
    from = at >= pattern.size() ? at - pattern.size() + 1 : 0;
  }
}
