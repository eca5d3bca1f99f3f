// The window renderer on Direct3D 9: its entries over the device, its hand-over between the
// threads, and the rule that a layered window needs the desktop composed to show it.
#include "render/window_renderer_d3d9.h"

#include <versionhelpers.h>

#include "input/input_state.h"
#include "platform/system_library_win32.h"

namespace {

Direct3DWindow& stateOf(void* self) { return *static_cast<Direct3DWindow*>(self); }

bool create(void* self, void* window, const ConfigStore& store, InputState& input) {
  Direct3DWindow& d = stateOf(self);
  HWND handle = static_cast<HWND>(window);
  // A new device starts out as the render thread's.
  d.handoff.hold = DeviceHold::RenderThreadDraws;
  d.handoff.resetAsked = false;
  d.handoff.recreateAsked = false;
  d.handoff.passesSinceAsked = 0;
  d.handoff.occludedPasses = 0;
  d.holdServed = d.handoff.presentHoldServed.load();
  createRenderer(d.renderer, handle, store);
  if (!d.renderer.device) {
    releaseRenderer(d.renderer);
    return false;
  }
  d.input = &input;
  d.madeMinimised = IsIconic(handle) != FALSE;
  d.recreations = RecreationWatch();
  d.givenUp = false;
  d.made = true;
  return true;
}

void release(void* self) {
  Direct3DWindow& d = stateOf(self);
  // From here on a repair still asked for finds nothing to do.
  d.made = false;
  releaseRenderer(d.renderer);
}

Canvas canvas(void* self) { return rendererCanvas(stateOf(self).renderer); }

void resize(void* self) {
  Direct3DWindow& d = stateOf(self);
  if (!d.made || !d.madeMinimised) return;
  d.madeMinimised = false;
  requestDeviceRecreate(d.handoff);
}

// The device reset to the new client size and the fonts made at the new scale, on the
// main thread while the render thread waits.
void dpiChanged(void* self) {
  Direct3DWindow& d = stateOf(self);
  if (d.made) requestDeviceReset(d.handoff);
}

// Resets or re-creates the device while the render thread waits, then has the current
// input drawn. Does nothing unless the render thread has let go of the device.
void repair(void* self) {
  Direct3DWindow& d = stateOf(self);
  if (!d.made || !mainThreadMayRepair(d.handoff)) return;
  const bool repaired = repairRenderer(d.renderer, d.handoff.resetAsked, d.handoff.recreateAsked);
  // The new or reset device's back buffer holds nothing yet, whatever the input shows.
  if (repaired && d.input) requestFrame(*d.input, FrameRequest::Repaint);
  finishDeviceRepair(d.handoff, repaired);
  // A device that could not be made again: a lock screen or an elevation prompt is normal
  // and still waits; three failures in a row over about a second in sight are not.
  HWND window = d.renderer.window;
  if (d.renderer.device) {
    deviceWorksAgain(d.recreations);
  } else if (recreationFailed(d.recreations, static_cast<int32_t>(GetTickCount()),
                              IsWindowVisible(window) && !IsIconic(window), !d.sessionLocked)) {
    d.givenUp = true;
  }
}

bool gaveUp(void* self) { return stateOf(self).givenUp; }

void sessionLocked(void* self, bool locked) { stateOf(self).sessionLocked = locked; }

// The render thread woken now rather than after the rest of its pass.
void wakeRenderThread(const Direct3DWindow& d) {
  if (!d.input) return;
  if (void (*wake)(void*) = d.input->wakeRenderer.load(std::memory_order_acquire))
    wake(d.input->wakeContext.load(std::memory_order_relaxed));
}

void holdPresents(void* self) {
  Direct3DWindow& d = stateOf(self);
  if (!d.made) return;
  const uint32_t ask = askPresentHold(d.handoff);
  wakeRenderThread(d);  // served at once, not after the rest of the pass
  constexpr int triesOfOneMs = 1000;
  for (int i = 0; i < triesOfOneMs && !presentHoldReached(d.handoff, ask); ++i) Sleep(1);
}

void resumePresents(void* self) {
  Direct3DWindow& d = stateOf(self);
  if (!d.made) return;
  releasePresentHold(d.handoff);
  wakeRenderThread(d);
}

// While presents are held the device is left alone; once what was presented before the
// hold has been carried out, the hold is reported served.
PassGate beginPass(void* self) {
  Direct3DWindow& d = stateOf(self);
  d.handoff.passesRunning = true;
  uint32_t asked = 0;
  if (presentsHeldNow(d.handoff, asked)) {
    if (asked != d.holdServed) {
      waitForQueuedPresents(d.renderer);
      notePresentHoldServed(d.handoff, d.holdServed = asked);
    }
    return PassGate::Wait;
  }
  return devicePassGate(d.handoff);
}

void endPasses(void* self) { stateOf(self).handoff.passesRunning = false; }

WindowSurface surface(void* self) {
  Direct3DWindow& d = stateOf(self);
  HWND window = d.renderer.window;
  WindowSurface found;
  if (IsIconic(window)) {
    found.canDraw = false;
    return found;
  }
  // A frame that nobody could see is owed again once the window shows.
  if (!frameMayDraw(d.handoff)) {
    found.canDraw = false;
    found.askAgain = true;
    return found;
  }
  RECT client{};
  if (GetClientRect(window, &client)) {
    found.clientWidth = client.right - client.left;
    found.clientHeight = client.bottom - client.top;
  }
  return found;
}

// A frame that a lost device dropped, or that an occluded window hid, is owed again.
bool frameWasSeen(void* self) {
  Direct3DWindow& d = stateOf(self);
  return !noteFramePresented(d.handoff, d.renderer.presentState);
}

// The system's own version (RtlGetVersion is not bent by compatibility settings); the
// version helpers where it cannot be asked.
bool systemNeedsComposition() {
  using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
  static const auto rtlGetVersion = systemFunction<RtlGetVersionFunction>(L"ntdll.dll", "RtlGetVersion");
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (rtlGetVersion && rtlGetVersion(&version) == 0)
    return layeredWindowsNeedComposition(version.dwMajorVersion, version.dwMinorVersion);
  return !IsWindows8OrGreater();
}

// The call exists only from Vista on, and it is asked only where the answer matters.
bool layeredShowsPicture(void*) {
  if (layeredWindowShowsPicture(WindowRendererKind::Direct3D, systemNeedsComposition(), false)) return true;
  using DwmIsCompositionEnabledFunction = HRESULT(WINAPI*)(BOOL*);
  static const auto isCompositionEnabled =
      systemFunction<DwmIsCompositionEnabledFunction>(L"dwmapi.dll", "DwmIsCompositionEnabled");
  BOOL enabled = FALSE;
  return isCompositionEnabled && SUCCEEDED(isCompositionEnabled(&enabled)) && enabled;
}

}  // namespace

WindowRenderer direct3DWindowRenderer(Direct3DWindow& state) {
  WindowRenderer record;
  record.self = &state;
  record.create = create;
  record.release = release;
  record.canvas = canvas;
  record.resize = resize;
  record.dpiChanged = dpiChanged;
  record.repair = repair;
  record.holdPresents = holdPresents;
  record.resumePresents = resumePresents;
  record.beginPass = beginPass;
  record.endPasses = endPasses;
  record.surface = surface;
  record.frameWasSeen = frameWasSeen;
  record.layeredShowsPicture = layeredShowsPicture;
  record.gaveUp = gaveUp;
  record.sessionLocked = sessionLocked;
  return record;
}
