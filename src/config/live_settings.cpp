// Plain copies of the settings the frame, the render pass and the hooks read, made again
// only when the store's change count moves.
#include "config/live_settings.h"

#include "config/colors.h"
#include "config/config_store.h"
#include "config/optional_settings.h"
#include "config/setting_keys.h"

FrameSettings readFrameSettings(const ConfigStore& store) {
  FrameSettings s;
  s.background = frameColor(store, backgroundColorKeys);
  s.looseFace = frameColor(store, looseColorKeys);
  s.heldFace = frameColor(store, pressedColorKeys);
  s.looseLabel = frameColor(store, fontColorKeys);
  s.heldLabel = frameColor(store, pressedFontColorKeys);
  s.outlineLoose = getInt(store, settingOutline) == 1;
  s.outlineHeld = getInt(store, settingOutlinePressed) == 1;
  s.looseOutline = frameColor(store, outlineColorKeys);
  s.heldOutline = frameColor(store, outlinePressedColorKeys);
  s.scrollCounter = getInt(store, settingScrollCounter) == 1;
  s.keyCounts = readOptionalBool(store, keyCountsSetting);
  s.smallFontSize = getInt(store, settingFontSizeSmall);
  s.keepTapsLitMs = readOptionalInt(store, keepTapsLitSetting);
  s.fadeOutMs = readOptionalInt(store, fadeOutSetting);
  s.seeThrough = readOptionalBool(store, seeThroughSetting);
  return s;
}

MouseIndicatorSettings readMouseIndicatorSettings(const ConfigStore& store) {
  MouseIndicatorSettings s;
  const ColorSettingKeys& rest = mouseSpeed1ColorKeys;
  const ColorSettingKeys& full = mouseSpeed2ColorKeys;
  s.restChannels[0] = getInt(store, rest.red);
  s.restChannels[1] = getInt(store, rest.green);
  s.restChannels[2] = getInt(store, rest.blue);
  s.fullSpeedChannels[0] = getInt(store, full.red);
  s.fullSpeedChannels[1] = getInt(store, full.green);
  s.fullSpeedChannels[2] = getInt(store, full.blue);
  s.sensitivity = getInt(store, settingMouseSensitivity);
  return s;
}

InputSettings readInputSettings(const ConfigStore& store) {
  InputSettings s;
  s.debug = getInt(store, settingDebug) == 1;
  s.trapKeyboard = getInt(store, settingTrapKB) == 1;
  s.trapMouse = getInt(store, settingTrapMouse) == 1;
  s.hookMouse = getInt(store, settingHookMouse) == 1;
  s.scrollHold = getInt(store, settingScrollHold);
  parseKeyCombination(readOptionalText(store, pauseKeysSetting), s.pauseKeys);
  s.pauseFor = readOptionalText(store, pauseForSetting);
  s.keyCounts = readOptionalBool(store, keyCountsSetting);
  return s;
}

LiveSettings readLiveSettings(const ConfigStore& store) {
  LiveSettings s;
  s.made = true;
  // Taken first: a write that lands during the reads below moves the count past this,
  // so the next refresh reads again instead of keeping a half-old copy.
  s.storeChange = storeChangeCount(store);
  s.frame = readFrameSettings(store);
  s.indicator = readMouseIndicatorSettings(store);
  s.input = readInputSettings(store);
  return s;
}

bool refreshLiveSettings(LiveSettings& settings, const ConfigStore& store) {
  if (settings.made && settings.storeChange == storeChangeCount(store)) return false;
  settings = readLiveSettings(store);
  return true;
}

bool operator==(const FrameSettings& a, const FrameSettings& b) {
  return a.background == b.background && a.looseFace == b.looseFace && a.heldFace == b.heldFace &&
         a.looseLabel == b.looseLabel && a.heldLabel == b.heldLabel && a.looseOutline == b.looseOutline &&
         a.heldOutline == b.heldOutline && a.outlineLoose == b.outlineLoose && a.outlineHeld == b.outlineHeld &&
         a.scrollCounter == b.scrollCounter && a.keyCounts == b.keyCounts && a.smallFontSize == b.smallFontSize &&
         a.keepTapsLitMs == b.keepTapsLitMs && a.fadeOutMs == b.fadeOutMs && a.seeThrough == b.seeThrough;
}

bool operator==(const MouseIndicatorSettings& a, const MouseIndicatorSettings& b) {
  for (int c = 0; c < 3; ++c)
    if (a.restChannels[c] != b.restChannels[c] || a.fullSpeedChannels[c] != b.fullSpeedChannels[c]) return false;
  return a.sensitivity == b.sensitivity;
}
