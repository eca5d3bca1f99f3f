// What the fuzz targets share: a check that stops the run (libFuzzer then saves the input
// as a reproducer), and the ways a target turns raw bytes into the program's texts.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text_encoding.h"

#define FUZZ_CHECK(condition)                                                           \
  do {                                                                                  \
    if (!(condition)) {                                                                 \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

inline std::string_view asBytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Two bytes per UTF-16 code unit, as a Windows wide string holds them, made the wide text of
// this build: where wchar_t is 32 bits a surrogate pair is one character, as the program
// holds it there.
inline std::wstring utf16Units(std::string_view bytes) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
  return utf16ToWide(units);
}
