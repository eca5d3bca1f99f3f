// What became of the Direct3D device, and the hand-over between the render thread, which
// draws, and the main thread, which alone may reset or re-create the device (Direct3D 9
// allows Reset, TestCooperativeLevel, CreateDevice and the final Release only on the
// thread that made the device and handles its window's messages).
#pragma once
#include <atomic>
#include <cstdint>

enum class DeviceState {
  Ready,
  Occluded,  // the window cannot be seen (a full-screen program, a lock screen on 9Ex)
  Lost,      // cannot be reset yet: wait
  NotReset,  // may be reset now
  Removed,   // gone or hung (driver update, GPU reset): make everything again
};

enum class DeviceRepair { None, Wait, Reset, Recreate };

// What the main thread does for a device in `state`; `resetAsked` is a reset wanted on a
// working device (a new back-buffer size), `recreateAsked` a new device wanted on one.
DeviceRepair repairFor(DeviceState state, bool resetAsked, bool recreateAsked = false);

// While it waits, the render thread asks again after this many passes (about 0.26 s).
constexpr int32_t repairRetryPasses = 8;
// Passes skipped between tries to draw while the window is occluded.
constexpr int32_t occludedSkipPasses = 8;

enum class DeviceHold : int32_t {
  RenderThreadDraws,  // the device is the render thread's
  RepairWanted,       // asked by either thread: the render thread lets go at its next pass
  MainThreadRepairs,  // the render thread no longer touches the device until the main thread is done
};

struct DeviceHandoff {
  // Moves only RenderThreadDraws -> RepairWanted (either thread), RepairWanted ->
  // MainThreadRepairs (render thread) and MainThreadRepairs -> RenderThreadDraws (main thread).
  std::atomic<DeviceHold> hold{DeviceHold::RenderThreadDraws};
  // A reset, or a new device, although the device works; asked on the main thread.
  std::atomic<bool> resetAsked{false};
  std::atomic<bool> recreateAsked{false};
  // The render thread's own: passes since it last asked the main thread.
  int32_t passesSinceAsked = 0;
  // Render thread only: passes still to skip while the window is occluded.
  int32_t occludedPasses = 0;
  // A hold on presents, asked by the main thread while it opens or closes a dialog (see
  // holdPresents): each ask gets the next number, and the render thread, once nothing it
  // presented is still queued, says which ask it has served.
  std::atomic<bool> presentsHeld{false};
  std::atomic<uint32_t> presentHoldAsked{0};
  std::atomic<uint32_t> presentHoldServed{0};
  // Set by the render thread while its passes run: with none, a hold has nothing to wait for.
  std::atomic<bool> passesRunning{false};
};

enum class PassGate {
  Draw,          // the device is the render thread's for this pass
  Wait,          // the main thread repairs or waits for the device: do not touch it
  AskMainThread, // as Wait, and tell the window now (WindowNotice::RepairDevice)
};

// Called by the render thread at the start of each pass.
PassGate devicePassGate(DeviceHandoff& handoff);

// Called by the render thread after a frame was presented. Returns whether the frame is
// owed again (it was not seen, or the device has to be repaired first).
bool noteFramePresented(DeviceHandoff& handoff, DeviceState state);
// Called by the render thread before a frame: false while occluded passes are skipped.
bool frameMayDraw(DeviceHandoff& handoff);

// Main thread: holds presents; returns the ask's number, which presentHoldServed reaches once
// the render thread presents nothing more and what it presented has been carried out.
uint32_t askPresentHold(DeviceHandoff& handoff);
// Main thread: whether the render thread has served that ask (or runs no passes at all).
bool presentHoldReached(const DeviceHandoff& handoff, uint32_t ask);
// Main thread: presents may go on (a frame owed meanwhile is drawn at the next pass).
void releasePresentHold(DeviceHandoff& handoff);
// Render thread, at the start of each pass: true while presents are held, with `ask` set to
// the ask to report served (notePresentHoldServed) once the device's queue is empty.
bool presentsHeldNow(const DeviceHandoff& handoff, uint32_t& ask);
void notePresentHoldServed(DeviceHandoff& handoff, uint32_t ask);

// Main thread: ask for a reset of a working device (for a new back-buffer size); the
// render thread pauses at its next pass and the main thread resets when the window is told.
void requestDeviceReset(DeviceHandoff& handoff);
// The same for a new device (made while the window was minimised, its drawing surface may
// keep the empty client size).
void requestDeviceRecreate(DeviceHandoff& handoff);
// Main thread, told RepairDevice: whether the render thread has let go of the device.
bool mainThreadMayRepair(const DeviceHandoff& handoff);
// Main thread, after the repair ran: true lets the render thread go on; false (the device
// is still lost, or could not be made) keeps it waiting and asking again now and then.
void finishDeviceRepair(DeviceHandoff& handoff, bool repaired);
