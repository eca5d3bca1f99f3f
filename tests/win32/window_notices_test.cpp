// The window's side of the notify entry on a real window: a notice from another thread is
// carried out on the window's own, in the order told, and nothing arrives once removed.
#include <gtest/gtest.h>

#include "main_window_rig.h"
#include "message_pump.h"
#include "test_window.h"

#include <string>
#include <thread>

#include "input/pause.h"
#include "platform/input_lock.h"
#include "platform/window_notice.h"
#include "ui/main_window.h"
#include "ui/window_notices_win32.h"

namespace {

std::wstring titleOf(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// Tells from a thread of its own, as the pad poller and the render thread do.
void tellFromAnotherThread(const WindowNotify& notify, WindowNotice notice, int32_t value = 0) {
  std::thread([&] { notifyWindow(notify, notice, value); }).join();
}

TEST(WindowNotices, NoticesFromOtherThreadsSetTheTitleInTheOrderTold) {
  MainWindowRig rig;
  HWND window = createTestWindow(L"KeyvistaNoticeTest", mainWindowProc, WS_OVERLAPPED | WS_VISIBLE, 40, 40, 310, 110);
  ASSERT_NE(window, nullptr);
  WindowNotify notify;
  installWindowNotify(notify, window);

  tellFromAnotherThread(notify, WindowNotice::ShowCode, 1040);
  EXPECT_TRUE(pumpUntil([&] { return titleOf(window) == L"1040"; }, 2000)) << titleOf(window).c_str();

  // The key that ends or begins the pause tells its code first: the pause's title stays.
  ASSERT_TRUE(initInputLock());
  ASSERT_TRUE(setManualPause(rig.input.pause, rig.input, true));
  deleteInputLock();
  tellFromAnotherThread(notify, WindowNotice::ShowCode, 65);
  tellFromAnotherThread(notify, WindowNotice::PauseChanged);
  EXPECT_TRUE(pumpUntil([&] { return titleOf(window) == L"Keyvista v0.17b (paused)"; }, 2000));
  pumpUntil([] { return false; }, 50);
  EXPECT_EQ(titleOf(window), L"Keyvista v0.17b (paused)");

  removeWindowNotify(notify);
  tellFromAnotherThread(notify, WindowNotice::ShowCode, 13);
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(titleOf(window), L"Keyvista v0.17b (paused)");
  DestroyWindow(window);
}

}  // namespace
