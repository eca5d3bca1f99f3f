// Start-up and restart decisions of app/ and the window's size rules, from plain values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "layout/keyboard_layout.h"
#include "ui/window_rules.h"

// The boxes' words and captions are checked on the real exe (tests/e2e/test_startup.py);
// here, which status shows a box, of which kind, and whether the program goes on.
TEST(StartupMessages, WhatEachStatusShowsAndWhetherTheProgramGoesOn) {
  struct Case { LayoutStatus status; bool box; uint32_t icon; bool ends; };
  const Case cases[] = {
      {LayoutLoaded, false, 0, false},
      {FallbackLoaded, true, warningIconFlags, false},
      {NoLayoutFound, true, warningIconFlags, true},
      {LayoutParseError, true, errorIconFlags, true},
      {LayoutWrongVersion, true, warningIconFlags, false},
  };
  for (const Case& c : cases) {
    const StartupMessage message = startupMessageFor(c.status);
    EXPECT_EQ(message.text != nullptr, c.box) << c.status;
    EXPECT_EQ(message.caption != nullptr, c.box) << c.status;
    EXPECT_EQ(message.iconFlags, c.icon) << c.status;
    EXPECT_EQ(message.endsProgram, c.ends) << c.status;
  }
  // The box shows its two lines as two: the break is a CR LF pair.
  EXPECT_NE(std::wstring(startupMessageFor(LayoutWrongVersion).text).find(L"guarantee.\r\nPlease download"),
            std::wstring::npos);
}

namespace {

// The starts a restart tries, in order, and what each of them gives.
struct StartsTried {
  bool elevatedStarts = false, plainStarts = false;
  std::vector<std::string> tried;
};

RestartStarts startsOf(StartsTried& record) {
  RestartStarts starts;
  starts.context = &record;
  starts.elevated = [](void* context) {
    auto& r = *static_cast<StartsTried*>(context);
    r.tried.push_back("elevated");
    return r.elevatedStarts;
  };
  starts.plain = [](void* context) {
    auto& r = *static_cast<StartsTried*>(context);
    r.tried.push_back("plain");
    return r.plainStarts;
  };
  return starts;
}

}  // namespace

TEST(Restart, AsAdministratorTriesTheRightsFirstAndADeclinedPromptStillRestarts) {
  using Tried = std::vector<std::string>;
  struct Case { bool withRights, elevatedStarts, plainStarts; Tried tried; bool started; };
  const Case cases[] = {
      {true, true, true, {"elevated"}, true},            // the prompt accepted
      {true, false, true, {"elevated", "plain"}, true},  // declined: back without the rights
      {true, false, false, {"elevated", "plain"}, false},
      {false, true, true, {"plain"}, true},              // a plain Restart never asks for the rights
      {false, true, false, {"plain"}, false},            // the user is told
  };
  for (const Case& c : cases) {
    StartsTried record;
    record.elevatedStarts = c.elevatedStarts;
    record.plainStarts = c.plainStarts;
    EXPECT_EQ(startNextRun(c.withRights, startsOf(record)), c.started);
    EXPECT_EQ(record.tried, c.tried) << c.withRights << c.elevatedStarts << c.plainStarts;
  }
}

TEST(StartupPaths, DirectoryAndRestartLine) {
  EXPECT_EQ(directoryOfPath(L"C:\\Program Files\\Keyvista\\Keyvista.exe"), L"C:\\Program Files\\Keyvista\\");
  EXPECT_EQ(directoryOfPath(L"Keyvista.exe"), L"");
  EXPECT_EQ(restartCommandLine(L"C:\\Program Files\\K\u00E9y\u263A\\Keyvista.exe"),
            L"\"C:\\Program Files\\K\u00E9y\u263A\\Keyvista.exe\"");
}

TEST(WindowRules, SizeAndProportions) {
  KeyboardLayout layout;
  layout.width = 900;
  layout.height = 300;
  EXPECT_EQ(layoutOuterSize(layout).width, 910);
  EXPECT_EQ(layoutOuterSize(layout).height, 310);
  float ratio = layoutAspectRatio(layout);
  EXPECT_EQ(ratio, 910.0f / 310.0f);
  EXPECT_EQ(heightForWidth(910, ratio), 309);  // 309.99999... truncated
  layout.width = 300;
  layout.height = 100;
  EXPECT_EQ(heightForWidth(310, layoutAspectRatio(layout)), 110);
  layout.width = 500;
  layout.height = 200;
  EXPECT_EQ(layoutAspectRatio(layout), 510.0f / 210.0f);
}

TEST(WindowRules, HostileHeadersStayDefined) {
  KeyboardLayout layout;
  layout.width = INT32_MAX;
  layout.height = -10;
  EXPECT_EQ(layoutOuterSize(layout).width, INT32_MAX);
  EXPECT_EQ(layoutOuterSize(layout).height, 0);
  EXPECT_EQ(layoutAspectRatio(layout), 0.0f);
  EXPECT_EQ(heightForWidth(100, 0.0f), INT32_MAX);
  EXPECT_EQ(heightForWidth(100, 1e-30f), INT32_MAX);
}
