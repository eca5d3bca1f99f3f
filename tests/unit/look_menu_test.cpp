// The Look, Keep taps lit and Fade out items: each sets what it says, stored as the dialog
// and the optional rows store it; exactly the item that matches the settings is ticked.
#include <gtest/gtest.h>

#include "config/colors.h"
#include "config/look_presets.h"
#include "config/optional_settings.h"
#include "config/setting_keys.h"
#include "stored_settings.h"
#include "ui/look_menu.h"

namespace {

std::vector<bool> lookTicks(const ConfigStore& store) {
  std::vector<bool> ticks;
  for (size_t i = 0; i < lookPresetCount; ++i) ticks.push_back(lookIsCurrent(store, i));
  return ticks;
}

template <size_t n>
std::vector<bool> timingTicks(const ConfigStore& store, const OptionalSetting& row, const int32_t (&choices)[n]) {
  std::vector<bool> ticks;
  for (int32_t ms : choices) ticks.push_back(tapTimingIs(store, row, ms));
  return ticks;
}

}  // namespace

TEST(LookMenu, TheChosenLookIsTickedAndNoneOnceAColourIsChanged) {
  StoreInFolder s;
  EXPECT_EQ(lookTicks(s.store), (std::vector<bool>{true, false, false, false}));  // a new file: Classic
  chooseLook(s.store, 1);
  EXPECT_EQ(lookTicks(s.store), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(getColor(s.store, backgroundColorKeys), rgbColor(0, 255, 0));
  setColor(s.store, fontColorKeys, rgbColor(1, 2, 3));  // as the dialog would
  EXPECT_EQ(lookTicks(s.store), (std::vector<bool>{false, false, false, false}));
  chooseLook(s.store, 0);
  EXPECT_EQ(lookTicks(s.store), (std::vector<bool>{true, false, false, false}));
  // Back to the classic colours: the file holds what a new one holds.
  StoreInFolder fresh;
  EXPECT_EQ(s.saved(), fresh.saved());
}

TEST(LookMenu, TapTimingsTickTheirItemAndAnOtherValueTicksNone) {
  StoreInFolder s;
  EXPECT_EQ(timingTicks(s.store, keepTapsLitSetting, keepTapsChoices), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(timingTicks(s.store, fadeOutSetting, fadeOutChoices), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(s.saved(), StoreInFolder().saved()) << "reading writes nothing";
  chooseTapTiming(s.store, keepTapsLitSetting, 250);
  chooseTapTiming(s.store, fadeOutSetting, 150);
  EXPECT_EQ(timingTicks(s.store, keepTapsLitSetting, keepTapsChoices), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(timingTicks(s.store, fadeOutSetting, fadeOutChoices), (std::vector<bool>{false, true, false}));
  const std::string saved = s.saved();
  EXPECT_NE(saved.find("keepTapsLit 250"), std::string::npos);
  EXPECT_NE(saved.find("fadeOut 150"), std::string::npos);
  setInt(s.store, L"keepTapsLit", 400);  // set in the file
  EXPECT_EQ(timingTicks(s.store, keepTapsLitSetting, keepTapsChoices), (std::vector<bool>{false, false, false}));
}
