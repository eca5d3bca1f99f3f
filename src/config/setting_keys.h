// The name of every settings key, written once: the defaults table and every reader and
// writer use these, so a misspelt key cannot silently read as missing.
#pragma once

// Window position of the last run.
constexpr const wchar_t* settingX = L"x";
constexpr const wchar_t* settingY = L"y";
constexpr const wchar_t* settingKeyboardFile = L"keyboardFile";

constexpr const wchar_t* settingBackR = L"backR";
constexpr const wchar_t* settingBackG = L"backG";
constexpr const wchar_t* settingBackB = L"backB";
constexpr const wchar_t* settingPressedR = L"pressedR";
constexpr const wchar_t* settingPressedG = L"pressedG";
constexpr const wchar_t* settingPressedB = L"pressedB";
constexpr const wchar_t* settingLooseR = L"looseR";
constexpr const wchar_t* settingLooseG = L"looseG";
constexpr const wchar_t* settingLooseB = L"looseB";
constexpr const wchar_t* settingFontR = L"fontR";
constexpr const wchar_t* settingFontG = L"fontG";
constexpr const wchar_t* settingFontB = L"fontB";
constexpr const wchar_t* settingPressedFontR = L"pressedFontR";
constexpr const wchar_t* settingPressedFontG = L"pressedFontG";
constexpr const wchar_t* settingPressedFontB = L"pressedFontB";
constexpr const wchar_t* settingMouseSpeed1R = L"mouseSpeed1R";
constexpr const wchar_t* settingMouseSpeed1G = L"mouseSpeed1G";
constexpr const wchar_t* settingMouseSpeed1B = L"mouseSpeed1B";
constexpr const wchar_t* settingMouseSpeed2R = L"mouseSpeed2R";
constexpr const wchar_t* settingMouseSpeed2G = L"mouseSpeed2G";
constexpr const wchar_t* settingMouseSpeed2B = L"mouseSpeed2B";

constexpr const wchar_t* settingFontName = L"fontName";
constexpr const wchar_t* settingFontNameSmall = L"fontNameSmall";
constexpr const wchar_t* settingFontSize = L"fontSize";
constexpr const wchar_t* settingFontSizeSmall = L"fontSizeSmall";
constexpr const wchar_t* settingFontWidth = L"fontWidth";
constexpr const wchar_t* settingFontWidthSmall = L"fontWidthSmall";

constexpr const wchar_t* settingDebug = L"debug";
constexpr const wchar_t* settingHookMouse = L"hookMouse";
constexpr const wchar_t* settingTrapKB = L"trapKB";
constexpr const wchar_t* settingTrapMouse = L"trapMouse";
constexpr const wchar_t* settingScrollHold = L"scrollHold";
constexpr const wchar_t* settingScrollCounter = L"scrollCounter";
constexpr const wchar_t* settingMouseSensitivity = L"mouseSensitivity";
// Optional: not among the defaults, written only once set.
constexpr const wchar_t* settingPauseKeys = L"pauseKeys";
constexpr const wchar_t* settingPauseFor = L"pauseFor";
constexpr const wchar_t* settingKeyCounts = L"keyCounts";
constexpr const wchar_t* settingTopMost = L"topMost";
constexpr const wchar_t* settingFrameless = L"frameless";
constexpr const wchar_t* settingClickThrough = L"clickThrough";
constexpr const wchar_t* settingOpacity = L"opacity";
// Optional: the window drawn by Direct3D 9 ("direct3d") or in software ("software").
constexpr const wchar_t* settingRenderer = L"renderer";
// Optional: the background colour shows what lies behind the window.
constexpr const wchar_t* settingSeeThrough = L"seeThrough";
// Optional, file only: the pad's slot (-1: the lowest connected) and the sticks' dead zone in percent.
constexpr const wchar_t* settingGamepad = L"gamepad";
constexpr const wchar_t* settingStickDeadZone = L"stickDeadZone";
// Optional: the browser source, its port, network access and the token of its address.
constexpr const wchar_t* settingBrowserSource = L"browserSource";
constexpr const wchar_t* settingBrowserSourcePort = L"browserSourcePort";
constexpr const wchar_t* settingBrowserSourceNetwork = L"browserSourceNetwork";
constexpr const wchar_t* settingBrowserSourceToken = L"browserSourceToken";
// Optional: milliseconds a press stays lit at least, and a released key takes to fade.
constexpr const wchar_t* settingKeepTapsLit = L"keepTapsLit";
constexpr const wchar_t* settingFadeOut = L"fadeOut";

constexpr const wchar_t* settingOutline = L"outline";
constexpr const wchar_t* settingOutlineR = L"outlineR";
constexpr const wchar_t* settingOutlineG = L"outlineG";
constexpr const wchar_t* settingOutlineB = L"outlineB";
constexpr const wchar_t* settingOutlinePressed = L"outlinePressed";
constexpr const wchar_t* settingOutlinePressedR = L"outlinePressedR";
constexpr const wchar_t* settingOutlinePressedG = L"outlinePressedG";
constexpr const wchar_t* settingOutlinePressedB = L"outlinePressedB";

// A colour is three integer settings, one per component.
struct ColorSettingKeys {
  const wchar_t* red;
  const wchar_t* green;
  const wchar_t* blue;
};

constexpr ColorSettingKeys backgroundColorKeys{settingBackR, settingBackG, settingBackB};
constexpr ColorSettingKeys pressedColorKeys{settingPressedR, settingPressedG, settingPressedB};
constexpr ColorSettingKeys looseColorKeys{settingLooseR, settingLooseG, settingLooseB};
constexpr ColorSettingKeys fontColorKeys{settingFontR, settingFontG, settingFontB};
constexpr ColorSettingKeys pressedFontColorKeys{settingPressedFontR, settingPressedFontG, settingPressedFontB};
constexpr ColorSettingKeys mouseSpeed1ColorKeys{settingMouseSpeed1R, settingMouseSpeed1G, settingMouseSpeed1B};
constexpr ColorSettingKeys mouseSpeed2ColorKeys{settingMouseSpeed2R, settingMouseSpeed2G, settingMouseSpeed2B};
constexpr ColorSettingKeys outlineColorKeys{settingOutlineR, settingOutlineG, settingOutlineB};
constexpr ColorSettingKeys outlinePressedColorKeys{settingOutlinePressedR, settingOutlinePressedG,
                                                   settingOutlinePressedB};
