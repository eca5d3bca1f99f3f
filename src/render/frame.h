// One frame: the background, then every key of the layout in file order (face, label,
// optional outline), the speed indicator in place of its key, then present.
#pragma once
#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

#include "codes/code_kinds.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "render/canvas.h"
#include "render/tap_glow.h"

struct ConfigStore;
struct InputState;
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

// Everything a frame shows, taken at one moment: the frame is drawn from this alone, so
// two equal states give the same picture and the second need not be presented.
struct FrameState {
  CodeSet held;  // held codes that some key shows
  bool shiftDown = false;
  bool capsLockOn = false;
  // The notch counts that held wheel keys show; 0 where no count is shown.
  uint32_t wheelCount[wheelDirectionCount] = {};
  // The indicator's mean speeds; 0 for a layout without one.
  double speedX = 0.0, speedY = 0.0;
  // The pad's triggers and sticks; at rest for a layout without keys that show them.
  PadLevels pad;
  // The client area the back buffer is presented into.
  int32_t clientWidth = 0, clientHeight = 0;
  FrameSettings colors;
  MouseIndicatorSettings indicator;
  // Paused: every key loose, and a "Paused" badge where it covers no key.
  bool paused = false;
  // The program looks for a pad for its layout and none is connected: a "No controller" badge.
  bool noController = false;
  // The numbers of the counter keys (PressesPerSecond, TotalPresses, PeakPerSecond); 0
  // for those the layout does not show.
  uint32_t counters[3] = {};
  // With "keyCounts": per layout key (file order), its presses; empty otherwise.
  std::vector<uint32_t> keyCounts;
  // Released keys still kept lit or fading ("keepTapsLit", "fadeOut"); empty with both 0.
  TapGlowFrame glow;
};

bool operator==(const FrameState& a, const FrameState& b);
inline bool operator!=(const FrameState& a, const FrameState& b) { return !(a == b); }

// `held` is a snapshot of the held codes (the render pass takes takeFrameSnapshot, so a
// press already released again is shown too); the rest is read from `input`.
// `clockMs` is the clock the presses of the last second are counted on.
FrameState captureFrameState(const LayoutDrawing& drawing, const PressedCodes& held, const InputState& input,
                             const LiveSettings& settings, bool capsLockOn, int32_t clientWidth,
                             int32_t clientHeight, int32_t clockMs = 0);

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

// One frame straight from the input state, for callers that keep no state between frames.
void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const LiveSettings& settings,
                  const InputState& input, bool capsLockOn);
// The same with the settings read from the store for this one frame.
void composeFrame(const Canvas& canvas, const KeyboardLayout& layout, const ConfigStore& store,
                  const InputState& input, bool capsLockOn);
