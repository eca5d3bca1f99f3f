// One frame: the background, then every key of the layout in file order (face, label,
// optional outline), the speed indicator in place of its key, then present.
#pragma once
#include <cstdint>
#include <string>

#include "config/live_settings.h"
#include "render/canvas.h"

struct ConfigStore;
struct InputState;
struct KeyboardLayout;
struct KeyDefinition;

void fillRect(const Canvas& canvas, float left, float top, float right, float bottom, uint32_t color);
// The four edges as one-pixel lines.
void outlineRect(const Canvas& canvas, float left, float top, float right, float bottom, uint32_t color);
// Centred in one line; an empty text draws nothing.
void drawLabel(const Canvas& canvas, const std::wstring& text, const LabelRect& rect, bool smallFont,
               uint32_t color);
// Whether a key shows its shifted label: Shift, turned around by Caps Lock for the keys
// that Caps Lock affects.
bool useShiftedLabel(bool capsInvertsShift, bool shiftDown, bool capsLockOn);
// The key's rectangle with each edge truncated toward zero.
LabelRect keyTextRect(const KeyDefinition& key);

// Draws a whole frame of `layout` from the held codes and flags of `input`. The caller
// skips it while the window is minimised.
void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& settings,
                  const InputState& input, bool capsLockOn);
// The same with the settings read from the store for this one frame.
void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                  const InputState& input, bool capsLockOn);
