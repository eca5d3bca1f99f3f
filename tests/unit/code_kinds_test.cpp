// The table of code kinds and what reads it: held list, frame, parser, checker and names.
#include <gtest/gtest.h>

#include <string>

#include "codes/code_kinds.h"
#include "codes/code_names.h"
#include "input/input_state.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"

namespace {

// A layout of one key in which only the code varies, so whatever the parser or checker says
// differently between two calls comes from the code. The header's key count has to match the
// single key line.
std::string layoutWith(int code) {
  return "width 300 height 200 nKeysDefined 1 KBVersion 3 category Test\nkey " + std::to_string(code) +
         " 10 10 50 50 a A 0 0\n";
}

}  // namespace

// Starting from 0 with a strict comparison keeps code 0 out of every row and lets neighbouring
// rows touch but not share a code: after a row ending at 255 the next may start at 256, not at
// 255.
TEST(CodeKinds, RowsLieInCodeOrderAndNeverOverlap) {
  InputCode previousLast = 0;
  for (const CodeKind& row : codeKinds) {
    EXPECT_LE(row.first, row.last);
    EXPECT_GT(row.first, previousLast);
    // A row has its own table of names exactly when its naming says so; neither may be changed
    // alone.
    EXPECT_EQ(row.naming == CodeNaming::Own, row.names != nullptr);
    previousLast = row.last;
  }
  EXPECT_EQ(highestInputCode, previousLast);
  // Every code a source can hold fits the held list at once.
  uint32_t holdable = 0;
  // Both ends belong to a row, hence the + 1: a row from 1 to 255 adds 255 codes. Code 0, which no
  // row contains, is not counted, although codeKindOf reports it as holdable.
  for (const CodeKind& row : codeKinds)
    if (row.canBeHeld) holdable += static_cast<uint32_t>(row.last - row.first + 1);
  EXPECT_LE(holdable, pressedCodeCapacity);
}

TEST(CodeKinds, EachCodeHasTheKindItsNumberMeans) {
  // stateKey is the code itself for a keyboard key, 1 and 2 for the left and right mouse buttons
  // (the Windows virtual-key numbers), and 0 in all other cases here. mouseLayout is set for just
  // those two buttons and the speed indicator, not for the wheel or the further buttons.
  struct Case {
    InputCode code;
    CodeKindId kind;
    bool held, indicator, wheelCount, mouseLayout;
    int32_t stateKey;
    const char* name;
  };
  // Ranges are tried at their ends and just outside them: 1 and 255 are keyboard keys, 0 and 256
  // are unassigned. An unassigned code still counts as holdable.
  const Case cases[] = {
      {0, CodeKindId::Unassigned, true, false, false, false, 0, nullptr},
      {1, CodeKindId::KeyboardKey, true, false, false, false, 1, "VK_LBUTTON"},
      {65, CodeKindId::KeyboardKey, true, false, false, false, 65, "'A'"},
      {255, CodeKindId::KeyboardKey, true, false, false, false, 255, nullptr},
      {256, CodeKindId::Unassigned, true, false, false, false, 0, nullptr},
      {1024, CodeKindId::Unassigned, true, false, false, false, 0, nullptr},
      {NumpadEnter, CodeKindId::NumpadEnter, true, false, false, false, 0, "NumpadEnter"},
      {MouseLeft, CodeKindId::MouseButton, true, false, false, true, 1, "MouseLeft"},
      {MouseRight, CodeKindId::MouseButton, true, false, false, true, 2, "MouseRight"},
      {MouseSpeedIndicator, CodeKindId::SpeedIndicator, false, true, false, true, 0, "MouseSpeedIndicator"},
      {WheelUp, CodeKindId::WheelDirection, true, false, true, false, 0, "WheelUp"},
      {WheelDown, CodeKindId::WheelDirection, true, false, true, false, 0, "WheelDown"},
      {WheelRight, CodeKindId::WheelDirection, true, false, true, false, 0, "WheelRight"},
      {WheelLeft, CodeKindId::WheelDirection, true, false, true, false, 0, "WheelLeft"},
      {MouseMiddle, CodeKindId::MouseButton, true, false, false, false, 0, "MouseMiddle"},
      {MouseX1, CodeKindId::MouseButton, true, false, false, false, 0, "MouseX1"},
      {MouseX2, CodeKindId::MouseButton, true, false, false, false, 0, "MouseX2"},
      {PressesPerSecond, CodeKindId::Counter, false, false, false, false, 0, "PressesPerSecond"},
      {TotalPresses, CodeKindId::Counter, false, false, false, false, 0, "TotalPresses"},
      {PeakPerSecond, CodeKindId::Counter, false, false, false, false, 0, "PeakPerSecond"},
      {PeakPerSecond + 1, CodeKindId::Unassigned, true, false, false, false, 0, nullptr},
      {65535, CodeKindId::Unassigned, true, false, false, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    const CodeKind& kind = codeKindOf(c.code);
    EXPECT_EQ(kind.kind, c.kind) << c.code;
    EXPECT_EQ(kind.canBeHeld, c.held) << c.code;
    EXPECT_EQ(paintsIndicator(c.code), c.indicator) << c.code;
    EXPECT_EQ(kind.liveLabel == LiveLabel::WheelCount, c.wheelCount) << c.code;
    EXPECT_EQ(kind.marksMouseLayout, c.mouseLayout) << c.code;
    EXPECT_EQ(platformStateKey(c.code), c.stateKey) << c.code;
    const char* name = inputCodeName(c.code);
    // A missing name does not mean an unassigned code: 255 is a keyboard key without one. Null is
    // compared as a pointer, the rest by their characters.
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.code;
    else
      EXPECT_EQ(name, nullptr) << c.code;
  }
}

TEST(CodeKinds, TheParsersMouseFlagFollowsTheTable) {
  // The first and last code of a row stand for the whole row; a row of one code is simply tried
  // twice.
  for (const CodeKind& row : codeKinds)
    for (InputCode code : {row.first, row.last}) {
      std::unique_ptr<KeyboardLayout> layout = parseLayoutText(layoutWith(code), true);
      // Stops the test here, since the next line dereferences the layout.
      ASSERT_TRUE(layout) << code;
      EXPECT_EQ(layout->hasMouseElements, row.marksMouseLayout) << code;
    }
}

TEST(CodeKinds, TheCheckerQuotesTheTablesOwnCodes) {
  // The message expected below spells out this range in digits, so a code added beyond either end
  // means changing these two lines and that text together.
  EXPECT_EQ(lowestOwnCode, NumpadEnter);
  EXPECT_EQ(highestOwnCode, PadRightStickRight);
  // 300 lies between the keyboard keys and the program's own codes. The others sit right beside a
  // named code, where a range check off by one would show.
  for (int code : {300, PeakPerSecond + 1, PadA - 1, PadRightStickRight + 1}) {
    LayoutCheck check = checkLayoutText(layoutWith(code), L"test.kb", LayoutCheckOptions{});
    // An unknown code is only a finding: the layout still passes the check.
    ASSERT_TRUE(check.passed) << code;
    int warned = 0;
    for (const LayoutFinding& finding : check.findings) {
      // Findings of other kinds about this tiny layout do not matter here.
      if (finding.kind != FindingKind::UnknownCode) continue;
      ++warned;
      EXPECT_NE(finding.message.find("is neither a Windows virtual-key code nor one of Keyvista's codes 1025 to "
                                     "1065: nothing ever lights this key"),
                std::string::npos)
          << finding.message;
    }
    // Without this count the loop above would also succeed when the checker reported nothing at
    // all.
    EXPECT_EQ(warned, 1) << code;
  }
  // The opposite case: codes from the table, including the lowest and highest own ones, must not
  // be reported as unknown. Other findings are allowed.
  for (int code : {65, NumpadEnter, MouseSpeedIndicator, MouseX2, PressesPerSecond, PeakPerSecond, PadA,
                   PadLeftTrigger, PadRightStick, PadRightStickRight}) {
    LayoutCheck check = checkLayoutText(layoutWith(code), L"test.kb", LayoutCheckOptions{});
    for (const LayoutFinding& finding : check.findings)
      EXPECT_NE(finding.kind, FindingKind::UnknownCode) << code << ": " << finding.message;
  }
}
