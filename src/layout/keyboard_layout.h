// A parsed layout file: the canvas, its category and version, and the keys in file order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct KeyDefinition {
  uint16_t keyCode = 0;
  float x = 0, y = 0, width = 0, height = 0;
  bool capsInvertsShift = false;
  bool useSmallFont = false;
  std::wstring label;
  std::wstring shiftedLabel;
};

struct KeyboardLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t nKeysDefined = 0;
  int32_t KBVersion = 0;
  std::wstring category;
  bool hasMouseElements = false;
  // Indexed by the record's ordinal among the stored records: file order, the drawing order.
  std::vector<KeyDefinition> keys;
};

constexpr int32_t expectedLayoutVersion = 3;

// Bounds that keep a hostile or mistaken file from exhausting memory or making frames
// endless: a larger file, or a layout declaring more keys, does not parse. Real layouts
// are a few kilobytes with about a hundred keys.
constexpr size_t maxLayoutFileBytes = 16 * 1024 * 1024;
constexpr int32_t maxLayoutKeys = 4096;
// The header readers (the version probe and the header-only parse) look no further.
constexpr size_t layoutHeadBytes = 64 * 1024;

// The first `limit` bytes of `bytes` without a token that the limit cut in two; all of
// `bytes` when it is no longer than `limit`. Given limit + 1 bytes it knows whether the
// byte after the limit continues a token.
std::string_view wholeTokensWithin(std::string_view bytes, size_t limit);

// Nothing when the file cannot be opened or ends (or holds a field that cannot be read)
// before its header, or with `withKeys` its declared records, are complete. With keys,
// also nothing for a file above maxLayoutFileBytes or a layout declaring more than
// maxLayoutKeys keys, and when memory runs out; the header alone is read from the first
// layoutHeadBytes bytes.
std::unique_ptr<KeyboardLayout> parseLayoutFile(const std::wstring& path, bool withKeys);
std::unique_ptr<KeyboardLayout> parseLayoutText(std::string_view bytes, bool withKeys);

// Stores the value and returns true when `name` is one of the five header names.
bool applyHeaderEntry(KeyboardLayout& layout, std::wstring_view name, std::wstring_view value);

// The label with its "%...%" escapes replaced.
std::wstring unescapeLabel(std::wstring label);

// The value of the first "KBVersion" header entry; 0 when there is none or it cannot be read.
int32_t probeLayoutVersion(const std::wstring& path);
int32_t probeLayoutVersionText(std::string_view bytes);
