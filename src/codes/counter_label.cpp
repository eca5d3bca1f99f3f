// The counter keys' label rule.
#include "codes/counter_label.h"

std::wstring counterLabel(std::wstring_view label, std::wstring_view number) {
  std::wstring text;
  const size_t mark = label.find(L'#');
  if (mark == std::wstring_view::npos) {
    text.assign(label);
    if (!text.empty()) text += L' ';
    text.append(number);
    return text;
  }
  for (wchar_t c : label) {
    if (c == L'#')
      text.append(number);
    else
      text += c;
  }
  return text;
}
