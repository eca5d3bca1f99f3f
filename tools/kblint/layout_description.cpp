// Reads kblint write's layout description (layout_description.h): a small JSON reader for
// the objects, arrays, strings and numbers it holds.
#include "layout_description.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "config/text_ops.h"
#include "layout/key_cover.h"
#include "layout/layout_check.h"
#include "platform/text_encoding.h"

namespace {

// One parsed value. `type` says which of the other fields counts: a string uses `text`, an array
// `items`, an object `members`, and both a number and a boolean use `number`, so a reader must
// test `type` before trusting it.
struct Json {
  enum Type { Null, Boolean, Number, String, Array, Object } type = Null;
  double number = 0;
  std::string text;  // UTF-8
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // Searches in the order of the text, so the first of two members with the same name wins. An
  // absent name gives null, as does any value that is not an object; the readers below accept that
  // null and report it as a bad field. The pointer is good only while this value stays unchanged.
  const Json* member(const std::string& name) const {
    for (const auto& m : members)
      if (m.first == name) return &m.second;
    return nullptr;
  }
};

// Nesting deeper than a description needs is refused, so no input exhausts the stack.
constexpr int maxDepth = 8;

// A recursive descent over `in`, with `pos` as the one cursor all methods advance. The text is
// only viewed, so it must outlive the reader. Each parsing method returns false on failure, and
// the caller must then stop, since `pos` is left where the trouble was met.
struct JsonReader {
  std::string_view in;
  size_t pos = 0;
  std::string error;

  // Keeps the first message only, the one nearest the cause. It returns false so that a caller can
  // report and give up in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(pos);
    return false;
  }
  void skipSpace() {
    while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t' || in[pos] == '\n' || in[pos] == '\r')) ++pos;
  }
  bool literal(const char* word) {
    const std::string_view w(word);
    if (in.substr(pos, w.size()) != w) return fail("unexpected text");
    pos += w.size();
    return true;
  }
  // Picks the shortest form for the code point: U+00E9 takes the second branch and becomes C3 (C0
  // | 3) and A9 (80 | 29).
  static void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // Reads exactly four digits in either case, the first being the highest: "00e9" gives 233. The
  // length is tested up front, so the loop cannot run past the end.
  bool hex4(uint32_t& value) {
    if (pos + 4 > in.size()) return fail("a short \\u escape");
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = in[pos++];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return fail("a bad \\u escape");
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
  }
  // Expects `pos` on the opening quote and leaves it just past the closing one. Text is appended
  // to `out` with its escapes resolved.
  bool string(std::string& out) {
    ++pos;  // the opening quote
    while (pos < in.size() && in[pos] != '"') {
      const char c = in[pos++];
      // Without the cast, bytes of UTF-8 from 0x80 up would be negative where char is signed, and
      // would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and is reported below as an unterminated
      // string.
      if (pos >= in.size()) break;
      const char e = in[pos++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t c1 = 0;
          if (!hex4(c1)) return false;
          if (c1 >= 0xD800 && c1 < 0xDC00 && in.substr(pos, 2) == "\\u") {
            pos += 2;
            uint32_t c2 = 0;
            if (!hex4(c2)) return false;
            if (c2 < 0xDC00 || c2 >= 0xE000) return fail("a broken surrogate pair");
            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
          }
          appendUtf8(out, c1);
          break;
        }
        default: return fail("an unknown escape in a string");
      }
    }
    if (pos >= in.size()) return fail("an unterminated string");
    ++pos;
    return true;
  }
  // Reads one value of whatever kind and stops right after it, leaving any space that follows to
  // the caller. `v` must be fresh: null sets no type and relies on the default. The root has depth
  // 0, and a key's fields in a description sit at depth 3, well within the limit.
  bool value(Json& v, int depth) {
    skipSpace();
    if (pos >= in.size()) return fail("the text ends where a value should be");
    if (depth > maxDepth) return fail("nesting too deep");
    const char c = in[pos];
    if (c == '{' || c == '[') {
      const bool object = c == '{';
      v.type = object ? Json::Object : Json::Array;
      ++pos;
      skipSpace();
      // Empty containers are settled before the loop, which demands an item after each comma; so
      // "[]" is accepted and "[1,]" is refused.
      if (pos < in.size() && in[pos] == (object ? '}' : ']')) {
        ++pos;
        return true;
      }
      for (;;) {
        Json item;
        std::string name;
        if (object) {
          skipSpace();
          if (pos >= in.size() || in[pos] != '"') return fail("a member name should be");
          if (!string(name)) return false;
          skipSpace();
          if (pos >= in.size() || in[pos] != ':') return fail("':' should be");
          ++pos;
        }
        if (!value(item, depth + 1)) return false;
        if (object) v.members.emplace_back(std::move(name), std::move(item));
        else v.items.push_back(std::move(item));
        skipSpace();
        if (pos < in.size() && in[pos] == ',') {
          ++pos;
          continue;
        }
        if (pos < in.size() && in[pos] == (object ? '}' : ']')) {
          ++pos;
          return true;
        }
        return fail(object ? "',' or '}' should be" : "',' or ']' should be");
      }
    }
    if (c == '"') {
      v.type = Json::String;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.type = Json::Boolean;
      v.number = c == 't';
      return literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') return literal("null");
    // strtod needs a terminated string, which a view does not promise, hence the copy; its bound
    // keeps each number from copying the whole remaining text.
    const std::string rest(in.substr(pos, 64));
    char* end = nullptr;
    v.number = std::strtod(rest.c_str(), &end);
    // Nothing consumed means no number stood here. The finite test refuses the words strtod takes
    // for infinity and NaN, and overflows such as 1e999.
    if (end == rest.c_str() || !std::isfinite(v.number)) return fail("a value should be");
    v.type = Json::Number;
    pos += static_cast<size_t>(end - rest.c_str());
    return true;
  }
};

// A token of the file: Latin-1 characters, no whitespace, not empty.
bool fileToken(const Json* v, std::string& token) {
  // Each character must fit one byte of the file: "é" (U+00E9) passes, "€" (U+20AC) does not.
  if (!v || v->type != Json::String || v->text.empty()) return false;
  const std::wstring wide = utf8ToWide(v->text);
  for (wchar_t c : wide)
    if (static_cast<uint32_t>(c) > 0xFF || isFileWhitespace(static_cast<unsigned>(c))) return false;
  token = narrowLatin1(wide);
  return true;
}

// Both bounds are included, and 65.0 counts as whole while 65.5 does not. Callers rely on the
// range for their later casts to integers. A JSON true is refused by its type, though its `number`
// is 1.
bool wholeIn(const Json* v, double lowest, double highest, double& out) {
  if (!v || v->type != Json::Number || v->number != std::floor(v->number) || v->number < lowest ||
      v->number > highest)
    return false;
  out = v->number;
  return true;
}

// The second finite test matters because a double such as 1e39 is finite but becomes infinite as a
// float.
bool coordinate(const Json* v, float& out) {
  if (!v || v->type != Json::Number) return false;
  out = static_cast<float>(v->number);
  return std::isfinite(out);
}

}  // namespace

// Parses the whole text first, then checks it field by field, stopping at the first fault. The
// result is built in a local and moved out at the end, so on failure `description` is untouched
// and `error` says why. Members with other names are ignored.
bool readLayoutDescription(std::string_view json, LayoutDescription& description, std::string& error) {
  JsonReader reader{json};
  Json root;
  if (!reader.value(root, 0)) {
    error = reader.error;
    return false;
  }
  // The parser stops at the closing brace, so a final newline must be skipped before the test for
  // leftover text.
  reader.skipSpace();
  if (reader.pos != json.size()) {
    error = "text after the description at byte " + std::to_string(reader.pos);
    return false;
  }
  if (root.type != Json::Object) {
    error = "the description is not an object";
    return false;
  }
  LayoutDescription d;
  std::string category;
  if (!fileToken(root.member("category"), category)) {
    error = "\"category\" is not one token of Latin-1 characters";
    return false;
  }
  d.layout.category = widenLatin1(category);
  d.layout.KBVersion = expectedLayoutVersion;
  const Json* margin = root.member("margin");
  double marginRight = 0, marginBottom = 0;
  if (!margin || margin->type != Json::Array || margin->items.size() != 2 ||
      !wholeIn(&margin->items[0], 0, 1e6, marginRight) || !wholeIn(&margin->items[1], 0, 1e6, marginBottom)) {
    error = "\"margin\" is not [right, bottom] in whole pixels";
    return false;
  }
  const Json* keys = root.member("keys");
  if (!keys || keys->type != Json::Array || keys->items.size() > static_cast<size_t>(maxLayoutKeys)) {
    error = "\"keys\" is not a list of at most " + std::to_string(maxLayoutKeys) + " keys";
    return false;
  }
  // The furthest edges reached by the keys so far. Starting from 0, they stay 0 for an empty list,
  // which then gives a canvas of margin and frame room alone.
  double right = 0, bottom = 0;
  for (size_t i = 0; i < keys->items.size(); ++i) {
    const Json& k = keys->items[i];
    const std::string which = "key " + std::to_string(i + 1) + ": ";
    if (k.type != Json::Object) {
      error = which + "not an object";
      return false;
    }
    KeyDefinition key;
    LabelTokens tokens;
    double code = 0, caps = 0, small = 0;
    if (!wholeIn(k.member("code"), 0, maxKeyCode, code)) {
      error = which + "\"code\" is not a whole number from 0 to 65535";
      return false;
    }
    if (!coordinate(k.member("x"), key.x) || !coordinate(k.member("y"), key.y) ||
        !coordinate(k.member("w"), key.width) || !coordinate(k.member("h"), key.height)) {
      error = which + "\"x\", \"y\", \"w\" and \"h\" are not all numbers in the float range";
      return false;
    }
    if (!fileToken(k.member("label"), tokens.label) || !fileToken(k.member("shifted"), tokens.shiftedLabel)) {
      error = which + "\"label\" and \"shifted\" are not both one token of Latin-1 characters";
      return false;
    }
    if (!wholeIn(k.member("caps"), 0, 1, caps) || !wholeIn(k.member("small"), 0, 1, small)) {
      error = which + "\"caps\" and \"small\" are not both 0 or 1";
      return false;
    }
    key.keyCode = static_cast<uint16_t>(code);
    key.capsInvertsShift = caps == 1;
    key.useSmallFont = small == 1;
    // The key gets the label as shown, while `tokens` keeps the escaped form for the writer. Both
    // lists grow together below, so labels[i] always belongs to keys[i].
    key.label = unescapeLabel(widenLatin1(tokens.label));
    key.shiftedLabel = unescapeLabel(widenLatin1(tokens.shiftedLabel));
    const KeyArea area = keyArea(key);
    right = std::max({right, area.left, area.right});
    bottom = std::max({bottom, area.top, area.bottom});
    d.layout.keys.push_back(key);
    d.labels.push_back(tokens);
  }
  // The fraction is dropped after the margin is added and before the frame room: an edge at 300.5
  // with a margin of 9 gives 309 plus the room.
  const double width = std::floor(right + marginRight) + frameRoomRight;
  const double height = std::floor(bottom + marginBottom) + frameRoomBottom;
  // Coordinates may be as large as a float holds, so the size is bounded while still a double;
  // casting a value beyond int32_t would be undefined.
  if (width > 1e9 || height > 1e9) {
    error = "the keys reach too far for a canvas";
    return false;
  }
  d.layout.width = static_cast<int32_t>(width);
  d.layout.height = static_cast<int32_t>(height);
  d.layout.nKeysDefined = static_cast<int32_t>(d.layout.keys.size());
  description = std::move(d);
  return true;
}
