// Frame composition: one FrameState and the layout drawn on a Canvas: the background, then
// every key of the layout in file order (face, label, optional outline), the speed indicator
// in place of its key, then present. It links with the codes, the layout and render/'s own
// drawing alone (the keyvista_compose target): nothing of the input state or the settings store.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "render/canvas.h"
#include "render/frame_state.h"

struct KeyboardLayout;
struct KeyDefinition;

// Whether a key shows its shifted label: Shift, turned around by Caps Lock for the keys
// that Caps Lock affects.
bool useShiftedLabel(bool capsInvertsShift, bool shiftDown, bool capsLockOn);
// The key's rectangle with each edge truncated toward zero.
LabelRect keyTextRect(const KeyDefinition& key);

// What the frame needs to know about a layout beyond its keys, worked out once when the
// layout is loaded.
struct LayoutDrawing {
  const KeyboardLayout* layout = nullptr;
  CodeSet shownCodes;         // codes some key of the layout shows
  bool hasIndicator = false;  // a key painted as the speed indicator
  bool hasPadLevels = false;  // a key painted from a pad trigger's pull or stick's position
  bool hasPadCodes = false;   // a key shows something of the pad
  // Per key (file order): whether what it paints meets what a key before it paints. Keys
  // are drawn in batches (all faces, then all labels, then the outlines); a key that meets
  // an earlier one first has everything before it drawn, so it still covers that key's
  // label. Outlines paint one pixel beyond the face, so they have their own answer.
  std::vector<bool> overlapsEarlier;
  std::vector<bool> overlapsEarlierWithOutlines;
};

LayoutDrawing prepareLayoutDrawing(const KeyboardLayout& layout);

// Where the frame's badges go for a small font size: "Paused" first, "No controller" clear
// of it; an empty rectangle for a badge not shown.
struct BadgePlaces {
  LabelRect paused{}, noController{};
};
BadgePlaces placeBadges(const KeyboardLayout& layout, int32_t smallFontSize, bool paused, bool noController);

// Draws and presents one frame of the state. When `stop` becomes true between two keys
// the frame is abandoned (not presented) and false returned, so a huge layout cannot hold
// up an exit.
bool composeFrame(const Canvas& canvas, const LayoutDrawing& drawing, const FrameState& state,
                  const std::atomic<bool>* stop = nullptr);
