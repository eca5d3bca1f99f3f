// The automatic pause's program names and the foreground look-up behind it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/optional_settings.h"
#include "input/foreground_pause.h"

namespace {

std::map<uintptr_t, std::wstring> programs;
int lookups = 0;

bool lookUp(uintptr_t window, std::wstring& path) {
  ++lookups;
  auto it = programs.find(window);
  if (it == programs.end()) return false;  // a process that cannot be opened
  path = it->second;
  return true;
}

}  // namespace

TEST(ForegroundPause, NamesAreFileNamesComparedWithoutCase) {
  struct Case {
    const wchar_t* list;
    const wchar_t* path;
    bool named;
  } cases[] = {
      {pauseForSetting.defaultText, L"C:\\Program Files\\KeePass Password Safe 2\\KeePass.exe", true},
      {pauseForSetting.defaultText, L"C:\\PROGRAM FILES\\KEEPASSXC\\KEEPASSXC.EXE", true},
      {pauseForSetting.defaultText, L"C:\\Windows\\System32\\credentialuibroker.exe", true},
      {pauseForSetting.defaultText, L"C:\\Users\\me\\AppData\\Local\\1Password\\app\\8\\1Password.exe", true},
      {pauseForSetting.defaultText, L"C:\\Windows\\notepad.exe", false},
      {pauseForSetting.defaultText, L"C:\\KeePass.exe\\notepad.exe", false},  // the folder is no name
      {pauseForSetting.defaultText, L"C:\\tools\\KeePass.exe.bak", false},
      {pauseForSetting.defaultText, L"C:\\tools\\Pass.exe", false},           // a part of a name is not it
      {pauseForSetting.defaultText, L"", false},
      {L"", L"C:\\Windows\\notepad.exe", false},                      // the empty list names none
      {L"notepad.exe", L"/usr/bin/NOTEPAD.EXE", true},
      {L"a.exe;;notepad.exe;", L"C:\\notepad.exe", true},
      {L";", L"C:\\x.exe", false},
      {L"\u00C9diteur.exe", L"C:\\\u00E9DITEUR.EXE", true},           // Latin-1 letters fold too
  };
  for (const Case& c : cases) EXPECT_EQ(programNamedIn(c.list, c.path), c.named) << std::wstring(c.path).size();
}

TEST(ForegroundPause, LooksTheProgramUpOnlyWhenTheWindowChanged) {
  programs = {{0x10, L"C:\\KeePass\\KeePass.exe"}, {0x20, L"C:\\Windows\\notepad.exe"}};
  lookups = 0;
  ForegroundWatch watch;
  const std::wstring list = pauseForSetting.defaultText;
  EXPECT_TRUE(foregroundIsNamed(watch, 0x10, list, 1, lookUp));
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(foregroundIsNamed(watch, 0x10, list, 1, lookUp));  // key after key
  EXPECT_EQ(lookups, 1);
  EXPECT_FALSE(foregroundIsNamed(watch, 0x20, list, 1, lookUp));
  EXPECT_TRUE(foregroundIsNamed(watch, 0x10, list, 1, lookUp));  // back: the cached name
  EXPECT_EQ(lookups, 2);
  // A changed list is applied to the cached names without asking again.
  EXPECT_TRUE(foregroundIsNamed(watch, 0x20, L"notepad.exe", 2, lookUp));
  EXPECT_FALSE(foregroundIsNamed(watch, 0x10, L"notepad.exe", 2, lookUp));
  EXPECT_EQ(lookups, 2);
  // A window whose process cannot be opened, and no foreground window at all: not named.
  EXPECT_FALSE(foregroundIsNamed(watch, 0x30, list, 2, lookUp));
  EXPECT_FALSE(foregroundIsNamed(watch, 0, list, 2, lookUp));
  EXPECT_EQ(watch.lookups, 4u);
}

TEST(ForegroundPause, TheCacheIsBoundedAndKeepsTheNewest) {
  programs.clear();
  for (uintptr_t w = 1; w <= foregroundCacheSize * 3; ++w) programs[w] = L"C:\\p" + std::to_wstring(w) + L".exe";
  lookups = 0;
  ForegroundWatch watch;
  for (uintptr_t w = 1; w <= foregroundCacheSize * 3; ++w) foregroundIsNamed(watch, w, L"p1.exe", 1, lookUp);
  EXPECT_EQ(lookups, static_cast<int>(foregroundCacheSize * 3));
  // The newest windows are still known; the first was dropped and is asked for again.
  foregroundIsNamed(watch, foregroundCacheSize * 3 - 1, L"p1.exe", 1, lookUp);
  EXPECT_EQ(lookups, static_cast<int>(foregroundCacheSize * 3));
  EXPECT_TRUE(foregroundIsNamed(watch, 1, L"p1.exe", 1, lookUp));
  EXPECT_EQ(lookups, static_cast<int>(foregroundCacheSize * 3) + 1);
}
