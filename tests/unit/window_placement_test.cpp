// Where the window opens when its saved position lies partly or wholly off the monitors.
#include <gtest/gtest.h>

#include <vector>

#include "ui/window_rules.h"

// Beside the record, so the checks find them.
inline bool operator==(const ScreenRect& a, const ScreenRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
  return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

TEST(WindowPlacement, KeptWhileHalfIsVisibleMovedIntoTheNearestWorkAreaOtherwise) {
  // Two monitors side by side; the first has a task bar 40 px high at the bottom.
  const ScreenRect first{0, 0, 1280, 984}, second{1280, 0, 3200, 1080};
  const std::vector<ScreenRect> both{first, second};
  struct Case {
    const char* name;
    ScreenRect window;
    std::vector<ScreenRect> workAreas;
    ScreenRect nearest;
    ScreenRect placed;
  };
  const Case cases[] = {
      {"wholly inside", {300, 300, 1210, 610}, both, first, {300, 300, 1210, 610}},
      {"across both monitors", {1000, 100, 1910, 410}, both, first, {1000, 100, 1910, 410}},
      {"exactly half off the right edge", {2745, 0, 3655, 310}, both, second, {2745, 0, 3655, 310}},
      {"just under half visible at the right", {2746, 0, 3656, 310}, both, second, {2290, 0, 3200, 310}},
      {"far to the right", {5000, 300, 5910, 610}, both, second, {2290, 300, 3200, 610}},
      {"above the top", {100, -400, 1010, -90}, both, first, {100, 0, 1010, 310}},
      {"left of everything, below the task bar", {-2000, 900, -1090, 1210}, both, first, {0, 674, 910, 984}},
      {"saved on a monitor now gone", {1500, 200, 2410, 510}, {first}, first, {370, 200, 1280, 510}},
      {"wider and taller than the area", {5000, 5000, 7000, 6100}, both, second, {1280, 0, 3280, 1100}},
      {"taller than the area only", {5000, 5000, 6500, 6100}, both, second, {1700, 0, 3200, 1100}},
      {"wider than the area only", {-3000, 500, -1500, 810}, {first}, first, {0, 500, 1500, 810}},
      {"no area, corner on screen", {10, 10, 10, 10}, both, first, {10, 10, 10, 10}},
      {"no area, corner off screen", {9000, 10, 9000, 10}, both, second, {3200, 10, 3200, 10}},
      {"no monitor at all", {5000, 300, 5910, 610}, {}, {0, 0, 0, 0}, {5000, 300, 5910, 610}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeOnScreen(c.window, c.workAreas, c.nearest), c.placed) << c.name;
}

TEST(WindowPlacement, ExtremeCoordinatesDoNotOverflow) {
  const ScreenRect screen{0, 0, 1920, 1040};
  const ScreenRect far{2147483000, -2147483000, 2147483647, -2147482000};
  EXPECT_EQ(placeOnScreen(far, {screen}, screen), (ScreenRect{1273, 0, 1920, 1000}));
}

}  // namespace

namespace {

TEST(ClientRatioRule, ResizedClientAreaKeepsTheBackBuffersProportions) {
  const OuterSize layout{910, 310}, frame{8, 31};  // client area at the layout size: 902 x 279
  struct Case {
    int32_t outerWidth;
    int32_t outerHeight;
  };
  const Case cases[] = {
      {910, 310},   // the layout size itself comes back exactly (Reset window size)
      {400, 152},   // client 392 x 121.25, rounded
      {1820, 591},  // client 1812 x 560.47
      {200, 90},    // the narrowest the window may be dragged: client 192 x 59.39
      {8, 31},      // no client width left: only the frame
      {0, 31},
  };
  for (const Case& c : cases) {
    int32_t height = -1;
    ASSERT_TRUE(outerHeightKeepingClientRatio(layout, frame, c.outerWidth, height)) << c.outerWidth;
    EXPECT_EQ(height, c.outerHeight) << c.outerWidth;
  }
  // Wherever it is dragged, the client height is the back buffer's within half a pixel.
  for (int32_t width = 100; width <= 3000; width += 7) {
    int32_t height = 0;
    outerHeightKeepingClientRatio(layout, frame, width, height);
    EXPECT_NEAR(height - frame.height, (width - frame.width) * 279.0 / 902.0, 0.5) << width;
  }
}

TEST(ClientRatioRule, NoRuleWithoutAClientAreaAtTheLayoutSize) {
  int32_t height = 77;
  EXPECT_FALSE(outerHeightKeepingClientRatio(OuterSize{8, 200}, OuterSize{8, 31}, 400, height));
  EXPECT_FALSE(outerHeightKeepingClientRatio(OuterSize{300, 20}, OuterSize{8, 31}, 400, height));
  EXPECT_EQ(height, 77);
  // A huge width does not overflow.
  ASSERT_TRUE(outerHeightKeepingClientRatio(OuterSize{20, 2000000000}, OuterSize{8, 31}, 2000000000, height));
  EXPECT_EQ(height, 2147483647);
}

TEST(ClientRatioRule, MinimumWidthIs200OrTheLayoutsOwnWhenNarrower) {
  EXPECT_EQ(minimumWindowWidth(OuterSize{910, 310}), 200);
  EXPECT_EQ(minimumWindowWidth(OuterSize{200, 100}), 200);
  EXPECT_EQ(minimumWindowWidth(OuterSize{130, 90}), 130);
}

}  // namespace
