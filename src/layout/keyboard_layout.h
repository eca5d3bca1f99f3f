// A parsed layout file: the canvas, its category and version, and the keys in file order.
// Read by layout_parser.cpp, its labels unescaped by label_escapes.cpp, its version probed by
// layout_probe.cpp.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The fields of a key record, in file order, numbered from 1 as the checker counts tokens.
enum KeyRecordField {
  FieldTag = 1, FieldCode, FieldLeft, FieldTop, FieldWidth, FieldHeight, FieldLabel, FieldShiftedLabel,
  FieldCapsFlag, FieldSmallFontFlag,
};
constexpr int keyRecordFieldCount = FieldSmallFontFlag;

// The header's entries, each a name and a value, in the order the parse trace keeps them.
enum LayoutHeaderEntry {
  HeaderWidth, HeaderHeight, HeaderKeyCount, HeaderVersion, HeaderCategory, layoutHeaderEntryCount
};
inline constexpr const char* layoutHeaderNames[layoutHeaderEntryCount] = {"width", "height", "nKeysDefined",
                                                                          "KBVersion", "category"};

struct KeyDefinition {
  uint16_t keyCode = 0;
  float x = 0, y = 0, width = 0, height = 0;
  bool capsInvertsShift = false;
  bool useSmallFont = false;
  std::wstring label;
  std::wstring shiftedLabel;
};

// The header's values carry the names of its entries in the file (nKeysDefined, KBVersion).
struct KeyboardLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t nKeysDefined = 0;
  int32_t KBVersion = 0;
  std::wstring category;
  // The layout shows the mouse: a key has a code whose kind marks a mouse layout (the left or
  // right button, the speed indicator; CodeKind::marksMouseLayout), so the mouse hook and the
  // speed indicator's zero samples are wanted for it. The wheel and the other buttons do not
  // count.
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
// The largest key code a record may hold: KeyDefinition::keyCode has 16 bits.
constexpr int64_t maxKeyCode = 0xFFFF;
// A stored label keeps at most this many UTF-16 units (after unescaping): far more than a
// key can show, and a frame draws every label, so a megabyte label would stall it.
constexpr size_t maxLabelLength = 128;
// The header readers (the version probe and the header-only parse) look no further.
constexpr size_t layoutHeadBytes = 64 * 1024;

// The first `limit` bytes of `bytes` without a token that the limit cut in two; all of
// `bytes` when it is no longer than `limit`. Given limit + 1 bytes it knows whether the
// byte after the limit continues a token.
std::string_view wholeTokensWithin(std::string_view bytes, size_t limit);

// Why and where a parse stopped, and where the parts of a file it read lie, so a layout
// checker can explain a failure with the parser's own verdict instead of a second reader.
enum class LayoutFault {
  None,
  Unreadable,        // the file could not be opened
  HeaderIncomplete,  // the input ended before five recognised header entries
  RecordIncomplete,  // the input ended inside or before a declared key record
  NotANumber,        // a number field holds no number at `offset`
  OutOfRange,        // a number too large for its field (key code above 65535, flag beyond 32 bits)
  TooManyKeys,       // "nKeysDefined" above maxLayoutKeys
  FileTooLarge,      // more than maxLayoutFileBytes
};

struct LayoutRecordTrace {
  size_t offset = 0;  // of the record's tag
  std::string label, shiftedLabel;  // as written, before unescaping
};

struct LayoutParseTrace {
  LayoutFault fault = LayoutFault::None;
  size_t offset = 0;       // where the field that failed starts, or the end of the input
  int recordField = 0;     // a KeyRecordField: the field of the key record being read at the failure
  int32_t recordNumber = 0;  // 1-based, counting skipped records too
  size_t recordOffset = 0;   // of the failed record's tag
  unsigned headerNamesSeen = 0;  // bit i: the LayoutHeaderEntry i was seen
  // Of each header name whose value was kept, by LayoutHeaderEntry; npos for a name not seen.
  size_t headerNameOffsets[layoutHeaderEntryCount] = {std::string_view::npos, std::string_view::npos,
                                                      std::string_view::npos, std::string_view::npos,
                                                      std::string_view::npos};
  size_t headerEnd = 0;    // just after the value of the last of the recognised header entries
  size_t end = 0;          // just after the last field read
  std::vector<LayoutRecordTrace> stored;  // one per stored record, in file order
  std::vector<size_t> skipped;            // offsets of the tags of skipped records
};

// Nothing when the file cannot be opened or ends (or holds a field that cannot be read)
// before its header, or with `withKeys` its declared records, are complete. With keys,
// also nothing for a file above maxLayoutFileBytes or a layout declaring more than
// maxLayoutKeys keys, and when memory runs out; the header alone is read from the first
// layoutHeadBytes bytes. With a `trace`, the parse also notes where it read what and why it stopped; what it accepts
// does not change.
std::unique_ptr<KeyboardLayout> parseLayoutFile(const std::wstring& path, bool withKeys,
                                                LayoutParseTrace* trace = nullptr);
std::unique_ptr<KeyboardLayout> parseLayoutText(std::string_view bytes, bool withKeys,
                                                LayoutParseTrace* trace = nullptr);

// Stores the value and returns true when `name` is one of the header names.
bool applyHeaderEntry(KeyboardLayout& layout, std::wstring_view name, std::wstring_view value);

// The label with its "%...%" escapes replaced.
std::wstring unescapeLabel(std::wstring label);
// The label token that shows `text` once unescaped, with the escapes the shipped layouts
// use; empty, with `why` (UTF-8), when no token shows exactly that text.
std::string escapeLabel(const std::wstring& text, std::string& why);

// The value of the first "KBVersion" header entry; 0 when there is none or it cannot be read.
int32_t probeLayoutVersion(const std::wstring& path);
int32_t probeLayoutVersionText(std::string_view bytes);
