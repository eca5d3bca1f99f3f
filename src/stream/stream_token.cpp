// Making, checking and comparing the browser source's token.
#include "stream/stream_token.h"

#include "config/optional_settings.h"

bool isStreamToken(std::string_view text) {
  return text.size() == streamTokenLength && isBrowserSourceToken(std::wstring(text.begin(), text.end()));
}

std::string newStreamToken(RandomFill fill) {
  uint8_t bytes[streamTokenLength / 2] = {};
  if (!fill || !fill(bytes, sizeof bytes)) return {};
  static const char digits[] = "0123456789abcdef";
  std::string token;
  token.reserve(streamTokenLength);
  for (uint8_t b : bytes) {
    token += digits[b >> 4];
    token += digits[b & 15];
  }
  return token;
}

bool sameStreamToken(std::string_view given, std::string_view token) {
  // Always the same number of steps and no early exit; a length that differs is one more
  // difference, and the bytes past the end of a short text count as zeros.
  unsigned difference = (given.size() != streamTokenLength) | (token.size() != streamTokenLength);
  for (size_t i = 0; i < streamTokenLength; ++i) {
    const unsigned a = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
    const unsigned b = i < token.size() ? static_cast<unsigned char>(token[i]) : 0u;
    difference |= a ^ b;
  }
  return difference == 0;
}
