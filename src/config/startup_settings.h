// The values of the settings whose change only a restart applies, as the run began.
#pragma once
#include <array>
#include <string>

struct ConfigStore;

enum StartupSetting {
  StartupKeyboardFile, StartupFontSize, StartupFontSizeSmall, StartupFontWidth, StartupFontWidthSmall,
  StartupFontName, StartupFontNameSmall, StartupHookMouse, StartupTrapMouse, StartupSettingCount
};
using StartupSettings = std::array<std::wstring, StartupSettingCount>;

extern const wchar_t* const startupSettingKeys[StartupSettingCount];

StartupSettings captureStartupSettings(const ConfigStore& store);

// Whether the dialog's values differ from the start-up ones: the layout list's text
// against the start-up layout name, then each other setting's text, compared exactly.
bool restartRequired(const StartupSettings& startup, const std::wstring& chosenLayout, const ConfigStore& store);
