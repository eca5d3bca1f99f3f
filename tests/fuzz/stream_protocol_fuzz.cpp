// Any layout text, settings and frame state through the browser source's encoder: every
// message is well-formed JSON, and a paused frame names no held code.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "stream/stream_protocol.h"

namespace {

// A strict JSON check: the one value, then nothing. `at` moves past what was read.
bool value(std::string_view s, size_t& at, int depth);

void spaces(std::string_view s, size_t& at) {
  while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
}

// Starts on the opening quote and, on success, leaves `at` just past the closing one. After a
// failure `at` has no meaning: the callers give up at once.
bool string(std::string_view s, size_t& at) {
  if (at >= s.size() || s[at] != '"') return false;
  for (++at; at < s.size(); ++at) {
    // Unsigned, because with a signed char a UTF-8 byte such as 0xC3 would be negative and fail
    // the control-character test below.
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (c == '"') return ++at, true;
    if (c < 0x20) return false;
    if (c == '\\') {
      if (++at >= s.size()) return false;
      if (s[at] == 'u') {
        // Ends on the fourth digit, not past it: the outer loop's own ++at steps over it.
        for (int i = 0; i < 4; ++i)
          if (++at >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at]))) return false;
      } else if (!std::strchr("\"\\/bfnrt", s[at])) {
        return false;
      }
    }
  }
  return false;
}

// Takes the longest run of digits, signs, points and exponent letters, then requires a digit at
// its end. So "nan" fails with nothing taken, and "-inf" fails on its lone sign.
bool number(std::string_view s, size_t& at) {
  const size_t start = at;
  if (at < s.size() && s[at] == '-') ++at;
  while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || std::strchr(".eE+-", s[at]))) ++at;
  return at > start && std::isdigit(static_cast<unsigned char>(s[at - 1]));
}

bool value(std::string_view s, size_t& at, int depth) {
  if (depth > 16) return false;
  spaces(s, at);
  if (at >= s.size()) return false;
  if (s[at] == '"') return string(s, at);
  if (s[at] == '{' || s[at] == '[') {
    const char close = s[at] == '{' ? '}' : ']';
    const bool object = close == '}';
    ++at;
    spaces(s, at);
    // An empty container is accepted only here. The loop wants a member after each comma, so "[]"
    // passes and "[1,]" fails.
    if (at < s.size() && s[at] == close) return ++at, true;
    for (;;) {
      if (object) {
        spaces(s, at);
        if (!string(s, at)) return false;
        spaces(s, at);
        if (at >= s.size() || s[at++] != ':') return false;
      }
      if (!value(s, at, depth + 1)) return false;
      spaces(s, at);
      if (at >= s.size()) return false;
      if (s[at] == close) return ++at, true;
      if (s[at++] != ',') return false;
    }
  }
  // The literals true, false and null are not known here, so a message holding one fails the
  // check.
  return number(s, at);
}

bool isJson(const std::string& text) {
  size_t at = 0;
  // Only leading space is skipped, so even a newline after the closing brace fails.
  return value(text, at, 0) && at == text.size();
}

// Short input is no error: the rest of T stays zero. With 3 bytes left, a uint32_t gets those
// three and a zero byte, and later calls give 0.
template <typename T>
T take(std::string_view& bytes) {
  T v{};
  const size_t n = std::min(sizeof v, bytes.size());
  std::memcpy(&v, bytes.data(), n);
  bytes.remove_prefix(n);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = asBytes(data, size);
  FrameState state;
  // The remainder turns any 16-bit number into a valid index; a repeated code just sets the same
  // bit again.
  for (int i = 0; i < 8 && !bytes.empty(); ++i) state.held.set(take<uint16_t>(bytes) % state.held.size());
  const uint8_t flags = take<uint8_t>(bytes);
  state.shiftDown = flags & 1;
  state.capsLockOn = flags & 2;
  state.paused = flags & 4;
  state.colors.outlineHeld = flags & 8;
  state.speedX = take<double>(bytes);  // NaN and infinities included
  state.speedY = take<double>(bytes);
  state.pad.stick[0].x = take<float>(bytes);
  state.pad.trigger[1] = take<uint8_t>(bytes);
  state.wheelCount[2] = take<uint32_t>(bytes);
  state.colors.heldFace = take<uint32_t>(bytes);
  state.colors.smallFontSize = take<int32_t>(bytes);
  state.indicator.sensitivity = take<int32_t>(bytes);
  state.keyCounts.assign(take<uint8_t>(bytes) % 8, take<uint32_t>(bytes));
  // An odd byte goes to the font name: of 5 left, the layout gets 2 and the name 3.
  const size_t half = bytes.size() / 2;
  const std::string_view layout = bytes.substr(0, half);
  const std::wstring fontName = utf16Units(bytes.substr(half));

  const std::string frame = encodeStreamFrame(state);
  FUZZ_CHECK(isJson(frame));
  // Held codes, shift and caps were filled from the input whether paused or not, so the encoder
  // itself has to blank them.
  if (state.paused) FUZZ_CHECK(frame.find("\"held\":[],\"shift\":0,\"caps\":0") != std::string::npos);
  const std::string hello = encodeStreamHello(layout, {{L"fontName", fontName}, {L"pauseFor", fontName}});
  FUZZ_CHECK(isJson(hello));
  FUZZ_CHECK(hello.find("pauseFor") == std::string::npos);
  return 0;
}
