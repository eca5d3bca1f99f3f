// What the frame shows of the pause and the counters, and when the render pass presents
// a frame for a number that changes on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codes/counter_label.h"
#include "config/config_store.h"
#include "app/press_counts_stats.h"
#include "config/stats_file.h"
#include "input/input_state.h"
#include "input/press_counts.h"
#include "layout/keyboard_layout.h"
#include "platform/input_lock.h"
#include "recording_canvas.h"
#include "render/badges.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/render_loop.h"

namespace {

KeyDefinition makeKey(uint16_t code, float x, float y, float w, float h, const wchar_t* label) {
  KeyDefinition key;
  key.keyCode = code;
  key.x = x, key.y = y, key.width = w, key.height = h;
  key.label = label;
  key.shiftedLabel = label;
  return key;
}

constexpr uint32_t looseFace = 0xFF646464, heldFace = 0xFFFFFFFF;

struct PrivacyFrame : ::testing::Test {
  ConfigStore store;
  KeyboardLayout layout;
  std::unique_ptr<InputState> owned = std::make_unique<InputState>();
  InputState& input = *owned;
  RecordingCanvas recorder;

  PrivacyFrame() {
    initInputLock();
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
  }
  ~PrivacyFrame() override { deleteInputLock(); }
  void compose() {
    recorder.calls.clear();
    drawInputFrame(recorder.canvas(), layout, store, input, false);
  }
  std::vector<DrawCall> labels() const { return recorder.ofKind(DrawCall::Label); }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (const DrawCall& call : labels()) out.push_back(call.text);
    return out;
  }
  // The colour of the face whose first vertex is at (x, y).
  uint32_t faceAt(float x, float y) const {
    for (const DrawCall& call : recorder.ofKind(DrawCall::Vertices))
      for (size_t v = 0; v + 6 <= call.vertices.size(); v += 6)
        if (call.vertices[v].x == x && call.vertices[v].y == y) return call.vertices[v].color;
    return 0;
  }
};

}  // namespace

TEST(CounterLabel, TheNumberTakesThePlaceOfEachHashOrFollowsTheLabel) {
  struct Case {
    const wchar_t* label;
    const wchar_t* shown;
  } cases[] = {
      {L"KPS #", L"KPS 12"}, {L"#", L"12"}, {L"# kps", L"12 kps"}, {L"#/#", L"12/12"},
      {L"Total", L"Total 12"}, {L"", L"12"},
  };
  for (const Case& c : cases) EXPECT_EQ(counterLabel(c.label, L"12"), c.shown) << c.label;
}

TEST_F(PrivacyFrame, CounterKeysShowTheirNumbersAndNeverLight) {
  layout.keys = {makeKey(PressesPerSecond, 0, 0, 100, 30, L"KPS #"), makeKey(TotalPresses, 0, 40, 100, 30, L"Total"),
                 makeKey(PeakPerSecond, 0, 80, 100, 30, L"#"), makeKey(65, 0, 120, 30, 30, L"A")};
  compose();
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"KPS 0", L"Total 0", L"0", L"A"}));
  for (int32_t t : {0, 0, 0}) countPress(input.counts, 65, t);
  StatsCounts stored;
  stored.total = 41;
  stored.peak = 9;
  loadPressCounts(input.counts, stored);
  countPress(input.counts, 65, 0);
  countPress(input.counts, 66, 0);
  // A counter code in the held list (no source puts it there) still does not light.
  addPressedCode(input, PressesPerSecond);
  compose();
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"KPS 2", L"Total 43", L"9", L"A"}));
  EXPECT_EQ(faceAt(0, 0), looseFace);
}

TEST_F(PrivacyFrame, KeyCountsPutTheNumberInTheLowerThirdAndTheLabelAbove) {
  layout.keys = {makeKey(65, 10, 10, 60, 90, L"A"), makeKey(MouseLeft, 80, 10, 60, 90, L"L"),
                 makeKey(WheelUp, 150, 10, 60, 90, L"W"), makeKey(PressesPerSecond, 220, 10, 60, 90, L"#")};
  countPress(input.counts, 65, 0);
  countPress(input.counts, 65, 0);
  countPress(input.counts, MouseLeft, 0);
  compose();
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"A", L"L", L"W", L"3"}));  // off: as before
  EXPECT_EQ(labels()[0].rect.bottom, 100);

  setInt(store, L"keyCounts", 1);
  compose();
  // Keys and buttons get their count; the wheel and the counter key do not.
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"2", L"A", L"1", L"L", L"W", L"3"}));
  const std::vector<DrawCall> drawn = labels();
  // A pixel clear of the key's edges and of the label.
  EXPECT_EQ(drawn[0].rect.top, 70);  // 10 + 90 * 2 / 3
  EXPECT_EQ(drawn[0].rect.bottom, 99);
  EXPECT_EQ(drawn[0].rect.left, 11);
  EXPECT_EQ(drawn[0].rect.right, 69);
  EXPECT_TRUE(drawn[0].smallFont);
  EXPECT_EQ(drawn[1].rect.top, 10);
  EXPECT_EQ(drawn[1].rect.bottom, 69);
  EXPECT_FALSE(drawn[1].smallFont);
  EXPECT_EQ(drawn[4].rect.bottom, 100);  // the wheel key keeps its whole face
}

// A count too wide for its key is shortened, never drawn smaller: the small font's digits
// are 0.556 em, its default size of 20 an em of about 17.4 px.
TEST_F(PrivacyFrame, ACountThatDoesNotFitItsKeyIsShortened) {
  struct Case {
    float width;
    uint32_t presses;
    const wchar_t* shown;
  } cases[] = {
      {46, 1234, L"1234"},   {46, 12345, L"12.3k"}, {46, 99999, L"99.9k"}, {46, 123456, L"123k"},
      {46, 1234567, L"1.23M"}, {46, 4294967295u, L"4.29G"}, {100, 12345, L"12345"}, {100, 1234567, L"1234567"},
      {20, 12345, L"12.3k"},  // no room even so: the shortest form, still not a third size
  };
  setInt(store, L"keyCounts", 1);
  for (const Case& c : cases) {
    layout.keys = {makeKey(65, 0, 0, c.width, 46, L"A")};
    const std::unique_ptr<InputState> counted = std::make_unique<InputState>();
    StatsCounts stored;
    stored.keys.push_back({65, c.presses});
    loadPressCounts(counted->counts, stored);
    recorder.calls.clear();
    drawInputFrame(recorder.canvas(), layout, store, *counted, false);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0], c.shown) << c.presses << " in " << c.width;
    EXPECT_TRUE(labels()[0].smallFont);
  }
}

TEST(BadgePlace, ABadgeGoesWhereItMeetsNoKeyAndTwoBadgesNeverMeet) {
  auto key = [](float x, float y, float w, float h) { return makeKey(65, x, y, w, h, L"K"); };
  struct Case {
    const char* name;
    int32_t width, height;
    std::vector<KeyDefinition> keys;
    LabelRect paused;
  } cases[] = {
      {"the top-left corner while it is free", 300, 100, {key(110, 40, 60, 60)}, {2, 2, 82, 28}},
      {"past a key in the top-left corner", 300, 100, {key(11, 11, 46, 46)}, {59, 2, 139, 28}},
      {"below a top row that leaves no room", 300, 100, {key(0, 0, 300, 40)}, {2, 42, 82, 68}},
      {"no room at all: the top-left corner", 80, 40, {key(0, 0, 80, 40)}, {2, 2, 82, 28}},
  };
  for (const Case& c : cases) {
    KeyboardLayout layout;
    layout.width = c.width;
    layout.height = c.height;
    layout.keys = c.keys;
    const BadgePlaces places = placeBadges(layout, 20, true, true);
    EXPECT_EQ(places.paused.left, c.paused.left) << c.name;
    EXPECT_EQ(places.paused.top, c.paused.top) << c.name;
    EXPECT_EQ(places.paused.right, c.paused.right) << c.name;
    EXPECT_EQ(places.paused.bottom, c.paused.bottom) << c.name;
    const LabelRect& a = places.paused;
    const LabelRect& b = places.noController;
    EXPECT_GT(b.right - b.left, 0) << c.name;
    EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        << c.name << ": the badges meet";
  }
}

TEST_F(PrivacyFrame, PausedEveryKeyIsLooseAndASmallPausedBadgeIsDrawnLast) {
  layout.width = 300;
  layout.height = 100;
  layout.keys = {makeKey(65, 10, 10, 60, 60, L"A"), makeKey(66, 80, 10, 60, 60, L"B")};
  addPressedCode(input, 65);
  compose();
  EXPECT_EQ(faceAt(10, 10), heldFace);
  EXPECT_EQ(texts(), (std::vector<std::wstring>{L"A", L"B"}));

  input.pause.manual = true;
  addPressedCode(input, 66);  // however it got there
  compose();
  EXPECT_EQ(faceAt(10, 10), looseFace);
  EXPECT_EQ(faceAt(80, 10), looseFace);
  ASSERT_EQ(texts(), (std::vector<std::wstring>{L"A", L"B", L"Paused"}));
  const DrawCall badge = labels().back();
  EXPECT_TRUE(badge.smallFont);
  // Clear of A, which takes the top-left corner, and in a look of its own, not a held key's.
  EXPECT_EQ(badge.rect.left, 80 + 60 + 2);  // just past B
  EXPECT_EQ(badge.rect.top, 2);
  EXPECT_EQ(badge.rect.right - badge.rect.left, 20 * 4);  // the small font's default size of 20
  EXPECT_EQ(badge.color, badgeTextColor);
  EXPECT_EQ(faceAt(static_cast<float>(badge.rect.left), 2), badgeFaceColor);
  // The badge comes after every key's face and label, so nothing covers it.
  EXPECT_EQ(recorder.calls.back().kind, DrawCall::Present);

  setInt(store, L"fontSizeSmall", -30);  // a character height: the badge follows its size
  compose();
  EXPECT_EQ(labels().back().rect.right - labels().back().rect.left, 30 * 4);
  EXPECT_EQ(labels().back().rect.bottom - labels().back().rect.top, 39);
}

namespace {

struct CountingLoop : PrivacyFrame {
  RenderLoopState loop;
  RenderPlatform platform;
  int presented = 0;
  std::vector<std::wstring> lastTexts;

  CountingLoop() {
    platform.context = this;
    platform.canvas.target = this;
    platform.canvas.beginFrame = [](void* self, uint32_t) { static_cast<CountingLoop*>(self)->lastTexts.clear(); };
    platform.canvas.drawVertices = [](void*, PrimitiveKind, const ScreenVertex*, int, int) {};
    platform.canvas.drawLabel = [](void* self, const std::wstring& text, const LabelRect&, bool, uint32_t) {
      static_cast<CountingLoop*>(self)->lastTexts.push_back(text);
    };
    platform.canvas.present = [](void* self) { ++static_cast<CountingLoop*>(self)->presented; };
    platform.readEnvironment = [](void*) {
      FrameEnvironment environment;
      environment.clientWidth = 300;
      environment.clientHeight = 100;
      return environment;
    };
    platform.keyIsDown = [](int32_t) { return false; };
  }
  void passesUntil(int32_t fromMs, int32_t toMs) {
    for (int32_t t = fromMs; t <= toMs; t += renderPassPauseMs) runRenderPass(loop, input, store, layout, t, platform);
  }
};

}  // namespace

TEST_F(CountingLoop, TheKeysPerSecondNumberFallsOnItsOwnWithOneFrameEach) {
  layout.keys = {makeKey(PressesPerSecond, 0, 0, 100, 30, L"#")};
  input.redrawRequested = true;
  passesUntil(0, 0);
  ASSERT_EQ(presented, 1);
  countPress(input.counts, 65, 100);
  countPress(input.counts, 65, 400);
  requestFrame(input);
  passesUntil(110, 110);
  EXPECT_EQ(lastTexts, (std::vector<std::wstring>{L"2"}));
  // One frame when the first press leaves the second, one when the last does, nothing else.
  passesUntil(143, 1133);  // the pass at 1100 sees it and asks; the next one draws
  EXPECT_EQ(presented, 3);
  EXPECT_EQ(lastTexts, (std::vector<std::wstring>{L"1"}));
  passesUntil(1166, 1500);
  EXPECT_EQ(presented, 4);
  EXPECT_EQ(lastTexts, (std::vector<std::wstring>{L"0"}));
  passesUntil(1533, 5000);
  EXPECT_EQ(presented, 4);
}

TEST_F(CountingLoop, ALayoutWithoutCountersIgnoresTheCounts) {
  layout.keys = {makeKey(65, 0, 0, 30, 30, L"A")};
  input.redrawRequested = true;
  passesUntil(0, 0);
  countPress(input.counts, 65, 10);
  requestFrame(input);
  passesUntil(33, 5000);
  EXPECT_EQ(presented, 1);  // the press changed nothing shown
}

TEST_F(CountingLoop, ALayoutWithoutTheKeysPerSecondKeyPresentsNothingWhileIdle) {
  layout.keys = {makeKey(65, 0, 0, 30, 30, L"A"), makeKey(TotalPresses, 40, 0, 100, 30, L"#")};
  input.redrawRequested = true;
  passesUntil(0, 0);
  countPress(input.counts, 65, 10);  // the total does not fall by itself
  requestFrame(input);
  passesUntil(33, 33);
  EXPECT_EQ(presented, 2);
  passesUntil(66, 5000);
  EXPECT_EQ(presented, 2);
}
