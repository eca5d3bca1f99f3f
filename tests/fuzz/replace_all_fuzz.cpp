// Differential: replaceAll gives what the in-place version it replaced gave. The first byte
// picks a pattern pair the program uses, or a pattern and a shorter replacement drawn from a
// four-letter alphabet (so occurrences, and occurrences formed by replacements, are common).
#include "config/text_ops.h"
#include "fuzz_check.h"
#include "reference_replace_all.h"

namespace {

struct Pair {
  const wchar_t* pattern;
  const wchar_t* replacement;
};
const Pair programPairs[] = {
    {L" ", L"%20%"}, {L"%20%", L" "}, {L"%0%", L""}, {L"%up%", L"\u2191"}, {L"%''%", L"\u00B4"}, {L"%\"a%", L"\u00E4"},
};

std::wstring smallAlphabet(std::string_view bytes) {
  static const wchar_t letters[] = {L'%', L'0', L'a', L'b'};
  std::wstring text;
  for (char byte : bytes) text += letters[static_cast<unsigned char>(byte) & 3];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view bytes = asBytes(data, size);
  unsigned choice = static_cast<unsigned char>(bytes[0]);
  bytes.remove_prefix(1);
  std::wstring text, pattern, replacement;
  constexpr size_t pairCount = sizeof programPairs / sizeof programPairs[0];
  if (choice < 128) {
    const Pair& pair = programPairs[choice % pairCount];
    pattern = pair.pattern;
    replacement = pair.replacement;
    text = choice & 64 ? smallAlphabet(bytes) : std::wstring(bytes.begin(), bytes.end());
  } else {
    // Lengths from the choice byte: a pattern of 1 to 4 letters, a shorter replacement.
    size_t patternLength = 1 + (choice & 3);
    size_t replacementLength = ((choice >> 2) & 3) % patternLength;
    if (bytes.size() < patternLength + replacementLength) return 0;
    pattern = smallAlphabet(bytes.substr(0, patternLength));
    replacement = smallAlphabet(bytes.substr(patternLength, replacementLength));
    text = smallAlphabet(bytes.substr(patternLength + replacementLength));
  }
  FUZZ_CHECK(replaceAll(text, pattern, replacement) == referenceReplaceAll(text, pattern, replacement));
  return 0;
}
