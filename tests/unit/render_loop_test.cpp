// The render thread's passes: frames served only when asked for and only when they show
// something new, the idle rules and the key-state checks.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "config/config_store.h"
#include "input/input_record.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/render_loop.h"
#include "recording_canvas.h"
#include "silent_canvas.h"

namespace {

struct LoopRig {
  ConfigStore store;
  KeyboardLayout layout;
  InputState input;
  RenderLoopState loop;
  RenderPlatform platform;
  int framesDrawn = 0;  // frames presented
  FrameEnvironment environment;
  static inline int keyQuestions = 0;
  static inline bool keysDown = false;

  LoopRig() {
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    keyQuestions = 0;
    keysDown = false;
    environment.clientWidth = 400;
    environment.clientHeight = 200;
    platform.context = this;
    platform.canvas = silentCanvas(this);
    platform.canvas.present = [](void* self) { ++static_cast<LoopRig*>(self)->framesDrawn; };
    platform.readEnvironment = [](void* self) { return static_cast<LoopRig*>(self)->environment; };
    platform.keyIsDown = [](int32_t) {
      ++keyQuestions;
      return keysDown;
    };
  }
  bool pass(int32_t clockMs = 0) { return runRenderPass(loop, input, store, layout, clockMs, platform); }
  // The passes, counted from 1, on which a frame was drawn.
  std::vector<int> framePasses(int passes) {
    std::vector<int> drawn;
    for (int i = 1; i <= passes; ++i)
      if (pass()) drawn.push_back(i);
    return drawn;
  }
};

struct LoopFixture : ::testing::Test, LoopRig {};

}  // namespace

TEST_F(LoopFixture, ARequestedFrameIsDrawnOnTheNextPass) {
  EXPECT_FALSE(pass());
  EXPECT_FALSE(input.firstFrameDrawn);
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 1);
  EXPECT_FALSE(input.redrawRequested);
  EXPECT_TRUE(input.firstFrameDrawn);
  EXPECT_EQ(loop.idleCount, 0);
}

TEST_F(LoopFixture, IdleWindowPurgesAndRedrawsEveryEleventhPass) {
  addPressedCode(input, 65);
  EXPECT_EQ(framePasses(22), (std::vector<int>{11, 22}));
  EXPECT_EQ(keyQuestions, 1);  // purged on the tenth pass, then nothing left to ask about
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST_F(LoopFixture, WheelCodesExpireAtTheStartOfAPass) {
  recordWheelNotch(input, 0, 100);
  EXPECT_FALSE(pass(100));
  EXPECT_TRUE(pass(101));  // expired and drawn in the same pass
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

TEST_F(LoopFixture, ZeroSamplesSinkTheIndicatorThenIdleRulesResume) {
  layout.hasMouseElements = true;
  push(input.speedX, 3.0);
  push(input.speedY, -1.0);
  // Each idle pass after a frame pushes zeros and asks for the next frame, until all five
  // samples are zero; then the window idles like any other.
  EXPECT_EQ(framePasses(10), (std::vector<int>{2, 4, 6, 8, 10}));
  EXPECT_EQ(mean(input.speedX), 0.0);
  EXPECT_EQ(mean(input.speedY), 0.0);
  addPressedCode(input, 65);
  EXPECT_EQ(framePasses(11), (std::vector<int>{11}));
  EXPECT_EQ(keyQuestions, 1);
}

TEST_F(LoopFixture, ZeroSamplesNeedTheMouseHookAndAMouseLayout) {
  push(input.speedX, 3.0);
  layout.hasMouseElements = false;
  EXPECT_EQ(framePasses(5), std::vector<int>{});
  layout.hasMouseElements = true;
  setInt(store, L"hookMouse", 0);
  loop.idleCount = 0;
  EXPECT_EQ(framePasses(5), std::vector<int>{});
  EXPECT_EQ(mean(input.speedX), 3.0);
}

TEST_F(LoopFixture, HeldKeysAreNotPurgedWhileTrappedEventsAreSwallowed) {
  addPressedCode(input, 65);
  input.trapActive = true;
  setInt(store, L"trapMouse", 1);
  EXPECT_EQ(framePasses(12), std::vector<int>{});
  EXPECT_EQ(keyQuestions, 0);

  setInt(store, L"trapMouse", 0);  // toggled on, but nothing is swallowed
  EXPECT_FALSE(pass());
  EXPECT_EQ(keyQuestions, 1);
  EXPECT_EQ(snapshotPressedCodes(input).count, 0u);
}

namespace {

// A layout with a letter, a Shift, a wheel key and the speed indicator, drawn once so that
// every case starts from a presented frame.
struct ChangeRig : LoopRig {
  ChangeRig() {
    for (uint16_t code : {65, 160, 1029, 1028}) {
      KeyDefinition key;
      key.keyCode = code;
      key.x = 50.0f * layout.keys.size();
      key.width = key.height = 40;
      key.label = L"k";
      key.shiftedLabel = L"K";
      key.capsInvertsShift = true;
      layout.keys.push_back(key);
    }
    layout.hasMouseElements = true;
    setInt(store, L"scrollCounter", 1);
    setInt(store, L"scrollHold", 1000);
  }
  // Requests a frame and runs passes until the request has been served.
  int presentsForOneRequest() {
    int before = framesDrawn;
    input.redrawRequested = true;
    for (int i = 0; i < 3 && input.redrawRequested; ++i) pass(clock);
    return framesDrawn - before;
  }
  int32_t clock = 0;
};

struct ChangeFixture : ::testing::Test, ChangeRig {};

}  // namespace

TEST_F(ChangeFixture, AFrameThatShowsNothingNewIsNotPresented) {
  EXPECT_EQ(presentsForOneRequest(), 1);  // the first frame
  for (int i = 0; i < 20; ++i) EXPECT_EQ(presentsForOneRequest(), 0);
  addPressedCode(input, 90);  // a key the layout does not show
  EXPECT_EQ(presentsForOneRequest(), 0);
  setInt(store, L"debug", 1);  // a setting the picture does not use
  EXPECT_EQ(presentsForOneRequest(), 0);
}

TEST_F(ChangeFixture, EachChangeOfWhatIsShownPresentsOnce) {
  struct Case {
    const char* what;
    std::function<void(ChangeRig&)> change;
  };
  const Case cases[] = {
      {"a key goes down", [](ChangeRig& f) { addPressedCode(f.input, 65); }},
      {"Shift goes down", [](ChangeRig& f) { addPressedCode(f.input, leftShiftKey); }},
      {"a Shift the layout does not show goes down", [](ChangeRig& f) { addPressedCode(f.input, rightShiftKey); }},
      {"Caps Lock toggles", [](ChangeRig& f) { f.environment.capsLockOn = true; }},
      {"a wheel notch", [](ChangeRig& f) { recordWheelNotch(f.input, 0, 1000); }},
      {"the window is resized", [](ChangeRig& f) { f.environment.clientWidth = 800; }},
      {"the mouse moves", [](ChangeRig& f) { push(f.input.speedX, 0.5); }},
      {"a colour changes", [](ChangeRig& f) { setInt(f.store, L"pressedR", 7); }},
      {"an indicator colour changes", [](ChangeRig& f) { setInt(f.store, L"mouseSpeed2G", 7); }},
      {"a repaint is asked for", [](ChangeRig& f) { requestFrame(f.input, FrameRequest::Repaint); }},
  };
  for (const Case& c : cases) {
    ChangeRig f;
    EXPECT_EQ(f.presentsForOneRequest(), 1) << c.what;
    c.change(f);
    EXPECT_EQ(f.presentsForOneRequest(), 1) << c.what;
    EXPECT_EQ(f.presentsForOneRequest(), 0) << c.what;
  }
}

TEST_F(ChangeFixture, WheelCountsAndExpiryEachPresentOnce) {
  EXPECT_EQ(presentsForOneRequest(), 1);
  recordWheelNotch(input, 0, 1000);
  EXPECT_EQ(presentsForOneRequest(), 1);
  recordWheelNotch(input, 0, 1000);  // the label counts 2
  EXPECT_EQ(presentsForOneRequest(), 1);
  // Without the counter shown, a further notch changes nothing on screen.
  setInt(store, L"scrollCounter", 0);
  EXPECT_EQ(presentsForOneRequest(), 1);  // the label goes back to the arrow
  recordWheelNotch(input, 0, 1000);
  EXPECT_EQ(presentsForOneRequest(), 0);
  // The expiry asks for its own frame, which shows the key loose again.
  clock = 1001;
  EXPECT_TRUE(pass(clock));
  EXPECT_EQ(framesDrawn, 5);
  EXPECT_EQ(presentsForOneRequest(), 0);
}

TEST_F(ChangeFixture, AMinimisedWindowDrawsNothingAndIsDrawnWhenRestored) {
  EXPECT_EQ(presentsForOneRequest(), 1);
  environment.canDraw = false;
  addPressedCode(input, 65);
  EXPECT_EQ(presentsForOneRequest(), 0);
  EXPECT_TRUE(input.firstFrameDrawn);
  removePressedCode(input, 65);  // back to what the last presented frame showed
  environment.canDraw = true;
  EXPECT_EQ(presentsForOneRequest(), 1);
}

// The idle rules keep their timing (purge requests, zero samples) while their frames,
// which show nothing new, are not presented; each step of the sinking indicator is.
TEST_F(ChangeFixture, IdlePassesPresentOnlyTheStepsOfTheSinkingIndicator) {
  input.redrawRequested = true;
  push(input.speedX, 2.0);
  push(input.speedY, 1.0);
  std::vector<int> served;
  for (int i = 1; i <= 300; ++i)  // about ten seconds of passes
    if (pass()) served.push_back(i);
  // The first frame, then five zero samples each asking for a frame, then a purge request
  // every eleventh pass, as before.
  ASSERT_GE(served.size(), 6u + 25u);
  EXPECT_EQ(std::vector<int>(served.begin(), served.begin() + 7), (std::vector<int>{1, 3, 5, 7, 9, 11, 22}));
  EXPECT_EQ(framesDrawn, 6);  // the first frame and one per step down to rest
  EXPECT_EQ(mean(input.speedX), 0.0);
}

TEST_F(ChangeFixture, APressAndReleaseWithinOnePassStillShowsThePress) {
  EXPECT_EQ(presentsForOneRequest(), 1);
  addPressedCode(input, 65);
  removePressedCode(input, 65);
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 2);
  EXPECT_TRUE(loop.presented.held.test(65));
  // The release is drawn on the next pass without being asked for again.
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 3);
  EXPECT_FALSE(loop.presented.held.test(65));
  EXPECT_EQ(presentsForOneRequest(), 0);
}

// An exit asked for while a frame is drawn ends that frame before the next key: a layout
// of thousands of keys cannot hold up the end of the program.
TEST_F(LoopFixture, AnExitGivesUpTheFrameBetweenKeys) {
  for (int i = 0; i < 4096; ++i) {
    KeyDefinition key;
    key.keyCode = static_cast<uint16_t>(65 + i % 26);
    // Each overlaps the one before, so each is drawn before the next: the canvas sees the
    // frame progress key by key.
    key.x = static_cast<float>(i % 64) * 10;
    key.y = static_cast<float>(i / 64) * 10;
    key.width = key.height = 15;
    layout.keys.push_back(key);
  }
  static std::atomic<bool> stop{false};
  static int shapes = 0, abandoned = 0;
  stop = false;
  shapes = abandoned = 0;
  platform.stop = &stop;
  platform.canvas.drawVertices = [](void*, PrimitiveKind, const ScreenVertex*, int, int) {
    if (++shapes == 3) stop = true;  // the exit arrives while the third key is drawn
  };
  platform.canvas.abandonFrame = [](void*) { ++abandoned; };
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(shapes, 3);
  EXPECT_EQ(abandoned, 1);
  EXPECT_EQ(framesDrawn, 0);
  EXPECT_FALSE(loop.presentedAny);  // nothing was shown, so nothing counts as shown

  // Keys clear of each other share one batch; with long labels the batch's labels are
  // flushed in steps, and the exit is seen between them.
  layout.keys.resize(64);
  for (KeyDefinition& key : layout.keys) {
    key.width = key.height = 9;
    key.label = std::wstring(5000, L'W');
  }
  loop.drawing = LayoutDrawing{};  // the layout changed: work out its batches again
  static int labelsDrawn = 0;
  stop = false;
  shapes = abandoned = labelsDrawn = 0;
  platform.canvas.drawLabel = [](void*, const std::wstring&, const LabelRect&, bool, uint32_t) {
    if (++labelsDrawn == 3) stop = true;
  };
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(labelsDrawn, 3);
  EXPECT_EQ(abandoned, 1);
  EXPECT_EQ(framesDrawn, 0);
  layout.keys.resize(4096);
  for (KeyDefinition& key : layout.keys) key.width = key.height = 15;
  loop.drawing = LayoutDrawing{};

  // A canvas without the optional entry is simply not told.
  stop = false;
  shapes = 0;
  platform.canvas.abandonFrame = nullptr;
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(shapes, 3);
  EXPECT_EQ(framesDrawn, 0);
}

TEST_F(ChangeFixture, AFrameTheScreenDidNotTakeIsOwedAgain) {
  static bool seen = true;
  seen = false;
  platform.frameWasSeen = [](void*) { return seen; };
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 1);
  EXPECT_TRUE(input.redrawRequested);  // owed, though nothing changed
  seen = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 2);
  EXPECT_EQ(presentsForOneRequest(), 0);

  // A window that cannot be drawn into now asks again at each pass until it can.
  environment.canDraw = false;
  environment.askAgain = true;
  addPressedCode(input, 65);
  EXPECT_EQ(presentsForOneRequest(), 0);
  EXPECT_TRUE(input.redrawRequested);
  environment.canDraw = true;
  EXPECT_TRUE(pass());
  EXPECT_EQ(framesDrawn, 3);
}

namespace {

// A viewer that composes each frame it is handed on its own recording canvas, as a second
// renderer would; it can say that it owes the frame.
struct RecordingViewer {
  RecordingCanvas recorder;
  FrameState last;
  int frames = 0;
  bool owes = false;
  const RecordingCanvas* window = nullptr;  // when set: its calls at the moment of the handing
  size_t windowCallsWhenHanded = 0;
  FrameViewer viewer() {
    return {this, [](void* self, const FrameState& frame, const LayoutDrawing& drawing, bool) {
              RecordingViewer& v = *static_cast<RecordingViewer*>(self);
              ++v.frames;
              v.last = frame;
              if (v.window) v.windowCallsWhenHanded = v.window->calls.size();
              v.recorder.calls.clear();
              composeFrame(v.recorder.canvas(), drawing, frame);
              return !v.owes;
            }};
  }
};

bool sameCalls(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const DrawCall &x = a[i], &y = b[i];
    if (x.kind != y.kind || x.color != y.color || x.primitive != y.primitive ||
        x.primitiveCount != y.primitiveCount || x.text != y.text || x.smallFont != y.smallFont ||
        x.rect.left != y.rect.left || x.rect.top != y.rect.top || x.rect.right != y.rect.right ||
        x.rect.bottom != y.rect.bottom || x.vertices.size() != y.vertices.size())
      return false;
    for (size_t v = 0; v < x.vertices.size(); ++v)
      if (x.vertices[v].x != y.vertices[v].x || x.vertices[v].y != y.vertices[v].y ||
          x.vertices[v].color != y.vertices[v].color)
        return false;
  }
  return true;
}

struct ViewerRig : ChangeRig {
  RecordingCanvas window;
  RecordingViewer first, second;
  FrameViewer viewers[2];
  ViewerRig() {
    platform.canvas = window.canvas();
    first.window = &window;
    viewers[0] = first.viewer();
    viewers[1] = second.viewer();
    platform.viewers = viewers;
    platform.viewerCount = 2;
  }
  // Requests a frame and runs passes until it has been served; the window's presents.
  size_t windowPresentsForOneRequest() {
    const size_t before = window.ofKind(DrawCall::Present).size();
    input.redrawRequested = true;
    for (int i = 0; i < 3 && input.redrawRequested; ++i) pass(clock);
    return window.ofKind(DrawCall::Present).size() - before;
  }
  ViewerRig(const ViewerRig&) = delete;
  ViewerRig& operator=(const ViewerRig&) = delete;
};

struct ViewerFixture : ::testing::Test, ViewerRig {};

}  // namespace

// One capture per pass, handed to each viewer before the window composes it: the same draw
// calls in all three, and a press made and released since the last pass is in all of them
// (the list of such presses is emptied once, by the one capture).
TEST_F(ViewerFixture, OneCapturedFrameGivesEveryViewerTheSameDrawCalls) {
  addPressedCode(input, 65);
  removePressedCode(input, 65);
  addPressedCode(input, leftShiftKey);
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  ASSERT_EQ(first.frames, 1);
  ASSERT_EQ(second.frames, 1);
  EXPECT_EQ(first.windowCallsWhenHanded, 0u);  // handed before the window began to draw
  ASSERT_FALSE(first.recorder.calls.empty());
  EXPECT_TRUE(sameCalls(first.recorder.calls, second.recorder.calls));
  EXPECT_TRUE(sameCalls(first.recorder.calls, window.calls));
  const std::vector<DrawCall> labels = first.recorder.ofKind(DrawCall::Label);
  ASSERT_EQ(labels.size(), 3u);  // the indicator has none
  EXPECT_EQ(labels[0].text, L"K");  // shifted
  EXPECT_TRUE(loop.presented.held.test(65));
  // The release of the quick press, asked for by that frame, reaches every viewer too.
  window.calls.clear();
  EXPECT_TRUE(pass());
  EXPECT_EQ(first.frames, 2);
  EXPECT_EQ(second.frames, 2);
  EXPECT_FALSE(loop.presented.held.test(65));
  EXPECT_TRUE(sameCalls(second.recorder.calls, window.calls));
}

// Each keeps its own rule for a frame that shows nothing new: the window skips it, a viewer
// is handed it and decides for itself; a viewer that owes its frame has it asked for again.
TEST_F(ViewerFixture, TheWindowSkipsAnUnchangedFrameWhileViewersKeepTheirOwnRule) {
  EXPECT_EQ(windowPresentsForOneRequest(), 1u);
  EXPECT_EQ(windowPresentsForOneRequest(), 0u);
  EXPECT_EQ(first.frames, 2);
  second.owes = true;
  input.redrawRequested = true;
  EXPECT_TRUE(pass());
  EXPECT_TRUE(input.redrawRequested);  // owed to the second viewer
  second.owes = false;
  EXPECT_TRUE(pass());
  EXPECT_FALSE(input.redrawRequested);
  EXPECT_EQ(second.frames, 4);
  EXPECT_EQ(window.ofKind(DrawCall::Present).size(), 1u);
}

// Minimised, hidden or with its device in repair the window draws nothing, and the viewers
// still get each frame; restored, the window draws what they were last handed.
TEST_F(ViewerFixture, AViewerGetsFramesWhileTheWindowCannotDraw) {
  for (bool askAgain : {false, true}) {
    SCOPED_TRACE(askAgain ? "the window asks again" : "minimised");
    ViewerRig f;
    f.environment.canDraw = false;
    f.environment.askAgain = askAgain;
    addPressedCode(f.input, 65);
    f.input.redrawRequested = true;
    EXPECT_TRUE(f.pass());
    EXPECT_EQ(f.first.frames, 1);
    EXPECT_EQ(f.second.frames, 1);
    EXPECT_TRUE(f.window.calls.empty());
    EXPECT_EQ(f.input.redrawRequested.load(), askAgain);
    EXPECT_TRUE(f.first.last.held.test(65));
    EXPECT_FALSE(f.first.recorder.ofKind(DrawCall::Present).empty());
    f.environment.canDraw = true;
    f.input.redrawRequested = true;
    EXPECT_TRUE(f.pass());
    EXPECT_TRUE(sameCalls(f.first.recorder.calls, f.window.calls));
  }
}

TEST(RenderPacing, APassWaitsForInputUntilItsTimeIsUp) {
  struct Case {
    int32_t start, now, rest;
  };
  const Case cases[] = {
      {1000, 1000, 33}, {1000, 1010, 23}, {1000, 1032, 1}, {1000, 1033, 0}, {1000, 1200, 0},
      {1000, 990, 33},  // a clock that went back waits one whole pass
      {INT32_MAX - 5, INT32_MIN + 4, 23},  // across the wrap of the clock: 10 ms in
  };
  for (const Case& c : cases) EXPECT_EQ(restOfPassMs(c.start, c.now), c.rest) << c.start << " " << c.now;
}

TEST(RenderPacing, AWakeIsHeldBackOnlyRightAfterAFrame) {
  EXPECT_EQ(holdAfterWakeMs(false, 0, 5), 0);      // no frame yet: at once
  EXPECT_EQ(holdAfterWakeMs(true, 1000, 1005), 28);  // 5 ms after a frame's pass began
  EXPECT_EQ(holdAfterWakeMs(true, 1000, 1033), 0);   // a quiet pass went by: at once
  EXPECT_EQ(holdAfterWakeMs(true, 1000, 5000), 0);
}

TEST(RenderPacing, HooksWakeTheRendererWhenTheyChangeWhatIsShown) {
  static int wakes = 0;
  static void* wokenWith = nullptr;
  wakes = 0;
  InputState input;
  int marker = 0;
  requestFrame(input);  // nothing installed yet: just the request
  EXPECT_TRUE(input.redrawRequested);
  input.wakeContext = &marker;
  input.wakeRenderer = [](void* context) {
    ++wakes;
    wokenWith = context;
  };
  requestFrame(input, FrameRequest::Repaint);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(wokenWith, &marker);
  EXPECT_TRUE(input.repaintRequested);

  // Through the input records: presses, releases, buttons, wheel notches and movement
  // samples wake; movement between samples does not.
  input.firstFrameDrawn = true;
  InputSettings settings;
  applyInputRecord(input, settings, keyRecord(InputAction::Down, 65), 0);
  applyInputRecord(input, settings, keyRecord(InputAction::Up, 65), 0);
  applyInputRecord(input, settings, mouseRecord(InputAction::Down, MouseLeft), 0);
  applyInputRecord(input, settings, mouseRecord(InputAction::Notch, WheelUp), 0);
  EXPECT_EQ(wakes, 5);
  applyInputRecord(input, settings, motionRecord(10, 10, 100), 0);  // the first only stores the position
  applyInputRecord(input, settings, motionRecord(20, 10, 110), 0);  // 10 ms later: no sample
  EXPECT_EQ(wakes, 5);
  applyInputRecord(input, settings, motionRecord(30, 10, 140), 0);  // a sample
  EXPECT_EQ(wakes, 6);
  // What the render thread asks of itself is drawn at its next pass, without a wake.
  requestFrame(input, FrameRequest::AtNextPass);
  EXPECT_EQ(wakes, 6);
  EXPECT_TRUE(input.redrawRequested);
}

// Input wakes the thread, so each sample gets a pass of its own and the pass after comes
// before the next sample: zeros pushed there would halve the speed of a moving mouse.
TEST_F(LoopFixture, AMovingMouseIsNotWateredDownByZeroSamples) {
  layout.hasMouseElements = true;
  input.firstFrameDrawn = true;
  const InputSettings settings = readInputSettings(store);
  uint32_t time = 1000;
  applyInputRecord(input, settings, motionRecord(0, 0, time), 0);
  for (int i = 1; i <= 12; ++i) {
    time += 40;  // a sample every 40 ms of event time, 1 px/ms to the right
    applyInputRecord(input, settings, motionRecord(40 * i, 0, time), 0);
    pass();  // woken by the sample: draws it
    pass();  // 33 ms later, before the next sample
  }
  EXPECT_DOUBLE_EQ(mean(input.speedX), 1.0);
  // Once the samples stop, the indicator still sinks to rest within a few passes.
  for (int i = 0; i < 14; ++i) pass();
  EXPECT_EQ(mean(input.speedX), 0.0);
}

namespace {

// Where in a pass the main thread asks for a repaint (a paint message, a restore, a new
// device): the frame that answers it must be begun after the request, presented and seen.
enum class AskPoint {
  BeforeStateIsTaken,   // while the pass reads the window, before the input snapshot
  WhileComposing,       // between two shapes of the frame
  WhilePresenting,      // inside the present
  AfterUnseenPresent,   // right after a present the screen did not take
  AfterSeenPresent,     // right after a present that reached the screen
  BetweenPasses,        // before the pass that takes the request
};

struct RepaintRig : ChangeRig {
  AskPoint point;
  bool armed = false;  // ask at the next chance
  bool asked = false;
  bool frameBegunAfterAsk = false;
  int answers = 0;  // frames begun after the request, presented and seen
  int hiddenPasses = 0;    // passes still to find the window hidden (occluded)
  int unseenPresents = 0;  // presents still to be reported as not seen

  explicit RepaintRig(AskPoint at) : point(at) {
    platform.readEnvironment = [](void* self) {
      RepaintRig& r = rig(self);
      FrameEnvironment environment = r.environment;
      if (r.hiddenPasses > 0) {
        --r.hiddenPasses;
        environment.canDraw = false;
        environment.askAgain = true;
      }
      r.askAt(AskPoint::BeforeStateIsTaken);
      return environment;
    };
    platform.canvas.beginFrame = [](void* self, uint32_t) { rig(self).frameBegunAfterAsk = rig(self).asked; };
    platform.canvas.drawVertices = [](void* self, PrimitiveKind, const ScreenVertex*, int, int) {
      rig(self).askAt(AskPoint::WhileComposing);
    };
    platform.canvas.present = [](void* self) {
      ++rig(self).framesDrawn;
      rig(self).askAt(AskPoint::WhilePresenting);
    };
    platform.frameWasSeen = [](void* self) {
      RepaintRig& r = rig(self);
      bool seen = !r.askAt(AskPoint::AfterUnseenPresent);
      if (r.unseenPresents > 0) {
        --r.unseenPresents;
        seen = false;
      }
      r.askAt(AskPoint::AfterSeenPresent);
      if (seen && r.frameBegunAfterAsk) ++r.answers;
      return seen;
    };
  }
  static RepaintRig& rig(void* self) { return static_cast<RepaintRig&>(*static_cast<LoopRig*>(self)); }
  bool askAt(AskPoint at) {
    if (!armed || asked || point != at) return false;
    asked = true;
    requestFrame(input, FrameRequest::Repaint);
    return true;
  }
};

}  // namespace

TEST(RepaintRequests, ARepaintAskedAtAnyPointOfAFrameGetsAFrameBegunAfterIt) {
  struct Case {
    const char* what;
    AskPoint point;
    bool frameShowsAChange;  // the frame in progress shows something new, so it is drawn
    int hiddenPasses = 0;
    int unseenPresents = 0;
  };
  const Case cases[] = {
      {"before the state is taken, of a frame that shows nothing new", AskPoint::BeforeStateIsTaken, false},
      {"before the state is taken, of a frame that shows a change", AskPoint::BeforeStateIsTaken, true},
      {"while the frame is composed", AskPoint::WhileComposing, true},
      {"while the frame is presented", AskPoint::WhilePresenting, true},
      {"after a present that was not seen", AskPoint::AfterUnseenPresent, true},
      {"after a present that was seen", AskPoint::AfterSeenPresent, true},
      {"before passes that find the window hidden", AskPoint::BetweenPasses, true, 3, 0},
      {"before frames that the screen does not take", AskPoint::BetweenPasses, false, 0, 2},
  };
  for (const Case& c : cases) {
    RepaintRig f(c.point);
    ASSERT_EQ(f.presentsForOneRequest(), 1) << c.what;  // the picture as it stood
    f.armed = true;
    if (c.frameShowsAChange) setInt(f.store, L"backR", 200);  // as from the settings dialog
    f.input.redrawRequested = true;
    f.hiddenPasses = c.hiddenPasses;
    f.unseenPresents = c.unseenPresents;
    f.askAt(AskPoint::BetweenPasses);
    for (int i = 0; i < 6; ++i) f.pass();
    EXPECT_TRUE(f.asked) << c.what;
    // A request made before the state was taken may be answered twice: by the frame in
    // progress and by the next, since the pass cannot tell which came first.
    EXPECT_GE(f.answers, 1) << c.what;
    // Then the window rests: nothing more is presented while nothing changes, the idle
    // clean-ups included.
    const int presented = f.framesDrawn;
    for (int i = 0; i < 40; ++i) f.pass();
    EXPECT_EQ(f.framesDrawn, presented) << c.what;
    EXPECT_FALSE(f.input.repaintRequested) << c.what;
  }
}
