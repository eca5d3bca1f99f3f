// The value of "pauseKeys": keyboard codes joined by "+", held together to toggle the pause.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

constexpr uint32_t maxCombinationKeys = 8;

struct KeyCombination {
  std::array<int32_t, maxCombinationKeys> codes{};
  uint32_t count = 0;  // 0: no combination
};

bool operator==(const KeyCombination& a, const KeyCombination& b);

// Both Ctrl keys.
constexpr const wchar_t* defaultPauseKeysText = L"162+163";

// Keyboard codes (1 to 255, and 1025 for keypad Enter) in decimal joined by "+", each once,
// at most maxCombinationKeys; the empty text names no combination. False, with
// `combination` untouched, for anything else.
bool parseKeyCombination(std::wstring_view text, KeyCombination& combination);
bool isKeyCombination(std::wstring_view text);
KeyCombination defaultPauseKeys();
