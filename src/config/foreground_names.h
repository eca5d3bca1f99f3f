// The programs that pause Keyvista while one of their windows is in front, by default.
#pragma once

constexpr const wchar_t* defaultPauseForText =
    L"KeePass.exe;KeePassXC.exe;1Password.exe;Bitwarden.exe;CredentialUIBroker.exe";
