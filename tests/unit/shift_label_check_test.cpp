// The checker's warnings about keys that do not show as meant while Shift is held or a pad is
// used: a label whose shifted label is empty goes blank under Shift; a gamepad virtual key
// never lights, and the warning names the pad code to use. Chosen by kind, placed at the
// field concerned.
#include <gtest/gtest.h>

#include <string>

#include "layout/layout_check.h"

namespace {

const std::string header = "width 300\nheight 120\nnKeysDefined 1\nKBVersion 3\ncategory Example\n";

}  // namespace

TEST(ShiftAndPadWarnings, EachKeyThatShowsWrongIsWarnedAboutAtItsField) {
  struct Case {
    const char* record;
    int token;              // 0: no warning
    FindingKind kind;
    const char* names;      // what the warning names: the label, or the code and the pad code to use
  } cases[] = {
      {"key 87 10 10 50 50 W %0% 1 0", 8, FindingKind::BlankUnderShift, "\"W\""},
      {"key 1050 10 10 50 50 KPS%20%# %0% 0 0", 8, FindingKind::BlankUnderShift, "\"KPS%20%#\""},
      {"key 87 10 10 50 50 W W 1 0", 0, {}, nullptr},
      {"key 87 10 10 50 50 %0% %0% 1 0", 0, {}, nullptr},    // blank either way: nothing goes blank
      {"key 87 10 10 50 50 %0% W 1 0", 0, {}, nullptr},      // shows more under Shift, not less
      {"key 1028 10 10 50 50 %0% %0% 0 0", 0, {}, nullptr},  // the speed indicator draws no label
      {"key 195 10 10 50 50 A A 0 0", 2, FindingKind::GamepadVirtualKey, "195 (VK_GAMEPAD_A)|1040 (PadA)"},
      {"key 207 10 10 50 50 Menu Menu 0 0", 2, FindingKind::GamepadVirtualKey, "(VK_GAMEPAD_MENU)|1047 (PadStart)"},
      {"key 218 10 10 50 50 R R 0 0", 2, FindingKind::GamepadVirtualKey, "1064 (PadRightStickLeft)"},
      {"key 186 10 10 50 50 ; : 0 0", 0, {}, nullptr},
      {"key 219 10 10 50 50 [ { 0 0", 0, {}, nullptr},
      {"key 1040 10 10 50 50 A A 0 0", 0, {}, nullptr},
  };
  for (const Case& c : cases) {
    const LayoutCheck result = checkLayoutText(header + c.record + "\n", L"example.kb", {});
    ASSERT_TRUE(result.passed) << c.record;
    if (!c.names) {
      EXPECT_TRUE(result.findings.empty()) << c.record << ": " << (result.findings.empty() ? "" : result.findings[0].message);
      continue;
    }
    ASSERT_EQ(result.findings.size(), 1u) << c.record;
    const LayoutFinding& f = result.findings[0];
    EXPECT_FALSE(f.error) << c.record;
    EXPECT_EQ(f.line, 6) << c.record;
    EXPECT_EQ(f.token, c.token) << c.record;
    EXPECT_EQ(f.kind, c.kind) << c.record;
    EXPECT_EQ(f.key, 0) << c.record;
    const std::string names = c.names;
    for (size_t from = 0, bar; from <= names.size(); from = bar + 1) {
      bar = names.find('|', from);
      if (bar == std::string::npos) bar = names.size();
      const std::string part = names.substr(from, bar - from);
      EXPECT_NE(f.message.find(part), std::string::npos) << c.record << ": " << f.message << " names no " << part;
    }
  }
}
