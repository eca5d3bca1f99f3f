// The start-up boxes' texts, the failure boxes' texts and the order of a restart's starts.
#include "app/startup.h"

// There is no default label: a status without a case falls out of the switch to the empty message,
// so start-up goes on without a box.
StartupMessage startupMessageFor(LayoutStatus status) {
  switch (status) {
    // endsProgram is false, so wWinMain goes on with the start-up once the box is closed.
    case FallbackLoaded:
      return {L"The keyboard layout file was not found, another layout file is now opened in stead, please go to "
              L"settings to select the correct layout.",
              L"Warning", warningIconFlags, false};
    case NoLayoutFound:
      return {L"No keyboard file could be found, I will close now.", L"Warning", warningIconFlags, true};
    case LayoutParseError:
      return {L"There was an error parsing the keyboard file, I will close now.", L"Keyboard error",
              errorIconFlags, true};
    case LayoutWrongVersion:
      return {L"The keyboard layout file has an incorrect version, while this might still work, there is no "
              L"guarantee.\r\nPlease download the latest keyboard files to ensure correct behaviour.",
              L"Warning", warningIconFlags, false};
    case LayoutLoaded:
      break;
  }
  // The member defaults hold here: a null text, so wWinMain shows no box, and endsProgram false.
  return {};
}

// Keeping the backslash lets a caller append a file name directly. "C:\Apps\Key.exe" has its last
// backslash at index 7, so the first 8 characters, "C:\Apps\", are returned. A forward slash does
// not count as a separator.
std::wstring directoryOfPath(const std::wstring& path) {
  size_t slash = path.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Nothing inside the path is escaped: a Windows file name cannot contain a quote.
std::wstring restartCommandLine(const std::wstring& executablePath) { return L"\"" + executablePath + L"\""; }

// The elevated start is called only when withRights is set, and its success skips the plain one,
// so one call never starts two copies. When it returns false, the result is that of the plain
// start.
bool startNextRun(bool withRights, const RestartStarts& starts) {
  if (withRights && starts.elevated(starts.context)) return true;
  return starts.plain(starts.context);
}

// A const pointer at namespace scope is local to its file by default; the extern declaration in
// startup.h makes this one visible to main_win32.cpp.
const wchar_t* const failureCaption = L"Keyvista";

std::wstring failureMessage(Failure failure, const std::wstring& path) {
  switch (failure) {
    case Failure::SaveSettings:
      return L"Keyvista could not save its settings to\r\n" + path +
             L"\r\n\r\nThe changes made since it started are lost. Make sure the file is not read-only, the disk "
             L"is not full and you may write to this folder (or move Keyvista to a folder of your own, such as "
             L"one in Documents), then start Keyvista and make the changes again.";
    case Failure::NoDirect3D:
      return L"Keyvista could not start Direct3D 9, which it needs to draw its window, so it will close now."
             L"\r\n\r\nUpdate the graphics driver (from the maker of your graphics card or through Windows "
             L"Update), restart Windows and start Keyvista again.";
    case Failure::KeyboardHook:
      return L"Keyvista could not watch the keyboard, so it cannot show your key presses and will close now."
             L"\r\n\r\nSome security and anti-cheat programs block this. Close or allow Keyvista in them, or "
             L"restart Windows, then start Keyvista again.";
    case Failure::Window:
      return L"Keyvista could not create its window, so it will close now.\r\n\r\nClose some programs or "
             L"restart Windows, then start Keyvista again.";
    case Failure::InputLock:
      return L"Keyvista could not create the lock it shares between watching your keys and drawing them, so it "
             L"will close now.\r\n\r\nClose some programs to free memory, or restart Windows, then start "
             L"Keyvista again.";
    case Failure::Restart:
      return L"Keyvista could not start itself again from\r\n" + path +
             L"\r\n\r\nStart it yourself from that folder. If the folder's path is very long, move the folder to "
             L"a shorter one, such as C:\\Keyvista, and start it there.";
  }
  // Each Failure value returns from its own case, so only a value outside the enum gets here.
  return std::wstring();
}
