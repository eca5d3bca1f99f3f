// The label fonts' values: held to what the fonts can take, read from the settings.
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "render/font_settings.h"
#include "temp_dir.h"

TEST(FontSettings, MagnitudeIsHeldAtFiveHundredKeepingSignAndZero) {
  struct Case { int32_t stored; int32_t used; };
  // INT32_MIN has no positive counterpart in 32 bits, so its row catches a clamp that negates the
  // value before comparing it.
  const Case cases[] = {
      {0, 0},       {24, 24},       {-24, -24},     {500, 500},      {-500, -500},    {501, 500},
      {-501, -500}, {2000, 500},    {5000, 500},    {INT32_MAX, 500}, {INT32_MIN, -500}, {-2000, -500},
  };
  for (const Case& c : cases) EXPECT_EQ(clampFontMagnitude(c.stored), c.used) << c.stored;
}

TEST(FontSettings, FaceNameKeepsAtMostThirtyOneUnits) {
  // Windows' LOGFONT holds a face name of 32 units including the terminating null, which leaves 31
  // for the text.
  const std::wstring thirtyOne(31, L'a');
  EXPECT_EQ(clampFontFaceName(L""), L"");
  EXPECT_EQ(clampFontFaceName(L"Arial"), L"Arial");
  EXPECT_EQ(clampFontFaceName(thirtyOne), thirtyOne);
  EXPECT_EQ(clampFontFaceName(thirtyOne + L"b"), thirtyOne);
  EXPECT_EQ(clampFontFaceName(std::wstring(40, L'x')), std::wstring(31, L'x'));
  EXPECT_EQ(clampFontFaceName(std::wstring(100000, L'x')).size(), 31u);
  // A pair cut in half would leave a lone surrogate in the name: the whole pair goes.
  const std::wstring thirty(30, L'a');
  // The high surrogate would be unit 31 and its partner unit 32, so the cut moves back to 30
  // units.
  EXPECT_EQ(clampFontFaceName(thirty + L"\xD83D\xDE00z"), thirty);
  // Here the accented letter is unit 31 and the pair lies wholly past the limit, so the letter is
  // kept and nothing more is given up.
  EXPECT_EQ(clampFontFaceName(thirty + L"\x00E9\xD83D\xDE00"), thirty + L"\x00E9");
}

TEST(FontSettings, ReadFromTheStoreClampedWhileTheStoreKeepsItsText) {
  TempDir dir;
  const std::string longName(40, 'N');
  // All six settings sit on one line as names and values separated by spaces. A space inside a
  // value is written %20%, so the small face name reads back as "Small Face".
  dir.write("Keyvista.config", "fontName " + longName + " fontSize 2000 fontWidth 2147483647 fontNameSmall Small%20%Face "
                               "fontSizeSmall -5000 fontWidthSmall 0\r\n");
  ConfigStore store;
  loadConfigStore(store, dir.wide() + L"Keyvista.config");

  // The limits apply to the returned FontSettings only: 2000 and 2147483647 both come back as 500,
  // and the 40-letter name as 31 letters.
  FontSettings large = readLargeFontSettings(store);
  EXPECT_EQ(large.name, std::wstring(31, L'N'));
  EXPECT_EQ(large.height, 500);
  EXPECT_EQ(large.width, 500);
  FontSettings small = readSmallFontSettings(store);
  EXPECT_EQ(small.name, L"Small Face");
  EXPECT_EQ(small.height, -500);
  EXPECT_EQ(small.width, 0);

  // The store must still hold the user's own text after the reads, or the save below would replace
  // it in the file with the clamped values.
  EXPECT_EQ(getString(store, L"fontName"), std::wstring(40, L'N'));
  EXPECT_EQ(getString(store, L"fontSize"), L"2000");
  EXPECT_EQ(getString(store, L"fontWidth"), L"2147483647");
  ASSERT_TRUE(saveConfigStore(store));
  std::string saved = dir.read("Keyvista.config");
  // Saving writes each of these pairs on its own line ending in CR LF, although they were loaded
  // from a single line.
  EXPECT_NE(saved.find("fontName " + longName + "\r\n"), std::string::npos);
  EXPECT_NE(saved.find("fontSize 2000\r\n"), std::string::npos);
  EXPECT_NE(saved.find("fontSizeSmall -5000\r\n"), std::string::npos);
}

TEST(FontSettings, DefaultsPassThrough) {
  ConfigStore store;
  // The path does not exist, so the values read below are the built-in defaults. They lie within
  // the limits and pass the clamps unchanged.
  loadConfigStore(store, L"/nonexistent/Keyvista.config");
  FontSettings large = readLargeFontSettings(store);
  FontSettings small = readSmallFontSettings(store);
  EXPECT_EQ(large.name, L"Arial");
  EXPECT_EQ(large.height, 24);
  EXPECT_EQ(large.width, 0);
  EXPECT_EQ(small.name, L"Arial");
  EXPECT_EQ(small.height, 20);
  EXPECT_EQ(small.width, 0);
}
