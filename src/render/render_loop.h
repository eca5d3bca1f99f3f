// One pass of the render thread, without the pause and the platform: expire wheel codes,
// draw a requested frame, or else run the idle rules (let the speed indicator sink to
// rest, and now and then drop keys whose release was missed).
#pragma once
#include <cstdint>

#include "config/live_settings.h"

struct ConfigStore;
struct InputState;
struct KeyboardLayout;

constexpr int32_t renderPassPauseMs = 33;
constexpr int32_t zeroSamplePasses = 5;  // idle passes after a frame that may push zeros
constexpr int32_t purgeAfterPasses = 9;  // the purge runs once more idle passes than this

struct RenderLoopState {
  int32_t idleCount = 0;  // passes since the last frame
  LiveSettings settings;  // made again at the start of a pass when the store has changed
};

struct RenderPlatform {
  void* context = nullptr;
  // Draws one frame (or nothing while the window is minimised).
  void (*drawFrame)(void* context, const LiveSettings& settings) = nullptr;
  // Whether the key with this virtual-key code (1 and 2: left and right mouse button) is down.
  bool (*keyIsDown)(int32_t virtualKey) = nullptr;
};

// Returns true when the pass drew a frame.
bool runRenderPass(RenderLoopState& loop, InputState& input, const ConfigStore& store, const KeyboardLayout& layout,
                   int32_t clockMs, const RenderPlatform& platform);
