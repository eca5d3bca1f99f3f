// The settings that the frame, the render pass and the hooks use, as plain values. Each
// user keeps its own copy, made from the store once and made again only when the store's
// change count has moved, so a frame parses no text and a hook event looks nothing up.
#pragma once
#include <cstdint>
#include <string>

#include "config/key_combination.h"

struct ConfigStore;

// The colours (ARGB) and switches a frame is drawn with.
struct FrameSettings {
  uint32_t background = 0;
  uint32_t looseFace = 0, heldFace = 0;
  uint32_t looseLabel = 0, heldLabel = 0;
  uint32_t looseOutline = 0, heldOutline = 0;
  bool outlineLoose = false, outlineHeld = false;
  bool scrollCounter = false;  // held wheel keys show their notch count
  bool keyCounts = false;      // every key and button shows how often it was pressed
  int32_t smallFontSize = 0;   // "fontSizeSmall" as clamped for the font (unscaled)
  int32_t keepTapsLitMs = 0;   // a press stays lit at least this long
  int32_t fadeOutMs = 0;       // a released key's fade from held to loose
  bool seeThrough = false;     // the background is the window's colour key: nothing else may be drawn in it
};

struct MouseIndicatorSettings {
  int32_t restChannels[3] = {};       // "mouseSpeed1" red, green, blue as stored
  int32_t fullSpeedChannels[3] = {};  // "mouseSpeed2"
  int32_t sensitivity = 100;          // wedge length in percent
};

// What the hooks and the render pass's idle rules decide with.
struct InputSettings {
  bool debug = false;         // key-downs write their code into the title
  bool trapKeyboard = false;  // "trapKB"
  bool trapMouse = false;
  bool hookMouse = false;
  int32_t scrollHold = 0;  // milliseconds a wheel direction stays lit
  KeyCombination pauseKeys;  // held together: toggles the pause
  std::wstring pauseFor;     // programs whose windows pause Keyvista, separated by ";"
  bool keyCounts = false;    // presses are counted for the per-key numbers
};

struct LiveSettings {
  bool made = false;
  uint32_t storeChange = 0;  // the store's change count when this copy was made
  FrameSettings frame;
  MouseIndicatorSettings indicator;
  InputSettings input;
};

FrameSettings readFrameSettings(const ConfigStore& store);
MouseIndicatorSettings readMouseIndicatorSettings(const ConfigStore& store);
InputSettings readInputSettings(const ConfigStore& store);
LiveSettings readLiveSettings(const ConfigStore& store);

// Makes `settings` again when it was never made or the store has changed since; returns
// whether it did. Between changes this is one atomic load.
bool refreshLiveSettings(LiveSettings& settings, const ConfigStore& store);

bool operator==(const FrameSettings& a, const FrameSettings& b);
bool operator==(const MouseIndicatorSettings& a, const MouseIndicatorSettings& b);
