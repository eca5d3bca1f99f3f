// Start-up decisions that need no Windows call.
#pragma once
#include <cstdint>
#include <string>

#include "layout/startup_layout.h"

struct StartupMessage {
  const wchar_t* text = nullptr;     // null: no message box
  const wchar_t* caption = nullptr;
  uint32_t iconFlags = 0;            // MB_ICONWARNING 0x30 or MB_ICONERROR 0x10
  bool endsProgram = false;
};

StartupMessage startupMessageFor(int status);

// The path up to and including its last backslash; empty without one.
std::wstring directoryOfPath(const std::wstring& path);

// The command line that starts the executable again without arguments; quoted so a path
// with spaces names this program and not a shorter one.
std::wstring restartCommandLine(const std::wstring& executablePath);

// The failures a user is told of, each in one box (caption failureCaption, MB_ICONERROR)
// saying what failed and what to try.
enum class Failure { SaveSettings, NoDirect3D, KeyboardHook, Window, Restart, InputLock };

extern const wchar_t* const failureCaption;  // "Keyvista"

// The box's text. `path` is the settings file (SaveSettings) or the executable (Restart);
// the other texts do not use it.
std::wstring failureMessage(Failure failure, const std::wstring& path);
