// The canonical writing of a layout file, the label tokens the writers use, and what a key
// covers on the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "codes/input_codes.h"
#include "layout/key_cover.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_writer.h"
#include "platform/text_encoding.h"

TEST(LayoutWriter, CoordinatesAreTheShortestDecimalThatReadsBack) {
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},          {-0.0f, "0"},          {11.0f, "11"},         {42.67f, "42.67"},
      {-3.5f, "-3.5"},      {0.1f, "0.1"},         {0.000123f, "0.000123"}, {1.5e-5f, "0.000015"},
      {1e-7f, "1e-07"},     {123456792.0f, "123456792"}, {1e20f, "1e+20"}, {infinity, "1e39"},
      {-infinity, "-1e39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layoutCoordinate(c.value), c.text) << c.value;
    EXPECT_EQ(std::strtof(layoutCoordinate(c.value).c_str(), nullptr), c.value) << c.value;
  }
  // Every coordinate the layouts' two decimals give, and fractions of thirds, read back.
  for (int hundredths = -100000; hundredths <= 100000; hundredths += 7) {
    const float value = static_cast<float>(hundredths / 100.0);
    ASSERT_EQ(std::strtof(layoutCoordinate(value).c_str(), nullptr), value) << hundredths;
    const float third = static_cast<float>(hundredths / 3.0);
    ASSERT_EQ(std::strtof(layoutCoordinate(third).c_str(), nullptr), third) << hundredths;
  }
}

TEST(LayoutWriter, WritesTheHeaderAndOneRecordALine) {
  KeyboardLayout layout;
  layout.width = 300;
  layout.height = 120;
  layout.nKeysDefined = 7;  // the keys themselves are counted
  layout.KBVersion = 3;
  layout.category = L"Caf\u00e9";
  KeyDefinition a;
  a.keyCode = 65;
  a.x = 10.5f;
  a.y = 10;
  a.width = 50;
  a.height = 42.67f;
  a.capsInvertsShift = true;
  KeyDefinition shift = a;
  shift.keyCode = 160;
  shift.x = 70;
  shift.capsInvertsShift = false;
  shift.useSmallFont = true;
  layout.keys = {a, shift};
  const std::string text = canonicalLayoutText(layout, {{"a", "A"}, {"Shift", "%shift%"}});
  EXPECT_EQ(text,
            "width 300\r\nheight 120\r\nnKeysDefined 2\r\nKBVersion 3\r\ncategory Caf\xe9\r\n"
            "key 65 10.5 10 50 42.67 a A 1 0\r\n"
            "key 160 70 10 50 42.67 Shift %shift% 0 1\r\n");
  // The program reads back what was written, the record of key i on its canonical line.
  std::unique_ptr<KeyboardLayout> read = parseLayoutText(text, true);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->keys.size(), 2u);
  EXPECT_EQ(read->keys[1].shiftedLabel, L"\u21D1");
  EXPECT_EQ(read->category, L"Caf\u00e9");
  EXPECT_EQ(canonicalRecordLine(1), 7);
  EXPECT_EQ(text.find("key 160"), text.find("\r\n", text.find("key 65")) + 2);
}

TEST(LabelEscapes, ATextBecomesTheTokenThatShowsIt) {
  struct Case {
    const wchar_t* text;
    const char* token;  // empty: no token shows the text
  };
  const Case cases[] = {
      {L"", "%0%"},
      {L"Esc", "Esc"},
      {L"a b", "a%20%b"},
      {L"\u00e4", "%\"a%"},
      {L"\u00cf", "%\"I%"},  // two escapes give it; the first of the table is written
      {L"\u21D1", "%shift%"},
      {L"\u00e9t\u00e9", "%e'%t%e'%"},
      {L"\u00ac", "\xac"},  // a Latin-1 character without an escape is its byte
      {L"%", "%"},
      {L"%up%", "%u%0%p%"},  // literally: the sign's neighbour is parted from it
      {L"\u20ac", ""},      // beyond Latin-1, and no escape stands for it
      {L"a\tb", ""},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::string token = escapeLabel(c.text, why);
    EXPECT_EQ(token, c.token) << why;
    if (token.empty()) {
      EXPECT_FALSE(why.empty());
    } else {
      EXPECT_EQ(unescapeLabel(widenLatin1(token)), c.text) << token;
      EXPECT_EQ(token.find_first_of(" \t\r\n"), std::string::npos) << token;
    }
  }
  std::string why;
  EXPECT_EQ(escapeLabel(std::wstring(maxLabelLength + 1, L'a'), why), "");
  EXPECT_EQ(escapeLabel(std::wstring(maxLabelLength, L'a'), why), std::string(maxLabelLength, 'a'));
}

TEST(KeyCover, TheAreaAndThePaintedBoxOfEachKind) {
  struct Case {
    const char* what;
    uint16_t code;
    float x, y, width, height;
    KeyArea area;
    KeyCover painted, outlined;
  };
  const Case cases[] = {
      {"a plain key", 65, 10, 20, 30, 40, {10, 20, 40, 60}, {10, 20, 40, 60}, {9, 19, 41, 61}},
      // The label's rectangle is truncated: at 10.5 it starts on pixel 10.
      {"a key off the pixel grid", 65, 10.5f, 20, 30, 40, {10.5, 20, 40.5, 60}, {10, 20, 40.5f, 60},
       {9, 19, 41.5f, 61}},
      {"a negative width", 65, 50, 0, -20, 10, {50, 0, 30, 10}, {30, 0, 50, 10}, {29, -1, 51, 11}},
      // The ring in the top-left square (radius 30), its dot a fifth of that beyond, 2 px to spare.
      {"the speed indicator", MouseSpeedIndicator, 10, 20, 60, 10, {10, 20, 70, 80}, {2, 12, 78, 88},
       {2, 12, 78, 88}},
      // The circle's radius 27 (45 % of 60), the dot's reach 20 % beyond: 32.4 each way of the centre.
      {"a stick", PadLeftStick, 0, 0, 100, 60, {0, 0, 100, 60}, {0, -2.4f, 100, 62.4f}, {-1, -2.4f, 101, 62.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDefinition key;
    key.keyCode = c.code;
    key.x = c.x;
    key.y = c.y;
    key.width = c.width;
    key.height = c.height;
    const KeyArea a = keyArea(key);
    EXPECT_EQ(a.left, c.area.left);
    EXPECT_EQ(a.top, c.area.top);
    EXPECT_EQ(a.right, c.area.right);
    EXPECT_EQ(a.bottom, c.area.bottom);
    for (bool outline : {false, true}) {
      const KeyCover got = keyPaintedCover(key, outline), want = outline ? c.outlined : c.painted;
      EXPECT_NEAR(got.left, want.left, 1e-4) << outline;
      EXPECT_NEAR(got.top, want.top, 1e-4) << outline;
      EXPECT_NEAR(got.right, want.right, 1e-4) << outline;
      EXPECT_NEAR(got.bottom, want.bottom, 1e-4) << outline;
    }
  }
}
