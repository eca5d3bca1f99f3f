// The hooks' writes and the render thread's reads on two real threads; under the
// ThreadSanitizer build this is where a data race in the shared input state shows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "config/config_store.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/canvas.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/render_loop.h"
#include "silent_canvas.h"

namespace {

// One thread feeds key, motion, button and wheel records into an InputState while the test's own
// thread runs render passes, composes frames and takes snapshots of the same state. The two also
// share an atomic clock, which the writer advances, and an atomic flag that ends the reading loop.
// Snapshots are searched for a code held twice during the run; the final state is checked after
// the join, when nothing writes any more.
bool hasDuplicates(const PressedCodes& list) {
  for (uint32_t i = 0; i < list.count; ++i)
    for (uint32_t j = i + 1; j < list.count; ++j)
      if (list.codes[i] == list.codes[j]) return true;
  return false;
}

}  // namespace

TEST(InputThreads, HookWritersAndRenderReadersShareTheStateSafely) {
  ConfigStore store;
  loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
  setInt(store, L"scrollCounter", 1);
  KeyboardLayout layout;
  layout.hasMouseElements = true;
  for (uint16_t code : {65, 66, 160, 1026, 1028, 1029, 1030}) {
    KeyDefinition key;
    key.keyCode = code;
    key.width = key.height = 40;
    key.label = L"k";
    layout.keys.push_back(key);
  }
  InputState input;
  input.firstFrameDrawn = true;
  std::atomic<int32_t> clock{0};
  std::atomic<bool> writing{true};
  constexpr int events = 20000;

  std::thread hooks([&] {
    const InputSettings settings = readInputSettings(store);
    for (int i = 0; i < events; ++i) {
      int32_t now = clock.fetch_add(1) + 1;
      int32_t vk = (i % 3 == 0) ? 160 : 65 + i % 2;
      applyInputRecord(input, settings, keyRecord(InputAction::Down, vk), now);
      applyInputRecord(input, settings, motionRecord(i * 3, -i, static_cast<uint32_t>(1 + i * 40)), now);
      applyInputRecord(input, settings, mouseRecord(i % 2 ? InputAction::Down : InputAction::Up, MouseLeft), now);
      applyInputRecord(input, settings, mouseRecord(InputAction::Notch, i % 4 ? WheelUp : WheelDown), now);
      applyInputRecord(input, settings, keyRecord(InputAction::Up, vk), now);
    }
    applyInputRecord(input, settings, mouseRecord(InputAction::Up, MouseLeft), clock);
    writing = false;
  });

  Canvas canvas = silentCanvas();
  RenderLoopState loop;
  RenderPlatform platform;
  platform.canvas = canvas;
  platform.keyIsDown = [](int32_t) { return true; };  // nothing is lost here: the purge keeps all
  platform.readEnvironment = [](void*) { return FrameEnvironment{}; };
  bool sawDuplicate = false;
  while (writing) {
    input.redrawRequested = true;
    runRenderPass(loop, input, store, layout, clock, platform);
    drawInputFrame(canvas, layout, loop.settings, input, false);
    sawDuplicate |= hasDuplicates(snapshotPressedCodes(input));
    for (int i = 0; i < 10; ++i) runRenderPass(loop, input, store, layout, clock, platform);  // idle passes
  }
  hooks.join();

  EXPECT_FALSE(sawDuplicate);
  expireWheelCodes(input, clock + 1000);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);  // every press was released
  EXPECT_EQ(input.wheelCount[0] + input.wheelCount[1], 0u);
}
