// The plain rules behind the window renderers' entries.
#include "render/window_renderer.h"

#include "ui/window_options.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowRenderer, OnlyWindows7AndEarlierNeedCompositionForDirect3DInALayeredWindow) {
  EXPECT_TRUE(layeredWindowsNeedComposition(6, 1));
  EXPECT_TRUE(layeredWindowsNeedComposition(6, 0));
  EXPECT_FALSE(layeredWindowsNeedComposition(6, 2));
  EXPECT_FALSE(layeredWindowsNeedComposition(6, 3));
  EXPECT_FALSE(layeredWindowsNeedComposition(10, 0));
}

// Windows 7 without composition (Basic and Classic themes) cannot show Direct3D in a
// layered window; the software renderer's GDI picture shows there, so Click-through and
// Opacity stay available with it. Wine cannot show such a desktop, so the decision is
// tested here, together with what the window then makes of the options.
TEST(WindowRenderer, WithoutCompositionOnlyTheSoftwarePictureShowsInALayeredWindow) {
  struct Case {
    WindowRendererKind kind;
    bool systemNeedsComposition, composed;
    bool shows;
  };
  const Case cases[] = {
      {WindowRendererKind::Direct3D, false, false, true},  // Windows 8 and later
      {WindowRendererKind::Direct3D, true, true, true},    // Windows 7 with Aero
      {WindowRendererKind::Direct3D, true, false, false},  // Windows 7 Basic or Classic
      {WindowRendererKind::Software, true, false, true},
      {WindowRendererKind::Software, true, true, true},
      {WindowRendererKind::Software, false, false, true},
  };
  const WindowOptions chosen{true, false, true, 60};
  for (const Case& c : cases) {
    const bool shows = layeredWindowShowsPicture(c.kind, c.systemNeedsComposition, c.composed);
    EXPECT_EQ(shows, c.shows) << static_cast<int>(c.kind) << c.systemNeedsComposition << c.composed;
    const WindowOptions carried = effectiveOptions(chosen, shows);
    EXPECT_EQ(carried.clickThrough, c.shows);
    EXPECT_EQ(carried.opacity, c.shows ? 60 : 100);
    EXPECT_TRUE(carried.topMost);
  }
}

// See-through asks for the software renderer whatever "renderer" says, so on Windows 7
// without composition too the colour key, click-through and opacity all stay with it; once
// it is off, the stored choice draws again and Direct3D there drops the layered options.
TEST(WindowRenderer, SeeThroughDrawsInSoftwareSoItsLayeredOptionsStayOnWindows7Basic) {
  struct Case {
    bool softwareStored, seeThrough;
    bool systemNeedsComposition, composed;
    WindowRendererKind kind;
    bool layeredKept;
  };
  const Case cases[] = {
      {false, true, true, false, WindowRendererKind::Software, true},   // Windows 7 Basic or Classic
      {false, true, true, true, WindowRendererKind::Software, true},    // Windows 7 with Aero
      {false, true, false, false, WindowRendererKind::Software, true},  // Windows 8 and later
      {true, true, true, false, WindowRendererKind::Software, true},
      {false, false, true, false, WindowRendererKind::Direct3D, false},  // turned off again
      {false, false, false, false, WindowRendererKind::Direct3D, true},
      {true, false, true, false, WindowRendererKind::Software, true},
  };
  WindowOptions chosen{true, true, true, 60, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.softwareStored << c.seeThrough << c.systemNeedsComposition << c.composed);
    RendererChoice choice;
    choice.softwareStored = c.softwareStored;
    choice.seeThrough = c.seeThrough;
    chosen.seeThrough = c.seeThrough;
    const WindowRendererKind kind = chosenRenderer(choice);
    EXPECT_EQ(kind, c.kind);
    const WindowOptions carried =
        effectiveOptions(chosen, layeredWindowShowsPicture(kind, c.systemNeedsComposition, c.composed));
    EXPECT_EQ(carried.seeThrough, c.seeThrough && c.layeredKept);
    EXPECT_EQ(carried.clickThrough, c.layeredKept);
    EXPECT_EQ(carried.opacity, c.layeredKept ? 60 : 100);
    EXPECT_EQ(isLayered(carried), c.layeredKept);
    EXPECT_EQ(trayIconShown(carried), c.layeredKept);
    EXPECT_TRUE(carried.topMost);
    EXPECT_TRUE(carried.frameless);
  }
}

}  // namespace
