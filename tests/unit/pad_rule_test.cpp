// Whether a layout has the pad polled, and the sizes its controls are painted at.
#include <gtest/gtest.h>

#include <cmath>

#include "app/pad_rule.h"
#include "layout/keyboard_layout.h"

namespace {

KeyboardLayout layoutOf(std::initializer_list<KeyDefinition> keys) {
  KeyboardLayout layout;
  layout.keys = keys;
  return layout;
}

KeyDefinition key(uint16_t code, float width, float height) {
  KeyDefinition k;
  k.keyCode = code;
  k.width = width;
  k.height = height;
  return k;
}

}  // namespace

TEST(PadRule, PolledOnlyForALayoutWithAPadCode) {
  struct Case {
    KeyboardLayout layout;
    bool polled;
  };
  // Pad codes run from 1040 to 1065. The cases take both ends and their outer neighbours 1039 and
  // 1066, and show that one pad key among others is enough.
  const Case cases[] = {
      {layoutOf({}), false},
      {layoutOf({key(65, 50, 50), key(1035, 50, 50), key(1039, 50, 50), key(1066, 50, 50)}), false},
      {layoutOf({key(65, 50, 50), key(1040, 50, 50)}), true},
      {layoutOf({key(1065, 50, 50)}), true},
      {layoutOf({key(1057, 50, 50)}), true},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(layoutShowsPad(cases[i].layout), cases[i].polled) << i;
}

TEST(PadRule, SizesAreThoseOfTheLargestKeyOfEachControl) {
  // Heights count by their absolute value and NaN is ignored, so 70, -90 and NaN give 90. A
  // stick's radius is 0.9 of half its shorter side: 100 by 60 gives 27, while 20 by 200 gives only
  // 9 and loses despite its height.
  const KeyboardLayout layout = layoutOf({key(1054, 40, 70), key(1054, 40, -90), key(1055, 40, 30),
                                          key(1056, 100, 60), key(1056, 20, 200), key(1057, 80, 80),
                                          key(1054, 40, std::nanf(""))});
  const PadPixels pixels = padPixelsOf(layout);
  EXPECT_FLOAT_EQ(pixels.triggerHeight[0], 90);
  EXPECT_FLOAT_EQ(pixels.triggerHeight[1], 30);
  EXPECT_FLOAT_EQ(pixels.stickRadius[0], 27);
  EXPECT_FLOAT_EQ(pixels.stickRadius[1], 36);
  // A button alone has the pad polled but leaves the trigger and stick sizes at zero.
  const PadPixels none = padPixelsOf(layoutOf({key(1040, 50, 50)}));
  EXPECT_EQ(none.triggerHeight[0], 0);
  EXPECT_EQ(none.stickRadius[1], 0);
}
