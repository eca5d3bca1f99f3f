// Start-up and restart decisions that need no Windows call, and the texts of the boxes they
// show (startup.cpp); main_win32.cpp acts on them.
#pragma once
#include <cstdint>
#include <string>

#include "layout/startup_layout.h"

// The icons of a box, as the values of MB_ICONWARNING and MB_ICONERROR.
constexpr uint32_t warningIconFlags = 0x30;
constexpr uint32_t errorIconFlags = 0x10;

struct StartupMessage {
  const wchar_t* text = nullptr;     // null: no message box
  const wchar_t* caption = nullptr;
  uint32_t iconFlags = 0;            // warningIconFlags or errorIconFlags
  bool endsProgram = false;
};

// The box the start-up layout's status shows, if any, and whether the program then ends.
StartupMessage startupMessageFor(LayoutStatus status);

// The path up to and including its last backslash; empty without one.
std::wstring directoryOfPath(const std::wstring& path);

// The command line that starts the executable again without arguments; quoted so a path
// with spaces names this program and not a shorter one.
std::wstring restartCommandLine(const std::wstring& executablePath);

// The two ways a run that asked for a restart starts the next one.
struct RestartStarts {
  bool (*elevated)(void* context) = nullptr;  // with the UAC prompt; false when declined or not started
  bool (*plain)(void* context) = nullptr;
  void* context = nullptr;
};
// With the rights asked for, the elevated start first; the plain start when they were not
// asked for or that start did not happen (a declined prompt brings the program back
// without the rights). False when no copy started: the user is then told.
bool startNextRun(bool withRights, const RestartStarts& starts);

// The failures a user is told of, each in one box (caption failureCaption, MB_ICONERROR)
// saying what failed and what to try.
enum class Failure { SaveSettings, NoDirect3D, KeyboardHook, Window, Restart, InputLock };

extern const wchar_t* const failureCaption;  // "Keyvista"

// The box's text. `path` is the settings file (SaveSettings) or the executable (Restart);
// the other texts do not use it.
std::wstring failureMessage(Failure failure, const std::wstring& path);
