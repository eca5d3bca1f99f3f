// The see-through background: the background is drawn exactly in the colour key, and no
// other colour a frame draws is the key, wherever it comes from.
#include <gtest/gtest.h>

#include "layout/keyboard_layout.h"
#include "recording_canvas.h"
#include "render/badges.h"
#include "render/frame.h"
#include "render/see_through_canvas.h"
#include "render/software_canvas.h"
#include "render/tap_glow.h"

namespace {

TEST(SeeThrough, AColourOnTheKeyMovesOneBlueStepAndNoOtherMoves) {
  struct Case {
    uint32_t color, key, drawn;
  };
  const Case cases[] = {
      {0xFF000064u, 0xFF000064u, 0xFF000065u},  // the default background
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFEu},  // blue at the top steps down
      {0xFF000000u, 0xFF000000u, 0xFF000001u},
      {0x80123456u, 0xFF123456u, 0x80123457u},  // only red, green and blue count; alpha kept
      {0xFF000065u, 0xFF000064u, 0xFF000065u},  // one step off already: as it is
      {0xFF010064u, 0xFF000064u, 0xFF010064u},
      {0xFF646464u, 0xFF000064u, 0xFF646464u},
  };
  for (const Case& c : cases) EXPECT_EQ(colorOffKey(c.color, c.key), c.drawn) << std::hex << c.color << " " << c.key;
}

KeyDefinition makeKey(uint16_t code, float x, float y, float w, float h, const wchar_t* label) {
  KeyDefinition key;
  key.keyCode = code;
  key.x = x, key.y = y, key.width = w, key.height = h;
  key.label = label;
  key.shiftedLabel = label;
  return key;
}

struct SeeThroughFrame : ::testing::Test {
  KeyboardLayout layout;
  FrameState state;
  RecordingCanvas recorder;

  SeeThroughFrame() {
    layout.width = 400, layout.height = 200;
    layout.keys = {makeKey(65, 10, 10, 40, 40, L"A"), makeKey(66, 60, 10, 40, 40, L"B"),
                   makeKey(67, 110, 10, 40, 40, L"C"), makeKey(1028, 160, 10, 60, 60, L"")};
    state.held.set(66);
    state.glow.fading.push_back(FadingCode{67, 128});
    state.speedX = 1.5, state.speedY = -0.5;  // the wedge and its dot show
    state.paused = true;                      // and the badge
    state.colors.smallFontSize = 20;
    state.colors.outlineLoose = state.colors.outlineHeld = true;
    state.indicator.sensitivity = 100;
  }

  // Every colour a key, label, outline, the indicator or a badge can have is `key`; the
  // fading key blends two colours a step either side of it, which lands on it too.
  void allOn(uint32_t key) {
    FrameSettings& c = state.colors;
    c.background = c.looseFace = c.heldFace = c.looseLabel = c.heldLabel = c.looseOutline = c.heldOutline = key;
    const int32_t channels[3] = {static_cast<int32_t>((key >> 16) & 0xFF), static_cast<int32_t>((key >> 8) & 0xFF),
                                 static_cast<int32_t>(key & 0xFF)};
    for (int i = 0; i < 3; ++i) state.indicator.restChannels[i] = state.indicator.fullSpeedChannels[i] = channels[i];
  }

  // The clear colour, and how many other colours drawn are the key.
  std::pair<uint32_t, int> drawnOnKey() {
    recorder.calls.clear();
    composeFrame(recorder.canvas(), prepareLayoutDrawing(layout), state);
    const uint32_t key = recorder.calls.at(0).color;
    int onKey = 0;
    for (const DrawCall& call : recorder.calls) {
      if (call.kind == DrawCall::Label && ((call.color ^ key) & 0xFFFFFF) == 0) ++onKey;
      for (const ScreenVertex& v : call.vertices) onKey += ((v.color ^ key) & 0xFFFFFF) == 0 ? 1 : 0;
    }
    return {key, onKey};
  }
};

TEST_F(SeeThroughFrame, NothingButTheBackgroundIsDrawnInTheKey) {
  for (uint32_t key : {0xFF000064u, 0xFFFFFFFFu, 0xFF000000u, badgeFaceColor, badgeTextColor}) {
    SCOPED_TRACE(key);
    allOn(key);
    state.colors.seeThrough = false;
    const auto [plainKey, plainOnKey] = drawnOnKey();
    EXPECT_EQ(plainKey, key);
    EXPECT_GT(plainOnKey, 20);  // faces, labels, outlines, ring, wedge (and a badge part)
    state.colors.seeThrough = true;
    const auto [keyedKey, keyedOnKey] = drawnOnKey();
    EXPECT_EQ(keyedKey, key);  // the background exactly in the key
    EXPECT_EQ(keyedOnKey, 0);
    // The fading key's blend of the two colours beside the key lands on it, and moves too.
    if ((key & 0xFF) == 0 || (key & 0xFF) == 0xFF) continue;
    state.colors.looseFace = key - 1;
    state.colors.heldFace = key + 1;
    ASSERT_EQ(blendColor(state.colors.looseFace, state.colors.heldFace, 128) & 0xFFFFFF, key & 0xFFFFFF);
    EXPECT_EQ(drawnOnKey().second, 0);
  }
}

// Colours off the key are drawn as asked: see-through changes nothing else of the frame.
TEST_F(SeeThroughFrame, AFrameWithoutTheKeysColoursIsDrawnTheSame) {
  state.colors.background = 0xFF000064u;
  state.colors.looseFace = 0xFF646464u, state.colors.heldFace = 0xFFFFFFFFu;
  state.colors.looseOutline = state.colors.heldOutline = 0xFF00FF00u;
  recorder.calls.clear();
  composeFrame(recorder.canvas(), prepareLayoutDrawing(layout), state);
  const std::vector<DrawCall> plain = recorder.calls;
  state.colors.seeThrough = true;
  recorder.calls.clear();
  composeFrame(recorder.canvas(), prepareLayoutDrawing(layout), state);
  ASSERT_EQ(recorder.calls.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(recorder.calls[i].kind, plain[i].kind) << i;
    EXPECT_EQ(recorder.calls[i].color, plain[i].color) << i;
    EXPECT_EQ(recorder.calls[i].text, plain[i].text) << i;
    ASSERT_EQ(recorder.calls[i].vertices.size(), plain[i].vertices.size()) << i;
    for (size_t v = 0; v < plain[i].vertices.size(); ++v) {
      EXPECT_EQ(recorder.calls[i].vertices[v].color, plain[i].vertices[v].color) << i;
      EXPECT_EQ(recorder.calls[i].vertices[v].x, plain[i].vertices[v].x) << i;
    }
  }
}

// Coverage of a half-covered pixel at (1, 1) of the label's rectangle and a full one at (2, 1).
bool edgeCoverage(void*, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  coverage[static_cast<size_t>(key.width) + 1] = 128;
  coverage[static_cast<size_t>(key.width) + 2] = 255;
  return true;
}

// Drawn in software: the background is the key and nothing else, and a label's soft edge
// blends with its face (moved off the key), not with the background.
TEST(SeeThrough, InSoftwareOnlyTheBackgroundIsTheKeyAndLabelEdgesBlendWithTheFace) {
  KeyboardLayout layout;
  layout.width = 10, layout.height = 6;
  layout.keys = {makeKey(65, 2, 1, 6, 4, L"A")};
  FrameState state;
  const uint32_t key = 0xFF000064u, label = 0xFF0000C8u;
  state.colors.background = state.colors.looseFace = key;
  state.colors.looseLabel = label;
  state.colors.seeThrough = true;
  std::vector<uint32_t> bits(10 * 6, 0);
  SoftwareCanvas software;
  software.pixels = PixelTarget{bits.data(), 10, 6, 10 * 4};
  software.rasterise = edgeCoverage;
  ASSERT_TRUE(composeFrame(softwareCanvas(software), prepareLayoutDrawing(layout), state));
  const uint32_t face = colorOffKey(key, key);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      const bool onFace = x >= 2 && x < 8 && y >= 1 && y < 5;
      const uint32_t pixel = bits[static_cast<size_t>(y) * 10 + x];
      if (!onFace) {
        EXPECT_EQ(pixel, key) << x << "," << y;
        continue;
      }
      EXPECT_NE(pixel & 0xFFFFFF, key & 0xFFFFFF) << x << "," << y;
      // The soft edge: 151 over the face's 101; over the background's 100 it would be 150.
      const uint32_t want = x == 3 && y == 2   ? 0xFF000000u | 151u
                            : x == 4 && y == 2 ? label
                                               : face;
      EXPECT_EQ(pixel, want) << x << "," << y;
    }
}

}  // namespace
