// The settings dialog opens beside Keyvista's window where the work area has room.
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/dialog_placement.h"

// Sides are tried in the order right, left, below, above, with a gap of 8 pixels: a window ending
// at 700 puts the dialog at 708, and one starting at 1300 puts a 400 wide dialog at 1300 - 8 - 400
// = 892. Along the chosen side the dialog is slid to stay in the work area, so a top of 900
// becomes 1040 - 350 = 690.
TEST(DialogPlacement, BesideTheWindowOnTheFirstSideWithRoom) {
  const ScreenRect screen{0, 0, 1920, 1040};
  struct Case {
    const char* name;
    ScreenRect window;
    int32_t width, height;
    ScreenRect work;
    bool placed;
    int32_t x, y;
  } cases[] = {
      {"right of the window, level with its top", {100, 200, 700, 400}, 400, 350, screen, true, 708, 200},
      {"left when the right has no room", {1300, 200, 1900, 400}, 400, 350, screen, true, 892, 200},
      {"below when neither side has room", {100, 100, 1800, 300}, 400, 350, screen, true, 100, 308},
      {"above when nothing else has room", {100, 600, 1800, 1000}, 400, 350, screen, true, 100, 242},
      {"slid up to stay on the screen", {100, 900, 700, 1030}, 400, 350, screen, true, 708, 690},
      {"slid right below a window reaching past the left edge", {-100, 50, 1800, 300}, 400, 350, screen, true, 0, 308},
      {"a work area beside a taskbar on the left", {0, 0, 600, 300}, 400, 350, {60, 0, 1920, 1080}, true, 608, 0},
      {"a second screen left of the first", {-1800, 100, -1000, 400}, 400, 350, {-1920, 0, 0, 1080}, true, -992, 100},
      {"no side has room", {0, 0, 1920, 1040}, 400, 350, screen, false, 0, 0},
      {"larger than the work area", {0, 0, 100, 100}, 2000, 350, screen, false, 0, 0},
      {"at the far end of the coordinates", {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}, 400, 350, screen,
       false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    // A mismatch here ends the test, because x and y mean nothing unless both sides agree that a
    // place was found.
    ASSERT_EQ(dialogBesideWindow(c.window, c.width, c.height, c.work, x, y), c.placed) << c.name;
    // The 0, 0 in the rows without a place is filler and is not compared.
    if (!c.placed) continue;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    // Never over the window, always inside the work area.
    EXPECT_FALSE(x < c.window.right && c.window.left < x + c.width && y < c.window.bottom && c.window.top < y + c.height)
        << c.name;
    EXPECT_TRUE(x >= c.work.left && y >= c.work.top && x + c.width <= c.work.right && y + c.height <= c.work.bottom)
        << c.name;
  }
}
