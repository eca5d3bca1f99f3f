// kblint write's input: a layout described in JSON (the category, the room to leave right of
// and below the keys, and the keys), which it turns into the layout record the canonical
// writer writes. The canvas is fitted around the keys, with the window frame's room added.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "layout/keyboard_layout.h"
#include "layout/layout_writer.h"

struct LayoutDescription {
  KeyboardLayout layout;
  std::vector<LabelTokens> labels;  // one per key
};

// {"category": "ISO", "margin": [RIGHT, BOTTOM], "keys": [{"code": 65, "x": 11, "y": 11,
//  "w": 46, "h": 46, "label": "a", "shifted": "A", "caps": 1, "small": 0}, ...]}
// Labels are tokens as the file holds them (escapes included, Latin-1 characters only).
// The canvas reaches the keys' furthest right and bottom edges plus the margin, cut to
// whole pixels, plus the window frame's room (frameRoomRight, frameRoomBottom). False,
// with `error`, for text that does not describe a layout.
bool readLayoutDescription(std::string_view json, LayoutDescription& description, std::string& error);
