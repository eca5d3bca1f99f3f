// The main window's menu: its rows as shown for a state, and its commands carried out on a
// real window through WM_COMMAND, as the window's menu and the notification icon's send them.
#include <gtest/gtest.h>

#include "../unit/menu_description.h"
#include "main_window_rig.h"
#include "test_window.h"

#include <string>
#include <vector>

#include "config/config_store.h"
#include "ui/main_window.h"
#include "ui/window_menu_win32.h"
#include "ui/window_options.h"
#include "ui/window_overlay_win32.h"

namespace {

std::vector<std::string> menuFor(const MenuState& state) {
  std::vector<std::string> out;
  describe(windowMenuEntries(state), "", out);
  return out;
}

TEST(WindowMenu, TodaysItemsFirstThenTheOptionsThenThePauseThenTheRendererEachAfterASeparator) {
  MenuState state;
  const std::vector<std::string> plain = {
      "5000 Settings", "5002 Reset window size", "5001 Exit", "5003 Restart", "5004 Restart as administrator",
      "-", "5005 Always on top", "5006 Hide frame", "5007 Click-through", "> Opacity", "  5010 100 % (o)",
      "  5011 80 %", "  5012 60 %", "  5013 40 %", "5060 Browser source\xe2\x80\xa6", "-", "> Look", "  5030 Classic", "  5031 Green screen", "  5032 Dark", "  5033 Light", "> Keep taps lit",
      "  5040 Off", "  5041 100 ms", "  5042 250 ms", "> Fade out", "  5045 Off", "  5046 150 ms", "  5047 300 ms", 
      "-", "5020 Pause", "5021 Reset counters",
      "-", "5050 Draw in software", "5051 See-through background"};
  EXPECT_EQ(menuFor(state), plain);

  state.elevated = true;
  state.options = {true, true, true, 60};
  state.paused = true;
  state.drawnInSoftware = true;
  const std::vector<std::string> set = {
      "5000 Settings", "5002 Reset window size", "5001 Exit", "5003 Restart", "-", "5005 Always on top (v)",
      "5006 Hide frame (v)", "5007 Click-through (v)", "> Opacity", "  5010 100 %", "  5011 80 %",
      "  5012 60 % (o)", "  5013 40 %", "5060 Browser source\xe2\x80\xa6", "-", "> Look", "  5030 Classic", "  5031 Green screen", "  5032 Dark", "  5033 Light", "> Keep taps lit",
      "  5040 Off", "  5041 100 ms", "  5042 250 ms", "> Fade out", "  5045 Off", "  5046 150 ms", "  5047 300 ms", 
      "-", "5020 Pause (v)", "5021 Reset counters",
      "-", "5050 Draw in software (v)", "5051 See-through background"};
  EXPECT_EQ(menuFor(state), set);

  // See-through asks for the software renderer: its item is ticked, "Draw in software"
  // ticked and greyed.
  state.options.seeThrough = true;
  state.drawInSoftwareOffered = false;
  std::vector<std::string> seeThrough = set;
  seeThrough.end()[-2] = "5050 Draw in software (v) [grey]";
  seeThrough.back() = "5051 See-through background (v)";
  EXPECT_EQ(menuFor(state), seeThrough);

  // An opacity set in the file to a value the menu does not offer marks none.
  state.options.opacity = 70;
  for (const std::string& line : menuFor(state)) EXPECT_EQ(line.find("(o)"), std::string::npos) << line;
}

// The Look, Keep taps lit and Fade out items tick what the settings hold, and choosing one
// stores it: the look's nine colours, the timing as its optional setting.
TEST(WindowMenu, LookAndTapTimingItemsTickWhatTheSettingsHoldAndStoreWhatIsChosen) {
  auto ticked = [](const MenuState& state) {
    std::vector<std::string> out;
    for (const std::string& line : menuFor(state))
      if (line.find("(o)") != std::string::npos && line.compare(0, 4, "  50") == 0 && line[4] >= '3') out.push_back(line);
    return out;
  };
  MainWindowRig rig;
  loadConfigStore(rig.store, L"C:\\nonexistent-keyvista\\Keyvista.config");  // the defaults
  MenuState state;
  state.store = &rig.store;
  EXPECT_EQ(ticked(state), (std::vector<std::string>{"  5030 Classic (o)", "  5040 Off (o)", "  5045 Off (o)"}));
  HWND window = createTestWindow(L"KeyvistaLookMenuTest", mainWindowProc, WS_OVERLAPPED | WS_VISIBLE, 40, 40, 310, 110);
  ASSERT_NE(window, nullptr);
  for (uint32_t command : {5031u, 5042u, 5046u}) SendMessageW(window, WM_COMMAND, command, 0);
  EXPECT_EQ(ticked(state), (std::vector<std::string>{"  5031 Green screen (o)", "  5042 250 ms (o)", "  5046 150 ms (o)"}));
  EXPECT_EQ(getInt(rig.store, L"backG"), 255);
  EXPECT_EQ(getInt(rig.store, L"keepTapsLit"), 250);
  EXPECT_EQ(getInt(rig.store, L"fadeOut"), 150);
  setInt(rig.store, L"fontR", 7);  // a colour changed in the dialog: no look is that
  EXPECT_EQ(ticked(state), (std::vector<std::string>{"  5042 250 ms (o)", "  5046 150 ms (o)"}));
  for (uint32_t command : {5032u, 5040u, 5045u, 5034u, 5043u, 5048u}) SendMessageW(window, WM_COMMAND, command, 0);
  EXPECT_EQ(ticked(state), (std::vector<std::string>{"  5032 Dark (o)", "  5040 Off (o)", "  5045 Off (o)"}));
  DestroyWindow(window);
}

TEST(WindowMenu, WithoutLayeredWindowsClickThroughAndOpacityAreGreyedAndUnmarked) {
  MenuState state;
  state.elevated = true;
  state.layeredAvailable = false;
  state.options = {true, false, true, 60};
  const std::vector<std::string> expected = {
      "5000 Settings", "5002 Reset window size", "5001 Exit", "5003 Restart", "-", "5005 Always on top (v)",
      "5006 Hide frame", "5007 Click-through [grey]", "> Opacity [grey]", "  5010 100 % [grey]",
      "  5011 80 % [grey]", "  5012 60 % [grey]", "  5013 40 % [grey]", "5060 Browser source\xe2\x80\xa6", "-", "> Look", "  5030 Classic", "  5031 Green screen", "  5032 Dark", "  5033 Light", "> Keep taps lit",
      "  5040 Off", "  5041 100 ms", "  5042 250 ms", "> Fade out", "  5045 Off", "  5046 150 ms", "  5047 300 ms", 
      "-", "5020 Pause", "5021 Reset counters",
      "-", "5050 Draw in software", "5051 See-through background"};
  EXPECT_EQ(menuFor(state), expected);
}

// The option items toggle or choose; the ones the menu greys (click-through and opacity
// without layered windows) and ids of no item do nothing. What they chose is stored.
TEST(WindowMenu, OptionCommandsToggleAndChooseGreyedOnesDoNothing) {
  const WindowOptions start{false, false, false, 100};
  struct Case {
    uint32_t command;
    bool layered;
    bool done;
    WindowOptions after;
    WindowOptions before;
  };
  const Case cases[] = {
      {5005, true, true, {true, false, false, 100}, start},  {5006, true, true, {false, true, false, 100}, start},
      {5007, true, true, {false, false, true, 100}, start},  {5010, true, true, {false, false, false, 100}, start},
      {5011, true, true, {false, false, false, 80}, start},  {5012, true, true, {false, false, false, 60}, start},
      {5013, true, true, {false, false, false, 40}, start},  {5014, true, false, start, start},
      {5009, true, false, start, start},                     {5008, true, false, start, start},
      {5005, false, true, {true, false, false, 100}, start}, {5006, false, true, {false, true, false, 100}, start},
      {5007, false, false, start, start},                    {5011, false, false, start, start},
      {5007, true, true, {true, true, false, 40}, {true, true, true, 40}},
      // See-through acts also without layered windows: it brings the software renderer.
      {5051, true, true, {false, false, false, 100, true}, start},
      {5051, false, true, {false, false, false, 100, true}, start},
      {5051, true, true, {true, false, true, 60, false}, {true, false, true, 60, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + (c.layered ? "" : " without layers"));
    MainWindowRig rig;
    storeWindowOptions(rig.store, WindowOptions{}, c.before);
    prepareWindowOptions(rig.context);
    ASSERT_EQ(rig.context.windowOptions.chosen, c.before);
    rig.context.windowOptions.layeredAvailable = c.layered;
    HWND window = createTestWindow(L"KeyvistaMenuTest", mainWindowProc, WS_OVERLAPPED | WS_VISIBLE, 40, 40, 310, 110);
    ASSERT_NE(window, nullptr);
    SendMessageW(window, WM_COMMAND, c.command, 0);
    EXPECT_EQ(rig.context.windowOptions.chosen, c.after);
    EXPECT_EQ(readWindowOptions(rig.store), c.done ? c.after : c.before);
    DestroyWindow(window);
  }
}

}  // namespace
