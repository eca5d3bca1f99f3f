// The settings whose change only a restart applies: noted at start-up, compared when the
// settings dialog closes.
#include "config/startup_settings.h"

#include "config/config_store.h"
#include "config/setting_keys.h"

const wchar_t* const startupSettingKeys[StartupSettingCount] = {
    settingKeyboardFile, settingFontSize, settingFontSizeSmall, settingFontWidth, settingFontWidthSmall,
    settingFontName,     settingFontNameSmall, settingHookMouse, settingTrapMouse};

StartupSettings captureStartupSettings(const ConfigStore& store) {
  StartupSettings settings;
  for (int i = 0; i < StartupSettingCount; ++i) settings[i] = getString(store, startupSettingKeys[i]);
  return settings;
}

bool restartRequired(const StartupSettings& startup, const std::wstring& chosenLayout, const ConfigStore& store) {
  if (chosenLayout != startup[StartupKeyboardFile]) return true;
  for (int i = StartupKeyboardFile + 1; i < StartupSettingCount; ++i)
    if (getString(store, startupSettingKeys[i]) != startup[i]) return true;
  return false;
}
