// The automatic pause's rule: whether the program of the foreground window is named in
// "pauseFor". The window is compared at each key-down and its program looked up only when
// it changed, with the names of recent windows kept, so a password's first key already
// finds the pause on.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>


// Whether the file name of `imagePath` (after its last "\" or "/") is one of the names in
// `list`, separated by ";", compared without case. An empty path is never named.
bool programNamedIn(std::wstring_view list, std::wstring_view imagePath);

// The full path of the program that owns a window; false when it cannot be found out (a
// process that cannot be opened counts as not named).
using ProgramPathLookup = bool (*)(uintptr_t window, std::wstring& path);

constexpr size_t foregroundCacheSize = 16;

struct ForegroundWatch {
  uintptr_t lastWindow = 0;
  bool seenAny = false;
  bool lastNamed = false;
  uint32_t lastListStamp = 0;  // the settings' change count the answer was made for
  struct Entry {
    uintptr_t window = 0;
    std::wstring path;
    bool known = false;
  };
  std::array<Entry, foregroundCacheSize> cache{};
  size_t nextSlot = 0;
  uint32_t lookups = 0;  // programs looked up, for tests and figures
};

// Whether the program of `window` is named in `list`. Looks the program up only when the
// window differs from the last one asked about and is not among the recent ones, or when
// `listStamp` moved (the list may have changed).
bool foregroundIsNamed(ForegroundWatch& watch, uintptr_t window, std::wstring_view list, uint32_t listStamp,
                       ProgramPathLookup lookup);
