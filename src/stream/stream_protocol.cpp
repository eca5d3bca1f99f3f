// Encoding the browser source's hello and frame messages.
#include "stream/stream_protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "platform/text_encoding.h"
#include "web/json_text.h"

namespace {

// The display settings, in the order they are sent.
const wchar_t* const displaySettingKeys[] = {
    settingBackR, settingBackG, settingBackB, settingPressedR, settingPressedG, settingPressedB,
    settingLooseR, settingLooseG, settingLooseB, settingFontR, settingFontG, settingFontB,
    settingPressedFontR, settingPressedFontG, settingPressedFontB, settingMouseSpeed1R, settingMouseSpeed1G,
    settingMouseSpeed1B, settingMouseSpeed2R, settingMouseSpeed2G, settingMouseSpeed2B, settingFontName,
    settingFontNameSmall, settingFontSize, settingFontSizeSmall, settingFontWidth, settingFontWidthSmall,
    settingScrollCounter, settingMouseSensitivity, settingKeyCounts, settingOutline, settingOutlineR,
    settingOutlineG, settingOutlineB, settingOutlinePressed, settingOutlinePressedR, settingOutlinePressedG,
    settingOutlinePressedB,
};

// JSON has no text for NaN or infinity, so either goes out as 0. Nine significant digits are
// enough to bring a float back exactly: 0.1f is written 0.100000001. The longest result, such as
// -1.23456789e-308, has 16 characters and fits the buffer.
void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) value = 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  out += text;
}

// Callers spell out int64_t or double, because a plain int or uint32_t converts equally well to
// both overloads and the call would be ambiguous.
void appendNumber(std::string& out, int64_t value) { out += std::to_string(value); }

template <typename Number>
void appendArray(std::string& out, const Number* values, size_t count) {
  out += '[';
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ',';
    // The cast selects the integer overload whatever the element type. It would drop a fraction,
    // so arrays passed here must hold whole numbers.
    appendNumber(out, static_cast<int64_t>(values[i]));
  }
  out += ']';
}

// The last character decides the comma: none after an opening brace, one after anything else. So
// `out` must not be empty, and the name goes in unescaped, which suits plain literals like those
// passed here.
void appendField(std::string& out, const char* name) {
  if (out.back() != '{') out += ',';
  out += '"';
  out += name;
  out += "\":";
}

// Binding goes by position, so the names below must keep the order in which FrameSettings declares
// its fields; two of the same type swapped there would trade places in the message and still
// compile.
void appendColors(std::string& out, const FrameSettings& colors) {
  // Every field by name: a field added to FrameSettings breaks this binding.
  const auto& [background, looseFace, heldFace, looseLabel, heldLabel, looseOutline, heldOutline, outlineLoose,
               outlineHeld, scrollCounter, keyCounts, smallFontSize, keepTapsLitMs, fadeOutMs, seeThrough] = colors;
  // Not sent: the window's colour key; the page leaves its background clear in any case.
  static_cast<void>(seeThrough);
  out += '{';
  appendField(out, "background"), appendNumber(out, int64_t{background});
  appendField(out, "looseFace"), appendNumber(out, int64_t{looseFace});
  appendField(out, "heldFace"), appendNumber(out, int64_t{heldFace});
  appendField(out, "looseLabel"), appendNumber(out, int64_t{looseLabel});
  appendField(out, "heldLabel"), appendNumber(out, int64_t{heldLabel});
  appendField(out, "looseOutline"), appendNumber(out, int64_t{looseOutline});
  appendField(out, "heldOutline"), appendNumber(out, int64_t{heldOutline});
  appendField(out, "outlineLoose"), out += outlineLoose ? '1' : '0';
  appendField(out, "outlineHeld"), out += outlineHeld ? '1' : '0';
  appendField(out, "scrollCounter"), out += scrollCounter ? '1' : '0';
  appendField(out, "keyCounts"), out += keyCounts ? '1' : '0';
  appendField(out, "smallFontSize"), appendNumber(out, int64_t{smallFontSize});
  appendField(out, "keepTapsLit"), appendNumber(out, int64_t{keepTapsLitMs});
  appendField(out, "fadeOut"), appendNumber(out, int64_t{fadeOutMs});
  out += '}';
}

void appendIndicator(std::string& out, const MouseIndicatorSettings& indicator) {
  const auto& [restChannels, fullSpeedChannels, sensitivity] = indicator;
  out += '{';
  appendField(out, "rest"), appendArray(out, restChannels, 3);
  appendField(out, "full"), appendArray(out, fullSpeedChannels, 3);
  appendField(out, "sensitivity"), appendNumber(out, int64_t{sensitivity});
  out += '}';
}

// A stick is a bare array: x 0.5 and y -0.25 outside the dead zone give [0.5,-0.25,1].
void appendStick(std::string& out, const StickPosition& stick) {
  const auto& [x, y, outsideDeadZone] = stick;
  out += '[';
  appendNumber(out, double{x});
  out += ',';
  appendNumber(out, double{y});
  out += outsideDeadZone ? ",1]" : ",0]";
}

// Three bytes make a 24-bit group, read out from the top as four six-bit digits. A short last
// group is filled with zero bits, and = replaces the digits that hold none of its data: the single
// byte M (77) gives the group 0x4D0000, digits 19 and 16, so TQ==. Empty input gives an empty
// string.
void appendBase64(std::string& out, std::string_view bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out += '"';
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // The unsigned cast in this loop matters: a byte of 128 or more in a signed char would
    // sign-extend and overwrite the bits already in the group.
    for (size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  out += '"';
}

void appendFont(std::string& out, const FontSettings& font) {
  const auto& [name, width, height] = font;
  out += '{';
  appendField(out, "name"), appendJsonString(out, wideToUtf8(name));
  appendField(out, "width"), appendNumber(out, int64_t{width});
  appendField(out, "height"), appendNumber(out, int64_t{height});
  out += '}';
}

void appendFonts(std::string& out, const FrameFonts& fonts) {
  const auto& [large, small] = fonts;
  out += '{';
  appendField(out, "large"), appendFont(out, large);
  appendField(out, "small"), appendFont(out, small);
  out += '}';
}

}  // namespace

bool isStreamDisplaySetting(std::wstring_view key) {
  for (const wchar_t* known : displaySettingKeys)
    if (key == known) return true;
  return false;
}

std::vector<StreamSetting> streamDisplaySettings(const ConfigStore& store) {
  std::vector<StreamSetting> settings;
  for (const wchar_t* key : displaySettingKeys) {
    std::wstring value;
    // A key the store lacks is left out rather than sent empty, so the result can be shorter than
    // the table but keeps its order.
    if (findString(store, key, value)) settings.emplace_back(key, std::move(value));
  }
  return settings;
}

std::string encodeStreamHello(std::string_view layoutBytes, const std::vector<StreamSetting>& settings) {
  std::string out = "{\"type\":\"hello\",\"version\":";
  appendNumber(out, int64_t{streamProtocolVersion});
  out += ",\"layout\":";
  appendBase64(out, layoutBytes);
  out += ",\"settings\":{";
  // The comma is tracked by a flag that flips only after the filter below, so a skipped first
  // setting leaves no stray comma.
  bool first = true;
  for (const StreamSetting& setting : settings) {
    if (!isStreamDisplaySetting(setting.first)) continue;
    if (!first) out += ',';
    first = false;
    appendJsonString(out, wideToUtf8(setting.first));
    out += ':';
    appendJsonString(out, wideToUtf8(setting.second));
  }
  out += "}}";
  return out;
}

std::string encodeStreamFrame(const FrameState& state) {
  // Every field by name: a field added to FrameState breaks this binding, and with it the
  // build, until it is sent here and streamProtocolVersion goes up.
  const auto& [held, shiftDown, capsLockOn, wheelCount, speedX, speedY, pad, clientWidth, clientHeight, colors,
               indicator, fonts, paused, noController, counters, keyCounts, glow] = state;
  (void)clientWidth, (void)clientHeight;  // the page's canvas has its own
  const auto& [trigger, stick] = pad;
  const bool live = !paused;

  // stream_server.cpp recognises a frame by its first 15 characters, exactly {"type":"frame", and
  // skips a message equal to the last one. So this opening must stay first, and equal states must
  // give equal text: nothing that varies by itself, such as a time, may be added.
  std::string out = "{\"type\":\"frame\",\"held\":[";
  bool first = true;
  // With live false the loop ends before its first test and the array stays empty. Codes come out
  // in ascending order: 65 and 16 held give [16,65].
  for (size_t code = 0; live && code < held.size(); ++code)
    if (held.test(code)) {
      if (!first) out += ',';
      first = false;
      appendNumber(out, static_cast<int64_t>(code));
    }
  out += ']';
  appendField(out, "shift"), out += live && shiftDown ? '1' : '0';
  appendField(out, "caps"), out += live && capsLockOn ? '1' : '0';
  const uint32_t noWheel[wheelDirectionCount] = {};
  appendField(out, "wheel"), appendArray(out, live ? wheelCount : noWheel, wheelDirectionCount);
  appendField(out, "speed"), out += '[', appendNumber(out, live ? speedX : 0.0), out += ',',
      appendNumber(out, live ? speedY : 0.0), out += ']';
  const uint8_t noTrigger[2] = {};
  appendField(out, "trigger"), appendArray(out, live ? trigger : noTrigger, 2);
  const StickPosition rest;
  appendField(out, "stick"), out += '[', appendStick(out, live ? stick[0] : rest), out += ',',
      appendStick(out, live ? stick[1] : rest), out += ']';
  appendField(out, "paused"), out += paused ? '1' : '0';
  // Counters and key counts are not masked by the pause: they go out as the state holds them.
  appendField(out, "counters"), appendArray(out, counters, 3);
  appendField(out, "keyCounts"), appendArray(out, keyCounts.data(), keyCounts.size());
  // Released keys still kept lit, and those fading with their share of the held look: input
  // too, so none while paused (the glow is empty then anyway).
  const auto& [kept, fading] = glow;
  appendField(out, "kept"), out += '[';
  first = true;
  for (size_t code = 0; live && code < kept.size(); ++code)
    if (kept.test(code)) {
      if (!first) out += ',';
      first = false;
      appendNumber(out, static_cast<int64_t>(code));
    }
  out += ']';
  appendField(out, "fading"), out += '[';
  // Nothing is skipped here, so the index alone places the commas, where the bit loops above need
  // a flag. Code 65 with a held share of 128 becomes [65,128].
  for (size_t i = 0; live && i < fading.size(); ++i) {
    if (i) out += ',';
    out += '[', appendNumber(out, int64_t{fading[i].code}), out += ',', appendNumber(out, int64_t{fading[i].heldShare}),
        out += ']';
  }
  out += ']';
  appendField(out, "noController"), out += noController ? '1' : '0';
  appendField(out, "colors"), appendColors(out, colors);
  appendField(out, "indicator"), appendIndicator(out, indicator);
  appendField(out, "fonts"), appendFonts(out, fonts);
  out += '}';
  return out;
}
