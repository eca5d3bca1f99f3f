/*
 * Copies the settings whose change needs a restart and later compares that copy with the store,
 * using one index for both the key table and the copy.
 */
#include "app/startup_settings.h"

#include "config/config_store.h"

const wchar_t* const startupSettingKeys[StartupSettingCount] = {
    L"keyboardFile", L"fontSize", L"fontSizeSmall", L"fontWidth", L"fontWidthSmall",
    L"fontName",     L"fontNameSmall", L"hookMouse", L"trapMouse"};

StartupSettings captureStartupSettings(const ConfigStore& store) {
  StartupSettings settings;
  for (int i = 0; i < StartupSettingCount; ++i) settings[i] = getString(store, startupSettingKeys[i]);
  return settings;
}

bool restartRequired(const StartupSettings& startup, const std::wstring& chosenLayout, const ConfigStore& store) {
  if (chosenLayout != startup[StartupKeyboardFile]) return true;
  // The layout, compared above from the caller's choice, must stay first in the table, or entries
  // before it would be skipped.
  for (int i = StartupKeyboardFile + 1; i < StartupSettingCount; ++i)
    if (getString(store, startupSettingKeys[i]) != startup[i]) return true;
  return false;
}
