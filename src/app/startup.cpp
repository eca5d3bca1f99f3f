#include "app/startup.h"

StartupMessage startupMessageFor(int status) {
  switch (status) {
    case FallbackLoaded:
      return {L"The keyboard layout file was not found, another layout file is now opened in stead, please go to "
              L"settings to select the correct layout.",
              L"Warning", 0x30, false};
    case NoLayoutFound:
      return {L"No keyboard file could be found, I will close now.", L"Warning", 0x30, true};
    case LayoutParseError:
      return {L"There was an error parsing the keyboard file, I will close now.", L"Keyboard error", 0x10, true};
    case LayoutWrongVersion:
      return {L"The keyboard layout file has an incorrect version, while this might still work, there is no "
              L"guarantee.\r\nPlease download the latest keyboard files to ensure correct behaviour.",
              L"Warning", 0x30, false};
    default:
      return {};
  }
}

std::wstring directoryOfPath(const std::wstring& path) {
  size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring restartCommandLine(const std::wstring& executablePath) { return L"\"" + executablePath + L"\""; }
