// One pass of the render thread, without the pause and the platform: expire wheel codes,
// serve a requested frame (captured once and handed to every viewer; the window presents
// it only when it shows something its last presented frame did not, or when a repaint is
// asked for), or else run the idle rules (let the speed indicator sink to rest, and now and
// then drop keys whose release was missed).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "config/live_settings.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/frame_state.h"

struct ConfigStore;
struct InputState;
struct KeyboardLayout;

constexpr int32_t renderPassPauseMs = 33;
constexpr int32_t zeroSamplePasses = 5;  // idle passes after a frame that may push zeros
constexpr int32_t purgeAfterPasses = 9;  // the purge runs once more idle passes than this
// Zeros are pushed only after this many passes without a movement sample: input wakes the
// thread, so passes line up with the samples, and the pass after a sample comes before the
// next one (at least 33 ms of event time later) even while the mouse moves.
constexpr int32_t zeroSampleQuietPasses = 2;

// One who is handed each captured frame: a context pointer and a function, like Canvas.
// Each viewer keeps its own rules for a frame that shows nothing new. A viewer that copies
// the frame elsewhere (a stream) is handed it on the render thread before the window
// composes: it copies it, signals its own thread and returns without waiting.
struct FrameViewer {
  void* context = nullptr;
  // `repaint`: the window's picture was lost, so its frame is presented whatever it shows.
  // Returns false when the frame is owed again: it is asked for at the next pass.
  bool (*takeFrame)(void* context, const FrameState& frame, const LayoutDrawing& drawing, bool repaint) = nullptr;
};

struct RenderLoopState {
  int32_t idleCount = 0;  // passes since the last frame
  LiveSettings settings;  // made again at the start of a pass when the store has changed
  LayoutDrawing drawing;  // prepared at the first pass; the layout never changes
  FrameFonts fonts;       // read with it: the window's renderer makes its fonts once too
  // The window's viewing: what its last presented frame showed; a frame that would show
  // the same is not drawn.
  bool presentedAny = false;
  FrameState presented;
  uint32_t framesPresented = 0;
  // What the other viewers were last handed (with any), for the counter that falls alone.
  bool handedAny = false;
  uint32_t handedPressesPerSecond = 0;
  uint32_t speedSamplesSeen = 0;
  int32_t passesWithoutSample = zeroSampleQuietPasses;
  // Presses and releases the kept and fading keys are worked out from.
  TapGlow glow;
};

// The window as the next frame finds it.
struct FrameEnvironment {
  bool canDraw = true;    // false: minimised or hidden, nothing is drawn
  bool askAgain = false;  // with canDraw false: the frame is asked for again at the next pass
  bool capsLockOn = false;
  int32_t clientWidth = 0, clientHeight = 0;
};

struct RenderPlatform {
  void* context = nullptr;
  Canvas canvas;  // what the window's frames are drawn on
  FrameEnvironment (*readEnvironment)(void* context) = nullptr;
  // Set when the program is ending: a frame in progress is given up between two keys.
  const std::atomic<bool>* stop = nullptr;
  // Optional: asked after each present whether the frame reached the screen; false (a
  // lost device, a hidden window) owes the frame again.
  bool (*frameWasSeen)(void* context) = nullptr;
  // Whether the key with this virtual-key code (1 and 2: left and right mouse button) is down.
  bool (*keyIsDown)(int32_t virtualKey) = nullptr;
  // The viewers besides the window, handed every captured frame before the window composes
  // it, also while the window cannot draw. With none, a pass that the window cannot draw
  // captures nothing.
  const FrameViewer* viewers = nullptr;
  size_t viewerCount = 0;
};

// Returns true when the pass served a frame request: the frame was handed to the viewers
// (the window presented it, or it would have shown exactly what the last presented one
// shows and was skipped), or no viewer could take it.
bool runRenderPass(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                   int32_t clockMs, const RenderPlatform& platform);

// Pacing between passes. After a pass the thread waits for a wake (input) until the pass's
// renderPassPauseMs are up: this is how long that is, from a millisecond clock.
int32_t restOfPassMs(int32_t passStartMs, int32_t nowMs);
// After a wake, how long to hold the next pass back so that served frames stay at least
// one pass apart; 0 when the last served frame is that long ago (a change after a quiet
// pass is drawn at once).
int32_t holdAfterWakeMs(bool anyFrameServed, int32_t lastFramePassStartMs, int32_t nowMs);
