// Optional settings: each is a row with its key, its default and what it accepts. They are
// not among the defaults the store starts with, so a file written from the defaults stays
// as it always was; a row reads as its default while the file lacks it or holds a value the
// row does not accept, and it is written to the file only once it has been set.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "config/key_combination.h"
#include "config/setting_keys.h"

struct ConfigStore;

enum class OptionalKind {
  Switch,   // 0 or 1; any other value reads as the default
  Integer,  // a whole number, clamped to [minimum, maximum]
  Text,     // any text that `acceptsText` accepts (every text when it is null)
};

struct OptionalSetting {
  const wchar_t* key;
  OptionalKind kind;
  int32_t defaultValue;        // Switch, Integer
  int32_t minimum, maximum;    // Integer
  const wchar_t* defaultText;  // Text
  bool (*acceptsText)(std::wstring_view text);
};

constexpr OptionalSetting optionalSwitch(const wchar_t* key, bool defaultOn) {
  return OptionalSetting{key, OptionalKind::Switch, defaultOn ? 1 : 0, 0, 1, nullptr, nullptr};
}
// `defaultValue` lies within [minimum, maximum].
constexpr OptionalSetting optionalInteger(const wchar_t* key, int32_t defaultValue, int32_t minimum, int32_t maximum) {
  return OptionalSetting{key, OptionalKind::Integer, defaultValue, minimum, maximum, nullptr, nullptr};
}
constexpr OptionalSetting optionalText(const wchar_t* key, const wchar_t* defaultText,
                                       bool (*acceptsText)(std::wstring_view) = nullptr) {
  return OptionalSetting{key, OptionalKind::Text, 0, 0, 0, defaultText, acceptsText};
}

// The table: one row per optional setting, each a constant named after its key, which is
// in setting_keys.h like every other key. A feature that adds a setting adds its row here:
//   inline constexpr OptionalSetting opacitySetting = optionalInteger(settingOpacity, 100, 20, 100);

// The pause: keys held together to toggle it, and the programs (file names separated by
// ";") whose windows pause it while in front; the empty text names none.
inline constexpr OptionalSetting pauseKeysSetting =
    optionalText(settingPauseKeys, defaultPauseKeysText, isKeyCombination);
inline constexpr OptionalSetting pauseForSetting = optionalText(
    settingPauseFor, L"KeePass.exe;KeePassXC.exe;1Password.exe;Bitwarden.exe;CredentialUIBroker.exe");
// Every key and mouse button shows how often it was pressed.
inline constexpr OptionalSetting keyCountsSetting = optionalSwitch(settingKeyCounts, false);
// The pad shown: its slot, or -1 for the lowest connected; the sticks' dead zone in percent.
inline constexpr OptionalSetting gamepadSetting = optionalInteger(settingGamepad, -1, -1, 3);
inline constexpr OptionalSetting stickDeadZoneSetting = optionalInteger(settingStickDeadZone, 10, 0, 50);
// A press stays lit at least this long from the press; then a released key blends from the
// held to the loose look over the fade. Milliseconds, 0 to 1000; 0 and 0 as it always was.
inline constexpr OptionalSetting keepTapsLitSetting = optionalInteger(settingKeepTapsLit, 0, 0, 1000);
inline constexpr OptionalSetting fadeOutSetting = optionalInteger(settingFadeOut, 0, 0, 1000);

// The main window over a game: always on top, no frame, clicks passed through, translucent.
inline constexpr OptionalSetting topMostSetting = optionalSwitch(settingTopMost, false);
inline constexpr OptionalSetting framelessSetting = optionalSwitch(settingFrameless, false);
inline constexpr OptionalSetting clickThroughSetting = optionalSwitch(settingClickThrough, false);
inline constexpr OptionalSetting opacitySetting = optionalInteger(settingOpacity, 100, 20, 100);

// The browser source: served or not, its port (1024 to 65535; any other value reads as the
// default rather than the nearest end, since a clamped port is a port the user never chose),
// other computers allowed or not, and the token of its address (32 lowercase hex digits,
// made when the server is first turned on; a malformed one reads as none and is replaced).
// The token is kept in clear on purpose: it is an address the user pastes into OBS.
bool isPortNumberText(std::wstring_view text);
bool isBrowserSourceToken(std::wstring_view text);
inline constexpr OptionalSetting browserSourceSetting = optionalSwitch(settingBrowserSource, false);
inline constexpr OptionalSetting browserSourcePortSetting =
    optionalText(settingBrowserSourcePort, L"47474", isPortNumberText);
inline constexpr OptionalSetting browserSourceNetworkSetting = optionalSwitch(settingBrowserSourceNetwork, false);
inline constexpr OptionalSetting browserSourceTokenSetting =
    optionalText(settingBrowserSourceToken, L"", isBrowserSourceToken);

// What draws the window: Direct3D 9 (the default) or the software renderer.
constexpr const wchar_t* rendererDirect3D = L"direct3d";
constexpr const wchar_t* rendererSoftware = L"software";
bool isRendererName(std::wstring_view text);
inline constexpr OptionalSetting rendererSetting = optionalText(settingRenderer, rendererDirect3D, isRendererName);
// The background colour transparent on screen, so the keys float over what lies behind;
// drawn by the software renderer while on, without writing "renderer".
inline constexpr OptionalSetting seeThroughSetting = optionalSwitch(settingSeeThrough, false);

int32_t readOptionalInt(const ConfigStore& store, const OptionalSetting& row);  // Switch, Integer
bool readOptionalBool(const ConfigStore& store, const OptionalSetting& row);    // readOptionalInt == 1
std::wstring readOptionalText(const ConfigStore& store, const OptionalSetting& row);

// A value the user has set: from now on the file holds it. An Integer is clamped to its
// range first and a Switch is 0 or 1, so what is written reads back as written; a text the
// row does not accept is not written (false).
void writeOptionalInt(ConfigStore& store, const OptionalSetting& row, int32_t value);
void writeOptionalBool(ConfigStore& store, const OptionalSetting& row, bool value);
bool writeOptionalText(ConfigStore& store, const OptionalSetting& row, std::wstring_view text);
