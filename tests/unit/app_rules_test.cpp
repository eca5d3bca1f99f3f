#include <gtest/gtest.h>

#include "app/startup.h"
#include "layout/keyboard_layout.h"
#include "ui/window_rules.h"

TEST(StartupMessages, EachStatusHasItsBox) {
  EXPECT_EQ(startupMessageFor(LayoutLoaded).text, nullptr);
  EXPECT_EQ(startupMessageFor(7).text, nullptr);
  EXPECT_EQ(startupMessageFor(-1).text, nullptr);
  StartupMessage fallback = startupMessageFor(FallbackLoaded);
  EXPECT_STREQ(fallback.caption, L"Warning");
  EXPECT_EQ(fallback.iconFlags, 0x30u);
  EXPECT_FALSE(fallback.endsProgram);
  EXPECT_TRUE(startupMessageFor(NoLayoutFound).endsProgram);
  StartupMessage parse = startupMessageFor(LayoutParseError);
  EXPECT_STREQ(parse.caption, L"Keyboard error");
  EXPECT_EQ(parse.iconFlags, 0x10u);
  EXPECT_TRUE(parse.endsProgram);
  EXPECT_NE(std::wstring(startupMessageFor(LayoutWrongVersion).text).find(L"guarantee.\r\nPlease download"),
            std::wstring::npos);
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
