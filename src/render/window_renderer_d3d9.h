// The window renderer on Direct3D 9: the device and fonts (renderer_d3d9.h) and the
// hand-over of the device between the render thread and the main thread (device_state.h),
// behind the WindowRenderer record.
#pragma once
#include <windows.h>

#include "render/device_state.h"
#include "render/renderer_d3d9.h"
#include "render/window_renderer.h"

struct Direct3DWindow {
  Renderer renderer;
  DeviceHandoff handoff;  // who may use the device
  InputState* input = nullptr;  // a repaired device's first frame is asked for here
  bool made = false;            // from a create that drew until its release
  // The device was made while the window was minimised: its drawing surface may keep the
  // empty client size, so the first restore asks for a new one.
  bool madeMinimised = false;
  // Render thread only: the last present hold it served (holdPresents).
  uint32_t holdServed = 0;
  // Failed re-creations in a row, and whether they gave Direct3D up for the run.
  RecreationWatch recreations;
  bool givenUp = false;
  // Set by the window between WTS_SESSION_LOCK and WTS_SESSION_UNLOCK.
  bool sessionLocked = false;
};

// The record over `state`, which must outlive every use of it.
WindowRenderer direct3DWindowRenderer(Direct3DWindow& state);
