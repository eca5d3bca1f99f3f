// Drawing in software only where a frame changed: the rasteriser's clip leaves every pixel
// inside as the whole drawing makes it and none outside touched, and frames drawn into two
// swapped pictures that keep their last frame come out pixel for pixel as frames drawn
// whole, over a run of presses, releases, Shift, the pause, outlines and the indicator.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "config/config_store.h"
#include "config/live_settings.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "render/frame.h"
#include "render/frame_capture.h"
#include "render/software_canvas.h"
#include "render/software_raster.h"
#include "platform/files.h"

namespace {

struct Picture {
  int32_t width, height;
  std::vector<uint32_t> bits;
  Picture(int32_t w, int32_t h, uint32_t fill = 0xFF000000u) : width(w), height(h), bits(size_t(w) * h, fill) {}
  PixelTarget target() { return PixelTarget{bits.data(), width, height, width * 4}; }
};

// What one run of the rasteriser draws: triangles of one colour and blended, strips, line
// strips (some level or upright through pixel centres and edges, some either way round),
// one-colour rectangles as two triangles, and coverage masks, partly off the target too.
struct Drawing {
  std::vector<std::pair<PrimitiveKind, std::vector<ScreenVertex>>> shapes;
  struct Mask {
    int32_t left, top, width, height;
    std::vector<uint8_t> alpha;
    uint32_t color;
  };
  std::vector<Mask> masks;
};

Drawing randomDrawing(std::mt19937& random, int32_t width, int32_t height) {
  std::uniform_real_distribution<float> x(-6.0f, width + 6.0f), y(-6.0f, height + 6.0f);
  std::uniform_int_distribution<uint32_t> color(0, 0xFFFFFF);
  std::uniform_int_distribution<int> half(-8, 2 * width + 8);  // positions on the half-pixel grid
  auto vertex = [&](float vx, float vy) { return screenVertex(vx, vy, 0xFF000000u | color(random)); };
  Drawing d;
  for (int i = 0; i < 12; ++i) {
    std::vector<ScreenVertex> v;
    for (int k = 0; k < 6; ++k) v.push_back(vertex(x(random), y(random)));
    d.shapes.push_back({i % 3 ? PrimitiveKind::TriangleList : PrimitiveKind::TriangleStrip, v});
  }
  for (int i = 0; i < 12; ++i) {
    const float l = half(random) / 2.0f, t = half(random) / 2.0f;
    const float r = l + half(random) / 4.0f + 1, b = t + half(random) / 6.0f + 1;
    const uint32_t c = 0xFF000000u | color(random);
    d.shapes.push_back({PrimitiveKind::TriangleList,
                        {screenVertex(l, t, c), screenVertex(r, t, c), screenVertex(r, b, c), screenVertex(r, b, c),
                         screenVertex(l, b, c), screenVertex(l, t, c)}});
    // The rectangle's outline as a key's, and a free line through it.
    d.shapes.push_back({PrimitiveKind::LineStrip,
                        {screenVertex(l, t, c), screenVertex(r, t, c), screenVertex(r, b, c), screenVertex(l, b, c),
                         screenVertex(l, t, c)}});
    d.shapes.push_back({PrimitiveKind::LineStrip, {vertex(x(random), y(random)), vertex(x(random), y(random))}});
  }
  std::uniform_int_distribution<int32_t> place(-10, width), size(1, 24);
  std::uniform_int_distribution<int> alpha(0, 3);
  for (int i = 0; i < 8; ++i) {
    Drawing::Mask m{place(random), place(random) * height / width, size(random), size(random), {}, color(random)};
    for (int32_t k = 0; k < m.width * m.height; ++k) {
      const int kind = alpha(random);
      m.alpha.push_back(kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(random() & 0xFF));
    }
    d.masks.push_back(std::move(m));
  }
  return d;
}

void draw(const PixelTarget& target, const Drawing& d) {
  for (const auto& shape : d.shapes) {
    const int count = static_cast<int>(shape.second.size());
    const int primitives = shape.first == PrimitiveKind::TriangleList    ? count / 3
                           : shape.first == PrimitiveKind::TriangleStrip ? count - 2
                                                                         : count - 1;
    drawPrimitives(target, shape.first, shape.second.data(), count, primitives);
  }
  for (const Drawing::Mask& m : d.masks)
    blendCoverage(target, m.left, m.top, m.alpha.data(), m.width, m.height, m.width, m.color);
}

TEST(SoftwareRedraw, DrawnWithAClipEachPixelInsideComesOutAsWithoutItAndNoneOutsideIsTouched) {
  std::mt19937 random(20270101);
  const int32_t width = 61, height = 37;
  std::uniform_int_distribution<int32_t> cx(-5, width + 5), cy(-5, height + 5);
  for (int round = 0; round < 40; ++round) {
    const Drawing d = randomDrawing(random, width, height);
    // Masks blend with what lies under them, so both start from the same picture.
    Picture start(width, height);
    for (uint32_t& p : start.bits) p = 0xFF000000u | (random() & 0xFFFFFF);
    Picture whole = start;
    draw(whole.target(), d);
    for (int clip = 0; clip < 6; ++clip) {
      int32_t l = cx(random), r = cx(random), t = cy(random), b = cy(random);
      if (l > r) std::swap(l, r);
      if (t > b) std::swap(t, b);
      Picture part = start;
      PixelTarget clipped = part.target();
      clipped.clipLeft = l, clipped.clipTop = t, clipped.clipRight = r, clipped.clipBottom = b;
      draw(clipped, d);
      int wrong = 0;
      for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) {
          const bool inside = px >= l && px < r && py >= t && py < b;
          const size_t i = size_t(py) * width + px;
          if (part.bits[i] != (inside ? whole.bits[i] : start.bits[i])) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "round " << round << ", clip " << l << "," << t << " - " << r << "," << b;
    }
  }
}

// Coverage that differs from text to text: a label drawn in the wrong place, or left over
// from the frame before, shows.
bool patternCoverage(void*, const GlyphKey& key, std::vector<uint8_t>& coverage) {
  coverage.assign(static_cast<size_t>(key.width) * key.height, 0);
  uint32_t seed = 2166136261u;
  for (wchar_t c : key.text) seed = (seed ^ static_cast<uint32_t>(c)) * 16777619u;
  for (int32_t y = key.height / 4; y < key.height * 3 / 4; ++y)
    for (int32_t x = key.width / 4; x < key.width * 3 / 4; ++x)
      coverage[size_t(y) * key.width + x] = static_cast<uint8_t>((seed >> ((x + y) % 24)) * (x + 1));
  return true;
}

struct Frames : ::testing::Test {
  std::unique_ptr<KeyboardLayout> layout;
  LayoutDrawing drawing;
  ConfigStore store;
  std::unique_ptr<InputState> input;
  int32_t width = 0, height = 0;

  void use(const std::wstring& name) {
    layout = parseLayoutFile(L"" KEYVISTA_LAYOUTS_DIR + name, true);
    ASSERT_TRUE(layout);
    drawing = prepareLayoutDrawing(*layout);
    loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
    input = std::make_unique<InputState>();
    width = layout->width, height = layout->height;
  }
  void SetUp() override { use(L"us_intl.kb"); }

  FrameState frame() {
    return captureFrameState(drawing, heldNow(*input), *input, readLiveSettings(store), {}, {false, width, height});
  }

  // The frame drawn whole into a picture of its own.
  Picture drawnWhole(const FrameState& state) {
    Picture p(width, height, 0xFF123456u);
    SoftwareCanvas whole;
    whole.pixels = p.target();
    whole.rasterise = patternCoverage;
    EXPECT_TRUE(composeFrame(softwareCanvas(whole), drawing, state));
    return p;
  }
};

bool within(const PixelAreas& areas, int32_t x, int32_t y) {
  for (int k = 0; k < areas.count; ++k) {
    const PixelBounds& b = areas.parts[k];
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
  }
  return false;
}

int64_t areaOf(const PixelAreas& areas) {
  int64_t sum = 0;
  for (int k = 0; k < areas.count; ++k)
    sum += int64_t(areas.parts[k].right - areas.parts[k].left) * (areas.parts[k].bottom - areas.parts[k].top);
  return sum;
}

int differing(const Picture& a, const Picture& b) {
  int count = 0;
  for (size_t i = 0; i < a.bits.size(); ++i) count += a.bits[i] != b.bits[i];
  return count;
}

// Every shipped layout (keys that overlap, the pad, the mouse, wheel counts), with keys of
// its own pressed and released at random, Shift among them, and now and then outlines
// turned on or off, the pause, the indicator moving or the held colour changing.
TEST_F(Frames, TwoSwappedPicturesDrawnOnlyWhereFramesDifferEndAsFramesDrawnWhole) {
  std::vector<std::wstring> names;
  visitDirectory(L"" KEYVISTA_LAYOUTS_DIR, [&](const std::wstring& name) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, L".kb") == 0) names.push_back(name);
    return false;
  });
  ASSERT_GE(names.size(), 10u);
  std::mt19937 random(7);
  for (const std::wstring& name : names) {
    use(name);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    Picture pictures[2] = {Picture(width, height), Picture(width, height)};
    SoftwareCanvas kept;
    kept.rasterise = patternCoverage;
    kept.redrawOnlyChanges = true;
    for (int n = 0; n < 40; ++n) {
      const int32_t code = n % 9 == 3 ? 0xA0 : layout->keys[random() % layout->keys.size()].keyCode;
      if (random() % 2)
        addPressedCode(*input, code);
      else
        removePressedCode(*input, code);
      if (n % 17 == 5) setInt(store, L"outline", n % 2);
      if (n % 19 == 7) setInt(store, L"scrollCounter", 1);
      FrameState state = frame();
      if (n % 23 == 9) state.paused = true;
      if (n % 13 == 4) state.speedX = 0.5 * (n % 5), state.speedY = -0.25 * (n % 3);
      if (n % 11 == 6) state.colors.heldFace ^= 0x00010101u;
      Picture& target = pictures[n % 2];
      kept.pixels = target.target();
      ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, state));
      ASSERT_EQ(differing(target, drawnWhole(state)), 0) << "frame " << n;
      // What can differ from the frame shown before holds every pixel that does.
      if (n == 0) continue;
      const Picture& shownBefore = pictures[(n + 1) % 2];
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
          if (shownBefore.bits[size_t(y) * width + x] != target.bits[size_t(y) * width + x])
            ASSERT_TRUE(within(kept.changed, x, y)) << "frame " << n << " at " << x << "," << y;
    }
  }
}

// Typing letters: each frame draws around the keys pressed and released since the frame
// its picture holds, a small part of the picture.
TEST_F(Frames, TypingLettersDrawsLittleOfThePicture) {
  Picture pictures[2] = {Picture(width, height), Picture(width, height)};
  SoftwareCanvas kept;
  kept.rasterise = patternCoverage;
  kept.redrawOnlyChanges = true;
  const char* typed = "the quick brown fox jumps over the lazy dog";
  int64_t drawn = 0;
  int frames = 0;
  for (int n = 0; typed[n]; ++n) {
    const int32_t code = typed[n] == ' ' ? 0x20 : typed[n] - 'a' + 'A';
    for (bool down : {true, false}) {
      if (down)
        addPressedCode(*input, code);
      else
        removePressedCode(*input, code);
      kept.pixels = pictures[frames % 2].target();
      ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, frame()));
      if (++frames > 2) drawn += areaOf(kept.redrawn);  // the first into each is whole
    }
  }
  EXPECT_LT(drawn, int64_t(frames - 2) * width * height / 50);
}

TEST_F(Frames, AKeyPressDrawsAroundTheKeyAndTheSameFrameDrawsNothing) {
  Picture picture(width, height);
  SoftwareCanvas kept;
  kept.rasterise = patternCoverage;
  kept.redrawOnlyChanges = true;
  kept.pixels = picture.target();
  ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, frame()));
  EXPECT_EQ(areaOf(kept.redrawn), int64_t(width) * height);  // the first frame is drawn whole
  ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, frame()));
  EXPECT_EQ(kept.redrawn.count, 0);
  addPressedCode(*input, 65);
  const FrameState pressed = frame();
  ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, pressed));
  const KeyDefinition* a = nullptr;
  for (const KeyDefinition& key : layout->keys)
    if (key.keyCode == 65) a = &key;
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(kept.redrawn.count, 1);
  const PixelBounds& around = kept.redrawn.parts[0];
  EXPECT_LE(around.left, a->x);
  EXPECT_GE(around.right, a->x + a->width);
  EXPECT_LE(around.right - around.left, a->width + 8);
  EXPECT_LE(around.bottom - around.top, a->height + 8);
  EXPECT_EQ(differing(picture, drawnWhole(pressed)), 0);
  // Pixels written by anything else are drawn whole again once the canvas is told.
  std::fill(picture.bits.begin(), picture.bits.end(), 0xFFFF00FFu);
  forgetDrawnPictures(kept);
  ASSERT_TRUE(composeFrame(softwareCanvas(kept), drawing, pressed));
  EXPECT_EQ(differing(picture, drawnWhole(pressed)), 0);
}

}  // namespace
