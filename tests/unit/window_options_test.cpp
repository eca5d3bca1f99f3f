// The overlay options: their settings, styles, frame, resize band, alpha, the topmost
// check and notification-icon events; a menu's rows, and which command a menu offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_store.h"
#include "menu_description.h"
#include "ui/window_menu.h"
#include "ui/window_options.h"

namespace {

// Clearing first means that a store used twice holds only the pairs of the latest text. No
// settings file is loaded here, so a setting the text leaves out is absent from the entries, and
// the reader has to supply its default.
void fill(ConfigStore& store, const std::string& file) {
  store.entries.clear();
  readSettingsPairs(file, store.entries);
}

// A switch is on only when its value is a whole number equal to 1: "01" and "+1" count, while "2",
// "-1", "yes" and "1.0" leave it off. Opacity has two separate paths: text that is no whole number
// gives the default of 100, and a whole number is brought into 20 to 100, so "19" gives 20 and
// "80%" gives 100.
TEST(WindowOptions, ReadAsTheirDefaultWhileAbsentOrMalformedOpacityClamped) {
  struct Case {
    const char* file;
    bool topMost, frameless, clickThrough;
    int32_t opacity;
  };
  // The two eleven-digit rows need more than parseIntOrZero, which reads a number past the 32-bit
  // range as 0. Clamping that 0 would give 20 for both rows, yet the large positive one must end
  // at 100, so the sign of an overflowing number has to survive the reading.
  const Case cases[] = {
      {"", false, false, false, 100},
      {"topMost 1 frameless 1 clickThrough 1 opacity 60", true, true, true, 60},
      {"topMost 01 frameless +1 clickThrough 2 opacity 0100", true, true, false, 100},
      {"topMost -1 frameless 0 clickThrough 1", false, false, true, 100},
      {"topMost yes frameless 1.0 clickThrough true opacity 80%", false, false, false, 100},
      {"opacity 19", false, false, false, 20},
      {"opacity 20", false, false, false, 20},
      {"opacity -5", false, false, false, 20},
      {"opacity 101", false, false, false, 100},
      {"opacity 99999999999", false, false, false, 100},  // past the 32-bit range, still far above
      {"opacity -99999999999", false, false, false, 20},
      {"opacity abc", false, false, false, 100},
      {"opacity %u%", false, false, false, 100},  // the empty value
  };
  for (const Case& c : cases) {
    // The trace puts the settings text into the message of whichever check below fails; the checks
    // themselves name only the field.
    SCOPED_TRACE(c.file);
    ConfigStore store;
    fill(store, c.file);
    WindowOptions options = readWindowOptions(store);
    EXPECT_EQ(options.topMost, c.topMost);
    EXPECT_EQ(options.frameless, c.frameless);
    EXPECT_EQ(options.clickThrough, c.clickThrough);
    EXPECT_EQ(options.opacity, c.opacity);
  }
}

// Storing takes the options before and after a change and writes just the fields that differ
// between the two. The steps share one store and build on each other: each expected text still
// holds what the earlier steps wrote, so they can't be reordered.
TEST(WindowOptions, OnlyWhatChangedIsWrittenSoADefaultFileKeepsItsLines) {
  ConfigStore store;
  fill(store, "x 300");
  const std::string before = formatSettingsFile(store.entries);
  WindowOptions options;
  // The same options on both sides are no change, so not even the defaults are written and the
  // text stays "x 300".
  storeWindowOptions(store, options, options);
  EXPECT_EQ(formatSettingsFile(store.entries), before);

  WindowOptions onTop = options;
  onTop.topMost = true;
  storeWindowOptions(store, options, onTop);
  // The new line comes out ahead of "x 300" although it was added later: the expected texts list
  // the settings by name, not in the order they were stored.
  EXPECT_EQ(formatSettingsFile(store.entries), "topMost 1\r\nx 300\r\n");
  // Turned off again it stays in the file, now as set by the user.
  storeWindowOptions(store, onTop, options);
  EXPECT_EQ(formatSettingsFile(store.entries), "topMost 0\r\nx 300\r\n");

  WindowOptions dim = options;
  dim.opacity = 5;
  dim.frameless = true;
  dim.clickThrough = true;
  // This compares against the plain options, in which topMost is off just as in dim, so topMost
  // isn't written here. The "topMost 0" in the result is left from the step before. The opacity of
  // 5 is already raised to 20 when it is stored, not just when it is read back.
  storeWindowOptions(store, options, dim);
  EXPECT_EQ(formatSettingsFile(store.entries),
            "clickThrough 1\r\nframeless 1\r\nopacity 20\r\ntopMost 0\r\nx 300\r\n");
  EXPECT_EQ(readWindowOptions(store).opacity, 20);
}

// Like the other switches, this one is on for a value of 1 and off for 0, 2 or a word. Switching
// it off after it was on leaves "seeThrough 0" in the text instead of taking the line out.
TEST(WindowOptions, SeeThroughIsASwitchWrittenOnlyOnceChosen) {
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"seeThrough 1", true}, {"seeThrough 0", false}, {"seeThrough 2", false}, {"seeThrough yes", false}};
  for (auto [file, on] : cases) {
    ConfigStore store;
    fill(store, file);
    EXPECT_EQ(readWindowOptions(store).seeThrough, on) << file;
  }
  ConfigStore store;
  fill(store, "x 300");
  WindowOptions plain, keyed;
  keyed.seeThrough = true;
  // The two differ in seeThrough alone, so this fails if the comparison of options leaves that
  // field out.
  EXPECT_NE(plain, keyed);
  storeWindowOptions(store, plain, plain);
  EXPECT_EQ(formatSettingsFile(store.entries), "x 300\r\n");
  storeWindowOptions(store, plain, keyed);
  EXPECT_EQ(formatSettingsFile(store.entries), "seeThrough 1\r\nx 300\r\n");
  storeWindowOptions(store, keyed, plain);
  EXPECT_EQ(formatSettingsFile(store.entries), "seeThrough 0\r\nx 300\r\n");
}

// The colour key is the background as the frame draws it (ARGB), turned into Windows' order.
TEST(WindowOptions, TheColourKeyIsTheBackgroundInWindowsOrder) {
  // The alpha byte is dropped and red and blue change places: 0xFF112233 has red 0x11, green 0x22
  // and blue 0x33, and becomes 0x00332211. The row with alpha 0 shows that the alpha of the
  // background has no influence on the key.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0xFF000064u, 0x00640000u}, {0xFF112233u, 0x00332211u}, {0x00FFFFFFu, 0x00FFFFFFu}, {0xFF000000u, 0}};
  for (auto [argb, key] : cases) EXPECT_EQ(colorKeyOf(argb), key) << std::hex << argb;
}

// The percentage is clamped to 20 to 100 before it is scaled. So 99 gives 252.45 and thus 252, 21
// gives 53.55 and thus 53, 0 counts as 20 and gives 51, and 250 counts as 100 and gives 255.
TEST(WindowOptions, AlphaIsTheClampedPercentOf255RoundedDown) {
  const std::pair<int32_t, int>
      cases[] = {{100, 255}, {99, 252}, {80, 204}, {60, 153}, {40, 102}, {21, 53}, {20, 51}, {0, 51}, {250, 255}};
  for (auto [percent, alpha] : cases) EXPECT_EQ(alphaForOpacity(percent), alpha) << percent;
}

TEST(WindowOptions, StylesAskedForByTheOptions) {
  using namespace window_style;
  using namespace window_exstyle;
  struct Case {
    const char* name;
    // The rows fill this by position: topMost, frameless, clickThrough, opacity, then seeThrough,
    // which is off where a row stops after four values. A bool added ahead of these or between
    // them would shift the meaning of the rows, possibly without a compile error.
    WindowOptions options;
    uint32_t style, exStyle;
  };
  // Three options each ask for the layered style: click-through, an opacity below 100 and
  // see-through. Only click-through adds transparent to it. Always on top needs neither, and the
  // missing frame shows in the ordinary style alone.
  const Case cases[] = {
      {"none: as the window always was", {}, 0xE0000u, 0},
      {"always on top", {true, false, false, 100}, 0xE0000u, topMost},
      {"no frame: a popup with no border", {false, true, false, 100}, popup | sysMenu | minimizeBox, 0},
      {"click-through", {false, false, true, 100}, 0xE0000u, layered | transparent},
      {"translucent", {false, false, false, 80}, 0xE0000u, layered},
      {"everything", {true, true, true, 40}, popup | sysMenu | minimizeBox, topMost | layered | transparent},
      // Clicks on the keys still reach the window: only the colour key lets them through.
      {"see-through", {false, false, false, 100, true}, 0xE0000u, layered},
      {"see-through and everything", {true, true, true, 40, true}, popup | sysMenu | minimizeBox,
       topMost | layered | transparent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowStyles styles = creationStyles(c.options);
    EXPECT_EQ(styles.style, c.style);
    EXPECT_EQ(styles.exStyle, c.exStyle);
    EXPECT_EQ(styles.exStyle & toolWindow, 0u);  // capture programs skip tool windows
    // The & binds tighter than the ?:, so this reads as (style & mask) ? 1 : 0. Either of the two
    // bits is enough to count as a frame; a frameless window must have neither.
    EXPECT_EQ(styles.style & (caption | thickFrame) ? 1 : 0, c.options.frameless ? 0 : 1);
  }
}

// The second argument says whether layered windows are available. Without them the three options
// that rely on layering fall back to off, off and 100, while topMost and frameless pass through.
TEST(WindowOptions, WithoutLayeredWindowsTheWindowStaysOpaqueAndClickable) {
  const WindowOptions chosen{true, true, true, 40, true};
  WindowOptions plain = effectiveOptions(chosen, false);
  EXPECT_TRUE(plain.topMost);
  EXPECT_TRUE(plain.frameless);
  EXPECT_FALSE(plain.clickThrough);
  EXPECT_EQ(plain.opacity, 100);
  EXPECT_FALSE(plain.seeThrough);
  EXPECT_FALSE(isLayered(plain));
  EXPECT_EQ(creationStyles(plain).exStyle, window_exstyle::topMost);
  // With layering available the options come back as they were, because 40 already lies within the
  // opacity limits. The next check shows that the clamp still applies on this path: 3 becomes 20.
  EXPECT_EQ(effectiveOptions(chosen, true), chosen);
  EXPECT_EQ(effectiveOptions(WindowOptions{false, false, false, 3}, true).opacity, 20);
}


// These functions take the style a window has now and return the one it should get. Bits that
// belong to neither the frame nor the layers, such as visible, clipSiblings and windowEdge, must
// come through unchanged, or switching an option on a live window would disturb its other state.
TEST(WindowOptions, RunningStylesChangeOnlyTheirOwnBits) {
  using namespace window_style;
  using namespace window_exstyle;
  const uint32_t visible = 0x10000000u, clipSiblings = 0x04000000u;
  const uint32_t framedNow = visible | clipSiblings | caption | framed;
  // The second argument is true for no frame. The popup bit has to go again on the way back, since
  // the round trip must give exactly framedNow, and asking for a frame that is already there
  // changes nothing.
  const uint32_t hidden = styleWithFrame(framedNow, true);
  EXPECT_EQ(hidden, visible | clipSiblings | popup | sysMenu | minimizeBox);
  EXPECT_EQ(styleWithFrame(hidden, false), framedNow);
  EXPECT_EQ(styleWithFrame(framedNow, false), framedNow);

  const uint32_t windowEdge = 0x100u;
  EXPECT_EQ(exStyleWithLayers(windowEdge | topMost, WindowOptions{true, false, true, 100}),
            windowEdge | topMost | layered | transparent);
  // Layer bits are cleared as well as set: default options remove both. In the next check an
  // opacity of 60 still needs layered, but with click-through off transparent goes.
  EXPECT_EQ(exStyleWithLayers(windowEdge | layered | transparent, WindowOptions{}), windowEdge);
  EXPECT_EQ(exStyleWithLayers(layered | transparent, WindowOptions{false, false, false, 60}), layered);
}

// The outer rectangle is the client area pushed out by the inset of each side: 304 - 4 = 300, 323
// - 23 = 300, 806 + 4 = 810 and 416 + 4 = 420. The top inset differs from the others, so swapped
// sides would show. With zero insets both rectangles are the same.
TEST(WindowOptions, TheClientAreaKeepsItsPlaceWhenTheFrameChanges) {
  const ScreenRect client{304, 323, 806, 416};
  const FrameInsets framed{4, 23, 4, 4}, none{0, 0, 0, 0};
  const ScreenRect outer = outerRectForClient(client, framed);
  EXPECT_EQ(outer.left, 300);
  EXPECT_EQ(outer.top, 300);
  EXPECT_EQ(outer.right, 810);
  EXPECT_EQ(outer.bottom, 420);
  const ScreenRect bare = outerRectForClient(client, none);
  EXPECT_EQ(bare.left, client.left);
  EXPECT_EQ(bare.bottom, client.bottom);
  // Near the edge of the coordinate range nothing wraps.
  const ScreenRect far = outerRectForClient({INT32_MIN + 1, 0, INT32_MAX - 1, 10}, framed);
  // INT32_MIN + 1 - 4 falls below the 32-bit range and INT32_MAX - 1 + 4 goes above it, so both
  // sides have to stop at the limit instead of overflowing.
  EXPECT_EQ(far.left, INT32_MIN);
  EXPECT_EQ(far.right, INT32_MAX);
}

TEST(WindowOptions, TheLayoutsPictureKeepsItsSizeInEveryFrame) {
  // The frame is given here as the total it adds to width and height, not side by side. The
  // picture inside the ordinary window is therefore 510 - 8 = 502 wide and 120 - 27 = 93 high, and
  // that is what must stay the same when the frame changes.
  const OuterSize layoutOuter{510, 120}, defaultFrame{8, 27};
  // With the ordinary frame: the layout's size exactly, as always.
  OuterSize same = layoutOuterSizeInFrame(layoutOuter, defaultFrame, defaultFrame);
  EXPECT_EQ(same.width, 510);
  EXPECT_EQ(same.height, 120);
  // Without a frame the window is the picture (the client area of the ordinary window).
  OuterSize bare = layoutOuterSizeInFrame(layoutOuter, defaultFrame, {0, 0});
  EXPECT_EQ(bare.width, 502);
  EXPECT_EQ(bare.height, 93);
  // The resize rule, fed that size and no frame, keeps the picture's proportions.
  int32_t height = 0;
  // 1004 is twice the picture's width of 502, so the height doubles from 93 to 186. With the
  // ordinary frame, 1012 - 8 is again 1004, and the frame's 27 is added back to the 186. The call
  // returns whether it worked and gives the height through its last argument, hence the ASSERT
  // before the height is checked.
  ASSERT_TRUE(outerHeightKeepingClientRatio(bare, {0, 0}, 1004, height));
  EXPECT_EQ(height, 186);
  ASSERT_TRUE(outerHeightKeepingClientRatio(same, defaultFrame, 1012, height));
  EXPECT_EQ(height, 186 + 27);
}

// The scale is the argument divided by 96, so 144 gives 6 * 1.5 = 9. In a window 200 wide and 100
// high with a band of 6, the left band covers x from 0 to 5 and the right band 194 to 199; the top
// covers y from 0 to 5 and the bottom 94 to 99.
TEST(WindowOptions, TheResizeBandIsSixPixelsTimesTheScaleAtEdgesAndCorners) {
  EXPECT_EQ(resizeBandWidth(96), 6);
  EXPECT_EQ(resizeBandWidth(120), 8);  // 7.5 rounds up
  EXPECT_EQ(resizeBandWidth(144), 9);
  EXPECT_EQ(resizeBandWidth(192), 12);
  struct Case {
    int32_t x, y;
    HitZone zone;
  };
  // A 200 x 100 window, band 6.
  const Case cases[] = {
      {100, 50, hitClient}, {6, 6, hitClient},       {193, 93, hitClient},     {0, 50, hitLeft},
      {5, 50, hitLeft},     {199, 50, hitRight},     {194, 50, hitRight},      {100, 0, hitTop},
      {100, 99, hitBottom}, {100, 94, hitBottom},    {0, 0, hitTopLeft},       {5, 5, hitTopLeft},
      {199, 0, hitTopRight}, {0, 99, hitBottomLeft}, {199, 99, hitBottomRight}, {194, 94, hitBottomRight},
      {5, 94, hitBottomLeft}, {194, 5, hitTopRight},
  };
  // The rows sit on both sides of each limit: 6,6 and 193,93 are the first points inside the
  // bands, and 5,5 and 194,94 the last ones in them. A point that lies in a vertical and a
  // horizontal band counts as the corner, not as either edge.
  for (const Case& c : cases) EXPECT_EQ(frameHitTest(200, 100, c.x, c.y, 6), c.zone) << c.x << "," << c.y;
}

// The right and bottom edges don't belong to a rectangle. A window whose left edge is 600 only
// touches ours, which ends at 600, while one starting at 599,299 shares exactly one pixel and
// covers it. The three flags of each row are visible, topmost and belonging to this program.
TEST(WindowOptions, CoveredOnlyByAnotherProgramsVisibleTopmostWindowThatOverlaps) {
  const ScreenRect ours{100, 100, 600, 300};
  struct Case {
    const char* name;
    WindowAbove above;
    bool covered;
  };
  const Case cases[] = {
      {"a game's topmost window over it", {{0, 0, 1280, 1024}, true, true, false}, true},
      {"overlapping one pixel", {{599, 299, 700, 400}, true, true, false}, true},
      {"touching the right edge only", {{600, 100, 700, 300}, true, true, false}, false},
      {"hidden", {{0, 0, 1280, 1024}, false, true, false}, false},
      {"not topmost", {{0, 0, 1280, 1024}, true, false, false}, false},
      {"Keyvista's own menu", {{150, 150, 300, 400}, true, true, true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(coveredByTopmostWindow(ours, {c.above}), c.covered) << c.name;
  EXPECT_FALSE(coveredByTopmostWindow(ours, {}));
  // The rows are picked by index: 3 is the hidden window and 0 the one that covers, so moving rows
  // changes this check. A window that doesn't count must not end the search, since one further
  // along the list may still cover ours.
  EXPECT_TRUE(coveredByTopmostWindow(ours, {cases[3].above, cases[0].above}));
}

// The base is a state in which the answer is yes, and each row changes a single field of a copy,
// so a no can only come from that field.
TEST(WindowOptions, TopmostIsReassertedOnlyWhenNothingSpeaksAgainstIt) {
  TopmostCheck base;
  base.topMost = true;
  base.covered = true;
  EXPECT_TRUE(shouldReassertTopmost(base));
  struct Case {
    const char* name;
    // A pointer to member lets the table name the field to change. The check.*c.field below reads
    // as check.*(c.field), because the plain dot binds first.
    bool TopmostCheck::*field;
    bool value;
    bool reassert;
  };
  const Case cases[] = {
      {"option off", &TopmostCheck::topMost, false, false},
      {"menu open", &TopmostCheck::menuOpen, true, false},
      {"settings dialog or box open", &TopmostCheck::modalOpen, true, false},
      {"being moved or sized", &TopmostCheck::movingOrSizing, true, false},
      {"exclusive full-screen game", &TopmostCheck::fullScreenGame, true, false},
      {"not covered", &TopmostCheck::covered, false, false},
  };
  for (const Case& c : cases) {
    TopmostCheck check = base;
    check.*c.field = c.value;
    EXPECT_EQ(shouldReassertTopmost(check), c.reassert) << c.name;
  }
  // Having lost the topmost state is a reason of its own, even when nothing covers the window. It
  // doesn't outweigh the obstacles: with a full-screen game running the answer is no again.
  TopmostCheck lost = base;
  lost.covered = false;
  lost.lostTopmost = true;
  EXPECT_TRUE(shouldReassertTopmost(lost));
  lost.fullScreenGame = true;
  EXPECT_FALSE(shouldReassertTopmost(lost));
}

// Only three event values lead to an action, and for those an open modal window comes first
// whatever the options are. Without one, 0x007B opens the menu, while 0x0400 and 0x0401 turn
// click-through off if it is on and otherwise open the menu. Other events do nothing, even with a
// modal window open.
TEST(WindowOptions, NotificationIconEvents) {
  struct Case {
    uint32_t event;
    bool modal;
    bool clickThrough;  // else the icon shows for the see-through background alone
    TrayAction action;
  };
  const Case cases[] = {
      {0x0400, false, true, TrayAction::turnClickThroughOff}, {0x0401, false, true, TrayAction::turnClickThroughOff},
      {0x007B, false, true, TrayAction::openMenu},            {0x0400, true, true, TrayAction::bringModalForward},
      {0x0401, true, true, TrayAction::bringModalForward},    {0x007B, true, true, TrayAction::bringModalForward},
      {0x0200, false, true, TrayAction::none},                {0x0202, false, true, TrayAction::none},
      {0x0202, true, true, TrayAction::none},                 {0x0402, false, true, TrayAction::none},  // balloons
      {0x0400, false, false, TrayAction::openMenu},           {0x0401, false, false, TrayAction::openMenu},
      {0x007B, false, false, TrayAction::openMenu},           {0x0400, true, false, TrayAction::bringModalForward},
      {0x0202, false, false, TrayAction::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<int>(trayActionFor(c.event, c.modal, c.clickThrough)), static_cast<int>(c.action))
        << c.event << " " << c.clickThrough;
}

// The icon is the way back to the menu whenever a click may miss the window.
TEST(WindowOptions, TheNotificationIconShowsWhileClicksCanPassTheWindow) {
  struct Case {
    WindowOptions options;
    bool shown;
  };
  // The second row is translucent, so its window is layered, yet it still takes every click and
  // needs no icon. Layering alone must not be the condition; click-through or see-through is.
  const Case cases[] = {{{}, false},
                        {{true, true, false, 40}, false},
                        {{false, false, true, 100}, true},
                        {{false, false, false, 100, true}, true},
                        {{false, false, true, 60, true}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(trayIconShown(c.options), c.shown) << c.options.clickThrough << c.options.seeThrough;
  EXPECT_LE(std::wstring(trayIconTip).size(), 127u);
  EXPECT_LE(std::wstring(trayIconMenuTip).size(), 127u);
}

// These two give a row a condition that doesn't depend on the state. A row with a null pointer
// instead has no condition at all, which counts as shown, enabled and unchecked.
bool always(const MenuState&) { return true; }
bool never(const MenuState&) { return false; }

TEST(WindowMenu, RowsOfAnotherTableNestAndHideAsTheyAsk) {
  // After kind, id and label come the conditions for shown, enabled and checked, and last whether
  // a check is drawn as a radio mark. Row 3 is thus greyed by never and checked by always, and row
  // 4 gets "(o)" instead of "(v)".
  const MenuRow rows[] = {
      {MenuRowKind::item, 1, L"one", nullptr, nullptr, nullptr, false},
      {MenuRowKind::separator, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 2, L"hidden", never, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"outer", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 3, L"three", nullptr, never, always, false},
      {MenuRowKind::submenuBegin, 0, L"inner", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 4, L"four", nullptr, nullptr, always, true},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"all hidden", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 5, L"five", never, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"hidden head", never, nullptr, nullptr, false},
      {MenuRowKind::item, 6, L"six", nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},  // closes nothing
      {MenuRowKind::item, 7, L"seven", always, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"never closed", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 8, L"eight", nullptr, nullptr, nullptr, false},
  };
  std::vector<std::string> out;
  describe(menuEntries(rows, sizeof rows / sizeof rows[0], MenuState{}), "", out);
  // A submenu disappears when all its rows are hidden, when its head is hidden, which takes "six"
  // along, or when it is never closed, which takes "eight". The extra end is skipped, so "seven"
  // still lands at the top level. Each level of nesting indents by two spaces.
  const std::vector<std::string> expected = {"1 one",  "-", "> outer", "  3 three (v) [grey]", "  > inner",
                                             "    4 four (o)", "7 seven"};
  EXPECT_EQ(out, expected);
}

bool notPaused(const MenuState& s) { return !s.paused; }  // as "enabled": greyed while paused
// Any flag of the state would do here; this one lets a case show or hide rows independently of the
// greying, which follows paused.
bool menuShown(const MenuState& s) { return s.elevated; }

// A command runs only through an item the menu of that state shows and does not grey, in
// no hidden or greyed submenu: whoever sends the id, a command the menu does not offer does
// nothing. Separators and submenu heads run nothing.
TEST(WindowMenu, ACommandRunsOnlyThroughAnItemTheMenuOffers) {
  const MenuRow rows[] = {
      {MenuRowKind::item, 1, L"plain", nullptr, nullptr, nullptr, false},
      {MenuRowKind::separator, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 2, L"shown when elevated", menuShown, nullptr, nullptr, false},
      {MenuRowKind::item, 3, L"greyed while paused", nullptr, notPaused, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"greyed head", nullptr, notPaused, nullptr, false},
      {MenuRowKind::item, 4, L"in it", nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"hidden head", menuShown, nullptr, nullptr, false},
      {MenuRowKind::item, 5, L"deeper", nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 6, L"after the inner end", nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
      {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},  // closes nothing
      {MenuRowKind::item, 7, L"after a stray end", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 7, L"the same id again", menuShown, nullptr, nullptr, false},
      {MenuRowKind::submenuBegin, 0, L"never closed", nullptr, nullptr, nullptr, false},
      {MenuRowKind::item, 8, L"lost with it", nullptr, nullptr, nullptr, false},
  };
  const size_t count = sizeof rows / sizeof rows[0];
  struct Case {
    uint32_t id;
    bool elevated, paused;
    // This is an index into rows, counting separators, heads and ends too, so a row inserted above
    // shifts the expected numbers.
    int row;  // the row run, -1 for none
  };
  // Id 5 needs both heads to allow it: elevated shows the inner one, but pausing greys the outer
  // one and blocks it all the same. Id 6 comes after the inner end, so the hidden inner head no
  // longer affects it. Id 0 belongs to separators, heads and ends and finds nothing, as does 9,
  // which no row has.
  const Case cases[] = {
      {1, false, false, 0},   {1, true, true, 0},     {2, false, false, -1}, {2, true, false, 2},
      {3, false, false, 3},   {3, false, true, -1},   {4, false, false, 5},  {4, false, true, -1},
      {5, false, false, -1},  {5, true, false, 7},    {5, true, true, -1},   {6, false, false, 9},
      {6, false, true, -1},   {7, false, false, 12},  {7, true, false, 12},  {8, false, false, -1},
      {0, false, false, -1},  {9, true, false, -1},
  };
  for (const Case& c : cases) {
    MenuState state;
    state.elevated = c.elevated;
    state.paused = c.paused;
    const MenuRow* row = offeredMenuRow(rows, count, c.id, state);
    // Comparing addresses tells apart two rows with the same id. When elevated, both rows with id
    // 7 are shown, and the earlier one, at index 12, must be returned.
    EXPECT_EQ(row, c.row < 0 ? nullptr : &rows[c.row]) << c.id << (c.elevated ? " elevated" : "")
                                                       << (c.paused ? " paused" : "");
  }
}

}  // namespace
