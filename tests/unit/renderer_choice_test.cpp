// The renderer choice: the stored setting and its menu item, and when a removed device has
// failed long enough to draw in software for the rest of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_store.h"
#include "config/optional_settings.h"
#include "render/renderer_choice.h"
#include "stored_settings.h"

namespace {

TEST(RendererChoice, TheStoredSettingAndTheRunsFallbackChoose) {
  struct Case {
    const char* file;  // extra line of the settings file
    bool fallback;
    WindowRendererKind expected;
  };
  const Case cases[] = {
      {"", false, WindowRendererKind::Direct3D},
      {"renderer direct3d\r\n", false, WindowRendererKind::Direct3D},
      {"renderer software\r\n", false, WindowRendererKind::Software},
      {"renderer Software\r\n", false, WindowRendererKind::Direct3D},  // not a value the menu writes
      {"renderer opengl\r\n", false, WindowRendererKind::Direct3D},
      {"", true, WindowRendererKind::Software},
      {"renderer direct3d\r\n", true, WindowRendererKind::Software},
  };
  for (const Case& c : cases) {
    StoreInFolder s(c.file);
    RendererChoice choice = readRendererChoice(s.store);
    choice.direct3DFailed = c.fallback;
    EXPECT_EQ(chosenRenderer(choice), c.expected) << c.file << c.fallback;
    EXPECT_EQ(drawInSoftwareTicked(choice), c.expected == WindowRendererKind::Software) << c.file;
  }
}

TEST(RendererChoice, TheMenuItemSwitchesAndStoresButTheFallbackIsNeverWritten) {
  StoreInFolder untouched;
  StoreInFolder s;
  RendererChoice choice = readRendererChoice(s.store);
  choice.direct3DFailed = true;  // drawn in software by the fallback: nothing written
  EXPECT_EQ(s.saved(), untouched.saved());
  // Unticking it asks for Direct3D again, and says so in the file.
  toggleDrawInSoftware(s.store, choice);
  EXPECT_EQ(chosenRenderer(choice), WindowRendererKind::Direct3D);
  EXPECT_EQ(readOptionalText(s.store, rendererSetting), L"direct3d");
  EXPECT_NE(s.saved().find("renderer direct3d\r\n"), std::string::npos);
  toggleDrawInSoftware(s.store, choice);
  EXPECT_EQ(chosenRenderer(choice), WindowRendererKind::Software);
  EXPECT_NE(s.saved().find("renderer software\r\n"), std::string::npos);
  EXPECT_EQ(chosenRenderer(readRendererChoice(s.store)), WindowRendererKind::Software);
}

TEST(RendererChoice, ThreeFailedRecreationsOverASecondWhileSeenGiveDirect3DUp) {
  struct Step {
    int32_t ms;
    bool visible, unlocked;
    bool fallsBack;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"every 0.26 s in sight", {{0, true, true, false}, {260, true, true, false}, {520, true, true, false},
                                 {780, true, true, false}, {1040, true, true, true}}},
      {"slow retries", {{0, true, true, false}, {600, true, true, false}, {1200, true, true, true}}},
      {"a lock screen starts again",
       {{0, true, true, false}, {500, true, false, false}, {1000, true, true, false}, {1500, true, true, false},
        {2000, true, true, true}}},
      {"hidden all along", {{0, false, true, false}, {1000, false, true, false}, {2000, false, true, false},
                            {3000, false, true, false}}},
      {"across the clock's wrap", {{2147483000, true, true, false}, {2147483400, true, true, false},
                                   {-2147483296, true, true, true}}},
  };
  for (const Case& c : cases) {
    RecreationWatch watch;
    for (const Step& step : c.steps)
      EXPECT_EQ(recreationFailed(watch, step.ms, step.visible, step.unlocked), step.fallsBack) << c.what << " at "
                                                                                              << step.ms;
  }
  // A device that works again ends the row.
  RecreationWatch watch;
  recreationFailed(watch, 0, true, true);
  recreationFailed(watch, 500, true, true);
  deviceWorksAgain(watch);
  EXPECT_FALSE(recreationFailed(watch, 1000, true, true));
  EXPECT_FALSE(recreationFailed(watch, 1500, true, true));
  EXPECT_TRUE(recreationFailed(watch, 2000, true, true));
}

}  // namespace
