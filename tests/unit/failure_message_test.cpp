// The texts of the failure boxes: what failed first, in the user's words, then what to try.
#include <gtest/gtest.h>

#include <string>

#include "app/startup.h"

namespace {

TEST(FailureMessages, EachStartsWithWhatFailedAndSaysWhatToTry) {
  const std::wstring settings = L"C:\\Users\\Ann\\Keyvista\\Keyvista.config";
  const std::wstring exe = L"C:\\Users\\Ann\\Keyvista\\Keyvista.exe";
  struct Case {
    Failure failure;
    std::wstring path;
    std::wstring start;   // the beginning every box of this kind has
    std::wstring advice;  // a word of what to try
  };
  const Case cases[] = {
      {Failure::SaveSettings, settings, L"Keyvista could not save its settings to\r\n" + settings + L"\r\n",
       L"read-only"},
      {Failure::NoDirect3D, L"", L"Keyvista could not start Direct3D 9", L"graphics driver"},
      {Failure::KeyboardHook, L"", L"Keyvista could not watch the keyboard", L"start Keyvista again"},
      {Failure::Window, L"", L"Keyvista could not create its window", L"start Keyvista again"},
      {Failure::InputLock, L"", L"Keyvista could not create the lock", L"free memory"},
      {Failure::Restart, exe, L"Keyvista could not start itself again from\r\n" + exe + L"\r\n", L"shorter"},
  };
  for (const Case& c : cases) {
    std::wstring text = failureMessage(c.failure, c.path);
    SCOPED_TRACE(static_cast<int>(c.failure));
    EXPECT_EQ(text.substr(0, c.start.size()), c.start);
    EXPECT_NE(text.find(c.advice), std::wstring::npos);
    // Line breaks only as CR LF pairs, which the box shows as breaks.
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == L'\n') EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << i;
  }
}

TEST(FailureMessages, APathIsShownWhole) {
  // A path of 350 characters (the restart that cannot start) is not cut.
  std::wstring longPath = L"C:\\" + std::wstring(342, L'k') + L"\\K.exe";
  EXPECT_NE(failureMessage(Failure::Restart, longPath).find(longPath), std::wstring::npos);
}

}  // namespace
