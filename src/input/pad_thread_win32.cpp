// The pad poller's thread: XInput loaded from the system folder, asked every 8 ms while the
// pad is in use (pad_polling.h has the rules and the pace), each change handed on as input records.
#include <windows.h>

#include <atomic>
#include <optional>

#include "config/live_settings.h"
#include "input/input_clock.h"
#include "input/input_state.h"
#include "input/pad_records.h"
#include "input/pad_thread.h"
#include "platform/system_library_win32.h"

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// XINPUT_STATE as XInput declares it.
struct XInputState {
  DWORD packetNumber;
  WORD buttons;
  BYTE leftTrigger, rightTrigger;
  SHORT thumbLX, thumbLY, thumbRX, thumbRY;
};
using XInputGetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XInputState* state);

PadPollingContext polled;
XInputGetStateFunction getState = nullptr;
HANDLE stopEvent = nullptr;
HANDLE thread = nullptr;
std::atomic<bool> stopAsked{false};

XInputGetStateFunction loadXInput() {
  // Windows 8 and later have 1.4; 1.3 comes with the DirectX runtime; 9.1.0 is on Windows 7.
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
    if (auto function = systemFunction<XInputGetStateFunction>(name, "XInputGetState")) return function;
  }
  return nullptr;
}

bool readSlot(void*, int slot, PadReading& reading) {
  XInputState state{};
  if (getState(static_cast<DWORD>(slot), &state) != ERROR_SUCCESS) return false;
  reading.packet = state.packetNumber;
  reading.buttons = state.buttons;
  reading.leftTrigger = state.leftTrigger;
  reading.rightTrigger = state.rightTrigger;
  reading.leftX = state.thumbLX;
  reading.leftY = state.thumbLY;
  reading.rightX = state.thumbRX;
  reading.rightY = state.thumbRY;
  return true;
}

// A timer for the waits between polls: high resolution where Windows has it (10 1803 and
// later), so 8 ms are 8 ms; elsewhere it ticks with the system timer.
HANDLE makePollTimer() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
  return timer ? timer : CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

// Waits `ms` or until the stop is asked for; false once it is. The quick pace waits on the
// timer; the resting pace sleeps, which needs no kernel object to be set and waited on (under
// Wine a round trip to its server each) and no high resolution, and sees the stop at its end.
bool waitForNextPoll(HANDLE timer, int32_t ms) {
  if (ms > padPollIntervalMs) {
    Sleep(static_cast<DWORD>(ms));
    return !stopAsked.load(std::memory_order_acquire);
  }
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(ms) * 10000;  // relative, in 100 ns
  if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
    const HANDLE waits[2] = {stopEvent, timer};
    return WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
  }
  return WaitForSingleObject(stopEvent, static_cast<DWORD>(ms)) == WAIT_TIMEOUT;
}

DWORD WINAPI padThreadMain(LPVOID) {
  HANDLE timer = makePollTimer();
  PadPoller poller;
  LiveSettings settings;
  bool paused = false;
  for (;;) {
    const PadPicture before = poller.published;
    const int32_t now = wheelClockMs();
    const bool changed =
        pollPads(poller, polled.slotSetting, polled.deadZonePercent, polled.pixels, now, readSlot, nullptr);
    const bool wasPaused = paused;
    paused = isPaused(polled.input->pause);
    if (wasPaused && !paused) {
      refreshLiveSettings(settings, *polled.store);
      resumePadAfterPause(*polled.input, settings.input, poller.published, now);
    } else if (changed) {
      refreshLiveSettings(settings, *polled.store);
      std::optional<int32_t> titleCode;
      applyPadChange(*polled.input, settings.input, before, poller.published, now, &titleCode);
      // Posted: the main thread, which waits for this one at exit, is never waited for.
      if (titleCode && polled.notify) notifyWindow(*polled.notify, WindowNotice::ShowCode, *titleCode);
    }
    if (!waitForNextPoll(timer, nextPollWaitMs(poller, now))) break;
  }
  if (timer) CloseHandle(timer);
  return 0;
}

}  // namespace

bool startPadPolling(const PadPollingContext& context) {
  if (thread || !context.input || !context.store) return false;
  getState = loadXInput();
  if (!getState) return false;
  polled = context;
  stopAsked = false;
  stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stopEvent) return false;
  thread = CreateThread(nullptr, 0, padThreadMain, nullptr, 0, nullptr);
  if (!thread) {
    CloseHandle(stopEvent);
    stopEvent = nullptr;
    return false;
  }
  return true;
}

void stopPadPolling() {
  if (!thread) return;
  stopAsked.store(true, std::memory_order_release);
  SetEvent(stopEvent);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  CloseHandle(stopEvent);
  thread = nullptr;
  stopEvent = nullptr;
}
