// Whole numbers, replacing patterns and the other small text operations the store, the
// layout reader and the UI share.
#include <gtest/gtest.h>

#include "config/text_ops.h"

TEST(TextOps, WholeNumbers) {
  struct Case { const wchar_t* text; bool whole; int32_t value; };
  const Case cases[] = {
      {L"007", true, 7},   {L"+5", true, 5},       {L"-0", true, 0},     {L"-15", true, -15},
      {L"", false, 0},     {L"+", false, 0},       {L"-", false, 0},     {L"1.5", false, 0},
      {L"12abc", false, 0}, {L"0x10", false, 0},   {L" 7", false, 0},    {L"7 ", false, 0},
      {L"2147483647", true, 2147483647},           {L"-2147483648", true, INT32_MIN},
      // Past the 32-bit range: a whole number still, but it reads as 0.
      {L"2147483648", true, 0},  {L"99999999999", true, 0}, {L"-2147483649", true, 0},
      {L"000000000000000000000042", true, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWholeNumber(c.text), c.whole) << c.text;
    EXPECT_EQ(parseIntOrZero(c.text), c.value) << c.text;
  }
}

TEST(TextOps, FormatInt) {
  EXPECT_EQ(formatInt(0), L"0");
  EXPECT_EQ(formatInt(-15), L"-15");
  EXPECT_EQ(formatInt(300), L"300");
  EXPECT_EQ(formatInt(INT32_MIN), L"-2147483648");
  EXPECT_EQ(formatInt(INT32_MAX), L"2147483647");
}

TEST(TextOps, ReplaceAllRescansFromTheStart) {
  EXPECT_EQ(replaceAll(L"%20%20%", L"%20%", L" "), L" 20%");
  EXPECT_EQ(replaceAll(L"Courier New", L" ", L"%20%"), L"Courier%20%New");
  // Removing the inner sequence forms another one, which goes too.
  EXPECT_EQ(replaceAll(L"%%0%0%", L"%0%", L""), L"");
  EXPECT_EQ(replaceAll(L"abc", L"x", L"y"), L"abc");
  EXPECT_EQ(replaceAll(L"aaaa", L"aa", L"b"), L"bb");
}

TEST(TextOps, ReplaceAllFindsWhatASearchFromTheStartWouldFind) {
  struct Case { const wchar_t* text; const wchar_t* pattern; const wchar_t* replacement; const wchar_t* result; };
  const Case cases[] = {
      {L"%%%0%0%0%", L"%0%", L"", L""},            // nested removals, three deep
      {L"%%0%%0%0%0%", L"%0%", L"", L"0%"},
      {L"a%0%b%0%c", L"%0%", L"", L"abc"},
      {L"aab", L"ab", L"b", L"b"},                 // the replacement completes an earlier occurrence
      {L"aab", L"ab", L"bX", L"bXX"},              // ... with characters of the replacement itself
      {L"abab", L"ab", L"", L""},
      {L"aXbb", L"ab", L"", L"aXbb"},
      {L"   ", L" ", L"%20%", L"%20%%20%%20%"},
      {L"%20%%20%", L"%20%", L" ", L"  "},
      {L"", L"x", L"y", L""},
      {L"x", L"x", L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(replaceAll(c.text, c.pattern, c.replacement), c.result) << c.text;
}

TEST(TextOps, ReplaceAllIsLinearOnAMegabyteOfRemovals) {
  // The in-place version moved the whole tail at each of these 350 k occurrences (13 s).
  std::wstring text;
  for (int i = 0; i < 350000; ++i) text += L"%0%";
  EXPECT_EQ(replaceAll(text, L"%0%", L""), L"");
  // Every removal but the first is formed by the one before it.
  std::wstring nested(350000, L'%');
  for (int i = 0; i < 350000; ++i) nested += L"0%";
  EXPECT_TRUE(replaceAll(nested, L"%0%", L"").empty());
  std::wstring spaces(1000000, L' ');
  EXPECT_EQ(replaceAll(spaces, L" ", L"%20%").size(), 4000000u);
}

TEST(TextOps, EndsWithIsExact) {
  EXPECT_TRUE(endsWith(L"us_intl.kb", L".kb"));
  EXPECT_FALSE(endsWith(L"US.KB", L".kb"));
  EXPECT_FALSE(endsWith(L"kb", L".kb"));
  EXPECT_TRUE(endsWith(L".kb", L".kb"));
}
