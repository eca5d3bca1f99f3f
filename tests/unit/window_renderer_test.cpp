// The plain rules behind the window renderers' entries.
#include "render/window_renderer.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowRenderer, OnlyWindows7AndEarlierNeedCompositionForDirect3DInALayeredWindow) {
  EXPECT_TRUE(layeredWindowsNeedComposition(6, 1));
  EXPECT_TRUE(layeredWindowsNeedComposition(6, 0));
  EXPECT_FALSE(layeredWindowsNeedComposition(6, 2));
  EXPECT_FALSE(layeredWindowsNeedComposition(6, 3));
  EXPECT_FALSE(layeredWindowsNeedComposition(10, 0));
}

}  // namespace
