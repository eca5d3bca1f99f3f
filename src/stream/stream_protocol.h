// The browser source's messages: a hello with what the picture needs (the protocol
// version, the layout text and the display settings), then one message per frame, as JSON
// text. Frames are data, never pixels; the page composes them with the program's own code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/frame.h"

struct ConfigStore;

// The version covers FrameState as a whole: the encoder names every field of it, so a
// field added to FrameState stops the build until the encoder sends it and this goes up.
// 2: the kept and fading keys, the No controller badge and the tap timings; 3: the fonts.
constexpr int32_t streamProtocolVersion = 3;

// A settings key and its value, as the store holds it.
using StreamSetting = std::pair<std::wstring, std::wstring>;

// The settings the picture is drawn with (colours, fonts, sizes and the switches that change
// what keys show), those the store holds, in a fixed order. Nothing else is ever sent: not
// the pause combination, not the programs that pause it, no file name, not the token.
std::vector<StreamSetting> streamDisplaySettings(const ConfigStore& store);
// Whether `key` is one of them.
bool isStreamDisplaySetting(std::wstring_view key);

// {"type":"hello","version":V,"layout":"BASE64","settings":{"key":"value",...}}: the layout
// file's bytes in base64, so the page parses exactly the bytes the window parsed.
std::string encodeStreamHello(std::string_view layoutBytes, const std::vector<StreamSetting>& settings);

// {"type":"frame",...}: every field of the state but the window's client size, which the
// page takes from its own canvas. A paused state is sent as the paused picture alone: no
// held code, no Shift or Caps, no wheel count, speed or pad position leaves the process.
std::string encodeStreamFrame(const FrameState& state);
