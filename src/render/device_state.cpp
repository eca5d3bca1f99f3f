// The repair a device state asks for, and the hand-over of the device between the render
// thread and the main thread.
#include "render/device_state.h"

// Chooses the repair a device state calls for and passes the device between two threads through
// the atomic hold. A request or a failed present asks for the repair, the render thread's next
// devicePassGate call lets go of the device, and finishDeviceRepair hands it back once the repair
// worked.
DeviceRepair repairFor(DeviceState state, bool resetAsked, bool recreateAsked) {
  // Tested before the state, so even a Lost device is made anew instead of waited for.
  if (recreateAsked) return DeviceRepair::Recreate;
  switch (state) {
    case DeviceState::Lost: return DeviceRepair::Wait;
    case DeviceState::NotReset: return DeviceRepair::Reset;
    case DeviceState::Removed: return DeviceRepair::Recreate;
    case DeviceState::Ready:
    case DeviceState::Occluded: break;
  }
  return resetAsked ? DeviceRepair::Reset : DeviceRepair::None;
}

PassGate devicePassGate(DeviceHandoff& handoff) {
  switch (handoff.hold.load()) {
    case DeviceHold::RenderThreadDraws:
      return PassGate::Draw;
    case DeviceHold::RepairWanted:
      handoff.passesSinceAsked = 0;
      // Set before the caller is told to post, so mainThreadMayRepair already holds when the
      // message arrives.
      handoff.hold = DeviceHold::MainThreadRepairs;
      return PassGate::AskMainThread;
    case DeviceHold::MainThreadRepairs:
      break;
  }
  // Counts from the last ask: with 8 retry passes, seven calls return Wait and the eighth asks
  // again.
  if (++handoff.passesSinceAsked < repairRetryPasses) return PassGate::Wait;
  handoff.passesSinceAsked = 0;
  return PassGate::AskMainThread;
}

bool noteFramePresented(DeviceHandoff& handoff, DeviceState state) {
  switch (state) {
    case DeviceState::Ready:
      handoff.occludedPasses = 0;
      return false;
    case DeviceState::Occluded:
      handoff.occludedPasses = occludedSkipPasses;
      return true;
    case DeviceState::Lost:
    case DeviceState::NotReset:
    case DeviceState::Removed: {
      DeviceHold drawing = DeviceHold::RenderThreadDraws;
      // Exchanged only from RenderThreadDraws: a plain store could pull a repair already under way
      // back to RepairWanted.
      handoff.hold.compare_exchange_strong(drawing, DeviceHold::RepairWanted);
      return true;
    }
  }
  return false;
}

bool frameMayDraw(DeviceHandoff& handoff) {
  // An occluded present sets the count to 8, so eight calls return false and the ninth lets a
  // frame try again.
  if (handoff.occludedPasses <= 0) return true;
  --handoff.occludedPasses;
  return false;
}

void requestDeviceReset(DeviceHandoff& handoff) {
  // The flag goes first, so a thread that sees the RepairWanted set below also finds the reason
  // for it.
  handoff.resetAsked = true;
  DeviceHold drawing = DeviceHold::RenderThreadDraws;
  handoff.hold.compare_exchange_strong(drawing, DeviceHold::RepairWanted);
}

void requestDeviceRecreate(DeviceHandoff& handoff) {
  handoff.recreateAsked = true;
  DeviceHold drawing = DeviceHold::RenderThreadDraws;
  handoff.hold.compare_exchange_strong(drawing, DeviceHold::RepairWanted);
}

bool mainThreadMayRepair(const DeviceHandoff& handoff) { return handoff.hold.load() == DeviceHold::MainThreadRepairs; }

void finishDeviceRepair(DeviceHandoff& handoff, bool repaired) {
  if (!repaired) return;  // the render thread keeps waiting and asks again
  handoff.resetAsked = false;
  handoff.recreateAsked = false;
  handoff.occludedPasses = 0;
  // Last: from here on the render thread may use the device again.
  handoff.hold = DeviceHold::RenderThreadDraws;
}

uint32_t askPresentHold(DeviceHandoff& handoff) {
  // The number first: a render thread that sees the hold then sees this ask too.
  const uint32_t ask = handoff.presentHoldAsked.fetch_add(1) + 1;
  handoff.presentsHeld = true;
  return ask;
}

bool presentHoldReached(const DeviceHandoff& handoff, uint32_t ask) {
  // Numbers wrap: an ask is served when the served number is not behind it.
  return !handoff.passesRunning.load() || static_cast<int32_t>(handoff.presentHoldServed.load() - ask) >= 0;
}

void releasePresentHold(DeviceHandoff& handoff) { handoff.presentsHeld = false; }

bool presentsHeldNow(const DeviceHandoff& handoff, uint32_t& ask) {
  if (!handoff.presentsHeld.load()) return false;
  ask = handoff.presentHoldAsked.load();
  return true;
}

void notePresentHoldServed(DeviceHandoff& handoff, uint32_t ask) { handoff.presentHoldServed = ask; }
