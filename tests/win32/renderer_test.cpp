// The Direct3D renderer on a real window: what it creates, and what its canvas puts on screen.
#include "render/renderer_d3d9.h"

#include <gtest/gtest.h>

#include "back_buffer.h"
#include "test_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/config_store.h"

namespace {

// A crash (say, DrawTextW on a font without glyphs) must fail the run, not leave it waiting
// on the debugger that Wine starts for unhandled exceptions.
LONG WINAPI exitOnCrash(EXCEPTION_POINTERS* info) {
  std::fprintf(stderr, "crash: exception 0x%08lx at %p\n", static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
               info->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}
const LPTOP_LEVEL_EXCEPTION_FILTER previousCrashFilter = SetUnhandledExceptionFilter(exitOnCrash);

constexpr int clientWidth = 200;
constexpr int clientHeight = 120;
constexpr uint32_t rgbMask = 0x00FFFFFF;

// A popup has no frame, so the client area is the whole window.
HWND createRendererWindow() {
  return createTestWindow(L"KeyvistaRendererTest", DefWindowProcW, WS_POPUP | WS_VISIBLE, 40, 40, clientWidth,
                          clientHeight);
}

void setFontSettings(ConfigStore& store) {
  setString(store, L"fontName", L"Arial");
  setInt(store, L"fontSize", 40);
  setInt(store, L"fontWidth", 0);
  setString(store, L"fontNameSmall", L"Arial");
  setInt(store, L"fontSizeSmall", 16);
  setInt(store, L"fontWidthSmall", 0);
}

// The back buffer as drawn so far, row by row, as 0xRRGGBB. Read before Present: under
// Wine the front buffer reads back black and a discarded back buffer reads as zeros.

// Whether the font can build a glyph texture, without which DrawTextW fails.
bool makesGlyph(ID3DXFont* font) {
  if (!font) return false;
  WORD glyph = 0;
  return GetGlyphIndicesW(font->GetDC(), L"W", 1, &glyph, 0) != GDI_ERROR &&
         SUCCEEDED(font->PreloadGlyphs(glyph, glyph));
}

// Five corners, as frame composition sends a filled rectangle or an outline.
std::vector<ScreenVertex> corners(float l, float t, float r, float b, uint32_t color, bool outline) {
  auto v = [color](float x, float y) { return ScreenVertex{x, y, 1.0f, 1.0f, color}; };
  if (outline) return {v(l, t), v(l, b), v(r, b), v(r, t), v(l, t)};
  return {v(l, t), v(r, t), v(r, b), v(l, b), v(l, t)};
}

int colorDistance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift < 24; shift += 8)
    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return sum;
}

// Text pixels inside a rectangle, and their bounds. Glyph edges are smoothed, so a pixel
// counts when it is nearer the text colour than the background.
struct Ink {
  int count = 0, left = clientWidth, top = clientHeight, right = -1, bottom = -1;
};

Ink inkIn(const std::vector<uint32_t>& pixels, const LabelRect& rect, uint32_t color, uint32_t background) {
  Ink ink;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      uint32_t p = pixels[y * clientWidth + x];
      if (colorDistance(p, color) >= colorDistance(p, background)) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

struct RendererTest : ::testing::Test {
  ConfigStore store;
  Renderer renderer;
  HWND window = nullptr;

  void SetUp() override {
    setFontSettings(store);
    window = createRendererWindow();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    releaseRenderer(renderer);
    if (window) DestroyWindow(window);
  }
};

TEST_F(RendererTest, CreatesDeviceBufferAndGlyphMakingFonts) {
  createRenderer(renderer, window, store);
  std::printf("renderer path: %s\n", renderer.extended ? "Direct3DCreate9Ex" : "Direct3DCreate9 (fallback)");
  RecordProperty("path", renderer.extended ? "Direct3DCreate9Ex" : "Direct3DCreate9");
  ASSERT_NE(renderer.d3d, nullptr);
  ASSERT_NE(renderer.device, nullptr);
  EXPECT_NE(renderer.vertexBuffer, nullptr);
  EXPECT_NE(renderer.largeFont, nullptr);
  EXPECT_NE(renderer.smallFont, nullptr);
  EXPECT_EQ(renderer.store, &store);

  // The back buffer takes the client size the window had at creation.
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_TRUE(SUCCEEDED(renderer.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)));
  D3DSURFACE_DESC desc;
  backBuffer->GetDesc(&desc);
  backBuffer->Release();
  EXPECT_EQ(desc.Width, static_cast<UINT>(clientWidth));
  EXPECT_EQ(desc.Height, static_cast<UINT>(clientHeight));

  EXPECT_TRUE(makesGlyph(renderer.largeFont));
  EXPECT_TRUE(makesGlyph(renderer.smallFont));
  if (renderer.largeFont) {
    D3DXFONT_DESCW font;
    renderer.largeFont->GetDescW(&font);
    EXPECT_EQ(font.Height, 40);
  }

  releaseRenderer(renderer);
  EXPECT_EQ(renderer.device, nullptr);
  EXPECT_EQ(renderer.d3d, nullptr);
  EXPECT_EQ(renderer.largeFont, nullptr);
}

TEST_F(RendererTest, CanvasPutsShapesAndLabelOnScreen) {
  createRenderer(renderer, window, store);
  ASSERT_NE(renderer.device, nullptr);
  ASSERT_NE(renderer.largeFont, nullptr);
  const uint32_t clear = 0xFF203040, fill = 0xFFE01010, line = 0xFF10E010, text = 0xFFFFFF00, stray = 0xFF0000FF;
  const LabelRect labelRect = {100, 60, 196, 116}, smallRect = {62, 74, 98, 118};

  Canvas canvas = rendererCanvas(renderer);
  canvas.beginFrame(canvas.target, clear);
  auto face = corners(20, 20, 90, 70, fill, false);
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, face.data(), 5, 3);
  auto edge = corners(110, 10, 190, 50, line, true);
  canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, edge.data(), 5, 4);
  canvas.drawLabel(canvas.target, L"W", labelRect, false, text);
  canvas.drawLabel(canvas.target, L"W", smallRect, true, text);
  canvas.drawLabel(canvas.target, L"", LabelRect{0, 0, clientWidth, clientHeight}, false, stray);
  // The labels are held back until flushed.
  if (canvas.flushLabels) canvas.flushLabels(canvas.target);
  // A list longer than the vertex buffer (a batch of many shapes) is drawn whole; one too
  // short for its count is left out.
  const uint32_t batched = 0xFF0000FF;
  std::vector<ScreenVertex> longList(maxShapeVertices + 3, ScreenVertex{0, 0, 1, 1, batched});
  for (size_t i = 0; i + 2 < longList.size(); i += 3) {
    longList[i] = {5, 80, 1, 1, batched};
    longList[i + 1] = {60, 80, 1, 1, batched};
    longList[i + 2] = {5, 115, 1, 1, batched};
  }
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleList, longList.data(), static_cast<int>(longList.size()),
                      static_cast<int>(longList.size() / 3));
  const ScreenVertex tooShort[3] = {{2, 2, 1, 1, stray}, {14, 2, 1, 1, stray}, {2, 14, 1, 1, stray}};
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleList, tooShort, 3, 2);
  std::vector<uint32_t> pixels = readBackBuffer(renderer.device);
  canvas.present(canvas.target);
  // Present ended the scene, so the next frame can begin one.
  canvas.beginFrame(canvas.target, clear);
  EXPECT_TRUE(renderer.inScene);
  canvas.present(canvas.target);

  ASSERT_EQ(pixels.size(), static_cast<size_t>(clientWidth * clientHeight));
  auto at = [&](int x, int y) { return pixels[y * clientWidth + x]; };

  EXPECT_EQ(at(55, 45), fill & rgbMask);
  EXPECT_EQ(at(21, 21), fill & rgbMask);
  EXPECT_EQ(at(88, 68), fill & rgbMask);
  EXPECT_EQ(at(5, 5), clear & rgbMask);
  EXPECT_EQ(at(95, 45), clear & rgbMask);
  EXPECT_EQ(at(20, 100), batched & rgbMask) << "a long vertex list was not drawn";
  EXPECT_EQ(at(3, 3), clear & rgbMask) << "a vertex list too short for its count was drawn";

  // Each edge of the outline shows within a pixel of where it was sent; inside stays clear.
  auto lineNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x + dx, y + dy) == (line & rgbMask)) return true;
    return false;
  };
  EXPECT_TRUE(lineNear(150, 10));
  EXPECT_TRUE(lineNear(150, 50));
  EXPECT_TRUE(lineNear(110, 30));
  EXPECT_TRUE(lineNear(190, 30));
  EXPECT_EQ(at(150, 30), clear & rgbMask);

  // The labels: glyph pixels only inside their rectangles, centred both ways, and the
  // large font's glyph taller than the small one's.
  Ink large = inkIn(pixels, labelRect, text, clear), small = inkIn(pixels, smallRect, text, clear);
  std::printf("label ink: large %d px in (%d,%d)-(%d,%d), small %d px in (%d,%d)-(%d,%d)\n", large.count, large.left,
              large.top, large.right, large.bottom, small.count, small.left, small.top, small.right, small.bottom);
  EXPECT_EQ(inkIn(pixels, LabelRect{0, 0, clientWidth, clientHeight}, text, clear).count, large.count + small.count)
      << "label colour outside the label rectangles";
  ASSERT_GE(large.count, 40);
  ASSERT_GE(small.count, 10);
  EXPECT_NEAR((large.left + large.right) / 2.0, (labelRect.left + labelRect.right) / 2.0, 4.0);
  EXPECT_NEAR((large.top + large.bottom) / 2.0, (labelRect.top + labelRect.bottom) / 2.0, 6.0);
  EXPECT_NEAR((small.left + small.right) / 2.0, (smallRect.left + smallRect.right) / 2.0, 4.0);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 5);
}

// A renderer whose creation failed leaves every drawing call out instead of failing.
void expectDrawsNothing(Renderer& renderer) {
  EXPECT_EQ(renderer.device, nullptr);
  EXPECT_EQ(renderer.vertexBuffer, nullptr);
  EXPECT_EQ(renderer.largeFont, nullptr);
  EXPECT_EQ(renderer.smallFont, nullptr);
  Canvas canvas = rendererCanvas(renderer);
  auto face = corners(0, 0, 10, 10, 0xFFFFFFFF, false);
  canvas.beginFrame(canvas.target, 0xFF000000);
  canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, face.data(), 5, 3);
  canvas.drawLabel(canvas.target, L"A", LabelRect{0, 0, 50, 50}, false, 0xFFFFFFFF);
  canvas.drawLabel(canvas.target, L"a", LabelRect{0, 0, 50, 50}, true, 0xFFFFFFFF);
  canvas.present(canvas.target);
  releaseRenderer(renderer);
  releaseRenderer(renderer);
}

TEST(RendererFailure, NullWindowGivesNoDeviceAndDrawsNothing) {
  ConfigStore store;
  setFontSettings(store);
  Renderer renderer;
  createRenderer(renderer, nullptr, store);
  expectDrawsNothing(renderer);
}

TEST(RendererFailure, DestroyedWindowGivesNoDeviceAndDrawsNothing) {
  ConfigStore store;
  setFontSettings(store);
  HWND window = createRendererWindow();
  ASSERT_NE(window, nullptr);
  DestroyWindow(window);
  Renderer renderer;
  createRenderer(renderer, window, store);
  expectDrawsNothing(renderer);
}

// How much text colour a rectangle holds: each pixel counts by how far it lies from the
// background towards the text colour (0 to 1), so smoothing, which spreads the colour over
// more pixels, does not change the sum.
double weightedInk(const std::vector<uint32_t>& pixels, const LabelRect& rect, uint32_t color, uint32_t background) {
  double sum = 0, norm = 0;
  int span[3];
  for (int c = 0; c < 3; ++c) {
    span[c] = static_cast<int>((color >> (8 * c)) & 0xFF) - static_cast<int>((background >> (8 * c)) & 0xFF);
    norm += span[c] * span[c];
  }
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      double dot = 0;
      for (int c = 0; c < 3; ++c)
        dot += (static_cast<int>((pixels[y * clientWidth + x] >> (8 * c)) & 0xFF) -
                static_cast<int>((background >> (8 * c)) & 0xFF)) * span[c];
      sum += std::min(1.0, std::max(0.0, dot / norm));
    }
  return sum;
}

// Keyvista's own text path on the same device, against D3DX: the same label lands in the
// same place at the same size, the shapes drawn after it are not blended, and a release
// of its textures (as before a device reset) leaves the next frame the same.
TEST_F(RendererTest, OwnTextMatchesD3dxAndSurvivesReleasingItsTextures) {
  createRenderer(renderer, window, store);
  ASSERT_NE(renderer.device, nullptr);
  ASSERT_NE(renderer.largeFont, nullptr);
  const uint32_t clear = 0xFF203040, text = 0xFFFFFF00, fill = 0xFFE01010;
  const LabelRect labelRect = {100, 60, 196, 116}, smallRect = {62, 74, 98, 118};
  Canvas canvas = rendererCanvas(renderer);
  auto frame = [&] {
    canvas.beginFrame(canvas.target, clear);
    canvas.drawLabel(canvas.target, L"Wg", labelRect, false, text);
    canvas.drawLabel(canvas.target, L"W", smallRect, true, text);
    if (canvas.flushLabels) canvas.flushLabels(canvas.target);
    // A face drawn after the labels, half over the large one: opaque, in its own colour.
    auto face = corners(150, 20, 196, 116, fill, false);
    canvas.drawVertices(canvas.target, PrimitiveKind::TriangleStrip, face.data(), 5, 3);
    std::vector<uint32_t> pixels = readBackBuffer(renderer.device);
    canvas.present(canvas.target);
    return pixels;
  };
  std::vector<uint32_t> withD3dx = frame();

  // The same fonts, now Keyvista's own.
  FontSettings large{L"Arial", 0, 40}, small{L"Arial", 0, 16};
  renderer.largeFont->Release();
  renderer.largeFont = nullptr;
  renderer.smallFont->Release();
  renderer.smallFont = nullptr;
  ASSERT_TRUE(createGlyphFont(renderer.ownText, renderer.device, false, large));
  ASSERT_TRUE(createGlyphFont(renderer.ownText, renderer.device, true, small));
  renderer.counts = RendererCallCounts{};
  std::vector<uint32_t> own = frame();
  EXPECT_EQ(renderer.ownText.textures.size(), 2u);
  // Both labels went to the device in one batch, at the flush before the face.
  EXPECT_EQ(renderer.counts.ownTextBatches, 1u);
  EXPECT_EQ(renderer.counts.textCalls, 2u);
  releaseGlyphTextures(renderer.ownText);
  EXPECT_TRUE(renderer.ownText.textures.empty());
  std::vector<uint32_t> again = frame();
  ASSERT_EQ(own.size(), static_cast<size_t>(clientWidth * clientHeight));
  ASSERT_EQ(withD3dx.size(), own.size());
  EXPECT_TRUE(again == own) << "the label changed after its textures were made again";

  const LabelRect visible = {labelRect.left, labelRect.top, 150, labelRect.bottom};
  for (const LabelRect& rect : {visible, smallRect}) {
    Ink theirs = inkIn(withD3dx, rect, text, clear), ours = inkIn(own, rect, text, clear);
    double theirInk = weightedInk(withD3dx, rect, text, clear), ourInk = weightedInk(own, rect, text, clear);
    std::printf("label in (%d,%d)-(%d,%d): D3DX %.1f px of ink in (%d,%d)-(%d,%d), own %.1f px in (%d,%d)-(%d,%d)\n",
                rect.left, rect.top, rect.right, rect.bottom, theirInk, theirs.left, theirs.top, theirs.right,
                theirs.bottom, ourInk, ours.left, ours.top, ours.right, ours.bottom);
    ASSERT_GE(theirs.count, 10);
    EXPECT_NEAR(ourInk, theirInk, 0.2 * theirInk);
    EXPECT_NEAR(ours.left, theirs.left, 2);
    EXPECT_NEAR(ours.right, theirs.right, 2);
    EXPECT_NEAR(ours.top, theirs.top, 2);
    EXPECT_NEAR(ours.bottom, theirs.bottom, 2);
  }
  // Nothing of the label outside its rectangle; the face over it is solid.
  Ink everywhere = inkIn(own, LabelRect{0, 0, clientWidth, clientHeight}, text, clear);
  EXPECT_EQ(everywhere.count, inkIn(own, visible, text, clear).count + inkIn(own, smallRect, text, clear).count);
  for (int y = 21; y < 115; y += 7)
    for (int x = 151; x < 195; x += 5) EXPECT_EQ(own[y * clientWidth + x], fill & rgbMask) << x << "," << y;
}

}  // namespace
