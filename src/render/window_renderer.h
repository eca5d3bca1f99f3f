// The window's renderer behind one record of entry points, like Canvas: what makes and
// releases its drawing objects, the canvas frames are drawn on, what the window tells it
// (a new size, another DPI, a repair it may now carry out) and what the render thread asks
// it each pass. Direct3D 9 is one (window_renderer_d3d9.h); which one a run makes is
// decided in one place, chooseWindowRenderer.
#pragma once
#include <cstdint>

#include "render/canvas.h"
#include "render/device_state.h"
#include "render/renderer_choice.h"

struct ConfigStore;
struct InputState;

// The window as the next frame finds it.
struct WindowSurface {
  bool canDraw = true;    // false: minimised or hidden, or frames nobody could see are skipped
  bool askAgain = false;  // with canDraw false: the frame is asked for again at the next pass
  int32_t clientWidth = 0, clientHeight = 0;
};

struct WindowRenderer {
  void* self = nullptr;  // the renderer's own record; outlives every use of the entries
  // Main thread: makes the drawing objects on the window (an HWND); false when it cannot
  // draw at all. A picture it had to give up is asked for on `input`.
  bool (*create)(void* self, void* window, const ConfigStore& store, InputState& input) = nullptr;
  // Main thread, once the render thread has ended: releases what create made; the other
  // main-thread entries then do nothing.
  void (*release)(void* self) = nullptr;
  // What frames are drawn on, in layout pixels (at the monitor's scale behind it).
  Canvas (*canvas)(void* self) = nullptr;
  // Main thread: the client area has a size (restored, resized); the window moved to a
  // monitor of another scale; the render thread's RepairDevice notice arrived.
  void (*resize)(void* self) = nullptr;
  void (*dpiChanged)(void* self) = nullptr;
  void (*repair)(void* self) = nullptr;
  // Main thread, around a dialog's opening and closing: under Wine, the X connection that
  // Direct3D presents on can lock up when it presents while the main thread builds, paints
  // or takes down windows (with X errors pending, the Direct3D thread waits in the error
  // handler for the lock the main thread holds while it reads back pixels of the window
  // frame). holdPresents returns once the render thread presents nothing more and what it
  // presented has been carried out (at most about a second); resumePresents lets it go on,
  // drawing any frame owed meanwhile.
  void (*holdPresents)(void* self) = nullptr;
  void (*resumePresents)(void* self) = nullptr;
  // Render thread, at the start of each pass: whether it may draw; AskMainThread also
  // means that the window is to be sent RepairDevice now.
  PassGate (*beginPass)(void* self) = nullptr;
  // Render thread, as it ends: no pass runs from here on.
  void (*endPasses)(void* self) = nullptr;
  // Render thread, before a frame, and after its present: whether it reached the screen
  // (false owes the frame again).
  WindowSurface (*surface)(void* self) = nullptr;
  bool (*frameWasSeen)(void* self) = nullptr;
  // Any time, made or not: whether a layered window (translucent, click-through) shows
  // the picture now.
  bool (*layeredShowsPicture)(void* self) = nullptr;
  // Optional. Main thread, in WM_PAINT: shows the last complete frame on the paint DC (an
  // HDC); false when there is none. Null: the window asks the render thread for a repaint.
  bool (*paint)(void* self, void* paintDc) = nullptr;
  // Optional. Main thread, after a repair: true once the renderer has given up for good
  // (a removed device that could not be made again), so the window is to be drawn by the
  // other renderer for the rest of the run.
  bool (*gaveUp)(void* self) = nullptr;
  // Optional. Main thread: the session was locked or unlocked (WTS_SESSION_LOCK / UNLOCK).
  void (*sessionLocked)(void* self, bool locked) = nullptr;
};

// The renderer of a kind, its record living for the whole process. Main thread.
WindowRenderer windowRendererOf(WindowRendererKind kind);

// Whether a layered window shows the renderer's picture: the software renderer's GDI
// picture always; Direct3D's only on a composed desktop, where the system needs one.
bool layeredWindowShowsPicture(WindowRendererKind kind, bool systemNeedsComposition, bool desktopComposed);

// The window renderer this run makes first, as the settings choose (renderer_choice.h);
// its record lives for the whole process.
WindowRenderer chooseWindowRenderer(const ConfigStore& store);

// Direct3D content shows in a layered window only where the desktop is composed: always
// from Windows 8 (6.2) on, on Windows 7 (6.1) and earlier only while composition is on.
bool layeredWindowsNeedComposition(uint32_t major, uint32_t minor);
