// The browser source's token: the secret part of its address, made from the system's
// random generator, checked in the settings file and compared in constant time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// 128 bits as 32 lowercase hex digits.
constexpr size_t streamTokenLength = 32;

// Exactly 32 digits of 0-9 and a-f (the settings row's rule): upper case is another token.
bool isStreamToken(std::string_view text);

// Fills `size` bytes with randomness; false when the generator failed.
using RandomFill = bool (*)(uint8_t* bytes, size_t size);
// A new token from `fill`; empty when it failed (no token is better than a guessable one).
std::string newStreamToken(RandomFill fill);

// Whether `given` is `token`, in a time that depends on neither text's content, only on
// the fixed token length: a network peer cannot learn a prefix by timing the answers.
bool sameStreamToken(std::string_view given, std::string_view token);

// The system's generator (RtlGenRandom on Windows, getrandom natively).
bool systemRandomFill(uint8_t* bytes, size_t size);
