// Which foreground programs pause Keyvista, with the program of each recent window kept.
#include "input/foreground_pause.h"

namespace {

// Case folding for file names: ASCII and the Latin-1 letters, which is what the default
// names and nearly every program name use.
wchar_t foldCase(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
  // Latin-1 capitals sit 32 below their small letters, so 0xC4 becomes 0xE4; 0xD7, the
  // multiplication sign, would turn into the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 32);
  return c;
}

bool equalIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

std::wstring_view fileNameOf(std::wstring_view path) {
  const size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool programNamedIn(std::wstring_view list, std::wstring_view imagePath) {
  const std::wstring_view name = fileNameOf(imagePath);
  // Without this test an empty name would match an empty entry, as in "a.exe;;b.exe".
  if (name.empty()) return false;
  while (!list.empty()) {
    const size_t semicolon = list.find(L';');
    // For the last entry `semicolon` is npos, so substr takes all that is left.
    if (equalIgnoringCase(list.substr(0, semicolon), name)) return true;
    if (semicolon == std::wstring_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
  return false;
}

bool foregroundIsNamed(ForegroundWatch& watch, uintptr_t window, std::wstring_view list, uint32_t listStamp,
                       ProgramPathLookup lookup) {
  if (watch.seenAny && window == watch.lastWindow && listStamp == watch.lastListStamp) return watch.lastNamed;
  ForegroundWatch::Entry* entry = nullptr;
  for (auto& cached : watch.cache)
    if (cached.known && cached.window == window) entry = &cached;
  if (!entry) {
    entry = &watch.cache[watch.nextSlot];
    // Slots are filled in turn: after slot 15 the next new window replaces slot 0, the oldest
    // entry.
    watch.nextSlot = (watch.nextSlot + 1) % foregroundCacheSize;
    entry->window = window;
    entry->known = true;
    entry->path.clear();
    ++watch.lookups;
    // A failed lookup is kept as an empty path, so the window is not named and is not looked up
    // again while its entry stays.
    if (window == 0 || !lookup || !lookup(window, entry->path)) entry->path.clear();
  }
  watch.seenAny = true;
  watch.lastWindow = window;
  watch.lastListStamp = listStamp;
  // When only the stamp moved, a cached window's kept path is matched against the new list without
  // another lookup.
  watch.lastNamed = programNamedIn(list, entry->path);
  return watch.lastNamed;
}
