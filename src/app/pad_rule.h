// Whether the pad poller runs, and the sizes its change rule measures with, worked out from
// the layout here so that input/ needs nothing of layout/.
#pragma once

#include "input/gamepad.h"

struct KeyboardLayout;

// The layout has a key with a pad code: only then is the pad polled.
bool layoutShowsPad(const KeyboardLayout& layout);

// The tallest trigger key and the largest stick circle of each side, in layout pixels.
PadPixels padPixelsOf(const KeyboardLayout& layout);
