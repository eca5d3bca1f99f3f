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

// See-through needs the software picture: "Draw in software" then shows ticked and greyed,
// does nothing, and "renderer" is never written; off again, what the user chose draws.
TEST(RendererChoice, SeeThroughDrawsInSoftwareAndLeavesTheRendererSettingAlone) {
  struct Case {
    const char* file;
    bool fallback;
    bool switchesOn;   // setSeeThrough(true) changes the renderer
    bool switchesOff;  // and setSeeThrough(false) then changes it back
  };
  const Case cases[] = {
      {"", false, true, true},
      {"renderer direct3d\r\n", false, true, true},
      {"renderer software\r\n", false, false, false},
      {"", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << c.fallback);
    StoreInFolder s(c.file);
    const std::string before = s.saved();
    RendererChoice choice = readRendererChoice(s.store);
    choice.direct3DFailed = c.fallback;
    const WindowRendererKind chosenBefore = chosenRenderer(choice);
    EXPECT_TRUE(drawInSoftwareOffered(choice));
    EXPECT_EQ(setSeeThrough(choice, true), c.switchesOn);
    EXPECT_EQ(setSeeThrough(choice, true), false);  // on already
    EXPECT_EQ(chosenRenderer(choice), WindowRendererKind::Software);
    EXPECT_TRUE(drawInSoftwareTicked(choice));
    EXPECT_FALSE(drawInSoftwareOffered(choice));
    toggleDrawInSoftware(s.store, choice);  // greyed: nothing changes
    EXPECT_EQ(chosenRenderer(choice), WindowRendererKind::Software);
    EXPECT_EQ(choice.direct3DFailed, c.fallback);
    EXPECT_EQ(setSeeThrough(choice, false), c.switchesOff);
    EXPECT_EQ(chosenRenderer(choice), chosenBefore);
    EXPECT_TRUE(drawInSoftwareOffered(choice));
    EXPECT_EQ(s.saved(), before);
  }
  // A stored "seeThrough 1" draws in software from the start, also with "renderer direct3d".
  StoreInFolder stored("renderer direct3d\r\nseeThrough 1\r\n");
  const RendererChoice choice = readRendererChoice(stored.store);
  EXPECT_TRUE(choice.seeThrough);
  EXPECT_EQ(chosenRenderer(choice), WindowRendererKind::Software);
  EXPECT_FALSE(chosenRenderer(readRendererChoice(StoreInFolder("seeThrough 2\r\n").store)) ==
               WindowRendererKind::Software);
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
