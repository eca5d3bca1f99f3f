// The settings store: defaults and the file's pairs over them, typed access, the escaped
// file text, saving whole or not at all, and colours.
#include <gtest/gtest.h>

#include <thread>

#include "config/colors.h"
#include "config/config_store.h"
#include "config/settings_defaults.h"
#include "stored_settings.h"

TEST(ConfigStore, DefaultsAloneSaveAsTheDefaultsTable) {
  StoreInFolder noFile;
  EXPECT_EQ(noFile.store.entries.size(), settingDefaultCount);
  EXPECT_EQ(noFile.saved(), defaultSettingsFile());
  for (const char* file : {"", " \r\n\t \n"}) {
    StoreInFolder s(file);
    EXPECT_EQ(s.store.entries.size(), settingDefaultCount);
    EXPECT_EQ(s.saved(), defaultSettingsFile());
  }
}

TEST(ConfigStore, FilePairsOverlayTheDefaults) {
  StoreInFolder s("x 5 x 7\n\n  trapKB\t1 myKey myValue Debug 1 y");
  EXPECT_EQ(getInt(s.store, L"x"), 7);          // the later pair wins
  EXPECT_EQ(getInt(s.store, L"y"), 300);        // a lone trailing key is dropped
  EXPECT_EQ(getInt(s.store, L"trapKB"), 1);
  EXPECT_EQ(getInt(s.store, L"debug"), 0);      // keys are case-sensitive
  EXPECT_EQ(getString(s.store, L"myKey"), L"myValue");
  std::string saved = s.saved();
  // Unknown keys survive, in ordinal order: capitals before small letters.
  EXPECT_EQ(saved.find("Debug 1\r\nbackB 100\r\n"), 0u);
  EXPECT_NE(saved.find("mouseSpeed2R 255\r\nmyKey myValue\r\noutline 0\r\n"), std::string::npos);
  EXPECT_NE(saved.find("trapKB 1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nx 7\r\ny 300\r\n"), std::string::npos);
  EXPECT_EQ(static_cast<size_t>(std::count(saved.begin(), saved.end(), '\n')), settingDefaultCount + 2);
}

TEST(ConfigStore, TypedAccessors) {
  StoreInFolder s("a 01 b 1.0 c +1 d 2 e yes f -1");
  struct Case { const wchar_t* key; int32_t asInt; bool asBool; };
  const Case cases[] = {{L"a", 1, true},  {L"b", 0, false}, {L"c", 1, true}, {L"d", 2, false},
                        {L"e", 0, false}, {L"f", -1, false}, {L"missing", -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(getInt(s.store, c.key), c.asInt) << c.key;
    EXPECT_EQ(getBool(s.store, c.key), c.asBool) << c.key;
  }
  EXPECT_EQ(getString(s.store, L"missing"), L"");
  EXPECT_FALSE(contains(s.store, L"missing"));
  EXPECT_TRUE(contains(s.store, L"a"));
}

TEST(ConfigStore, SpacesAreStoredEscaped) {
  StoreInFolder s;
  setString(s.store, L"fontName", L"Courier New");
  EXPECT_EQ(s.store.entries.at(L"fontName"), L"Courier%20%New");
  EXPECT_EQ(getString(s.store, L"fontName"), L"Courier New");
  EXPECT_EQ(getInt(s.store, L"fontName"), 0);
  setString(s.store, L"other", L"a%20%b");  // a literal "%20%" does not come back as set
  EXPECT_EQ(getString(s.store, L"other"), L"a b");
  setInt(s.store, L"x", -1);
  setBool(s.store, L"debug", true);
  EXPECT_NE(s.saved().find("debug 1\r\nfontB 0\r\nfontG 0\r\nfontName Courier%20%New\r\n"), std::string::npos);
  EXPECT_EQ(getInt(s.store, L"x"), -1);
}

TEST(ConfigStore, ValuesTheFileCannotHoldAsIsReadBackExactly) {
  const std::wstring values[] = {
      L"",                   // empty
      L"Segoe\u2009UI \u263A", // above U+00FF, with a real space
      L"tab\there",          // whitespace other than the space
      L"line\r\nbreak",
      L"%u263A%",            // text that looks like the escape itself
      L"%u%",
      L"caf\u00E9",          // Latin-1 stays one plain byte
  };
  StoreInFolder s;
  for (size_t i = 0; i < std::size(values); ++i) setString(s.store, L"v" + std::to_wstring(i), values[i]);
  setString(s.store, L"zLast", L"after");  // a shifted pair would show here
  std::string saved = s.saved();
  EXPECT_NE(saved.find("v0 %u%\r\n"), std::string::npos);
  EXPECT_NE(saved.find("v6 caf\xE9\r\n"), std::string::npos);
  ConfigStore reread;
  loadConfigStore(reread, s.path());
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(getString(reread, L"v" + std::to_wstring(i)), values[i]) << i;
  EXPECT_EQ(getString(reread, L"zLast"), L"after");
  EXPECT_EQ(formatSettingsFile(reread.entries), saved);
}

TEST(ConfigStore, ACharacterAboveUFFFFIsWrittenAsItsUtf16PairAndReadsBack) {
  const std::wstring value = L"A\U0001F600z";  // one unit for U+1F600 here, a pair on Windows
  StoreInFolder s;
  setString(s.store, L"fontName", value);
  EXPECT_NE(s.saved().find("\r\nfontName A%uD83D%%uDE00%z\r\n"), std::string::npos);
  ConfigStore reread;
  loadConfigStore(reread, s.path());
  EXPECT_EQ(getString(reread, L"fontName"), value);
}

TEST(ConfigStore, PercentUAndFourHexDigitsBeforeAnEscapedCharacterReadBackExactly) {
  // The next character's escape supplies a closing "%" that only the written text has:
  // "%u0041" followed by an escaped character used to read back as "A", "u0100" and "%".
  const std::wstring values[] = {
      L"%u0041\u0100",      L"%u0041 ",        L"%u0041\t",      L"%uabcd\u263A", L"%uFFFF%u0041\u0100",
      L"%20%uDAA8\u2625",   L"%u0041",         L"%u004",          L"%u004\u0100",  L"%%u0041\u0100",
      L"%u%",                L"%u%\u0100",      L"u0041\u0100",    L"%U0041\u0100", L"%u00G1\u0100",
  };
  for (const std::wstring& value : values) {
    std::string token = encodeSettingsValue(value);
    EXPECT_EQ(token.find_first_of(" \t\r\n\v\f"), std::string::npos);
    EXPECT_EQ(decodeSettingsValue(token), value) << token;
  }
  EXPECT_EQ(encodeSettingsValue(L"%u0041\u0100"), "%u0025%u0041%u0100%");
  // Percent signs that cannot start an escape are still written as they are.
  EXPECT_EQ(encodeSettingsValue(L"%u004\u0100"), "%u004%u0100%");
  EXPECT_EQ(encodeSettingsValue(L"%41%20%"), "%41%20%");

  // Through the store as the dialog writes it: a space, "uDAA8", then U+2625.
  StoreInFolder s;
  setString(s.store, L"fontName", L" uDAA8\u2625");
  s.saved();
  ConfigStore reread;
  loadConfigStore(reread, s.path());
  EXPECT_EQ(getString(reread, L"fontName"), L" uDAA8\u2625");
}

TEST(ConfigStore, PlainFilesReadAndWriteUnchanged) {
  // Bytes above 127, percent signs and "%20%" that are not escapes of the save format.
  std::string file = defaultSettingsFile() + "zz%41%20%\xFF\xA0%u12%u 1\r\n";
  StoreInFolder s(file);
  EXPECT_EQ(s.saved(), file);
}

TEST(ConfigStore, UnreadableFileIsNotOverwrittenAtSave) {
  TempDir dir;
  // A directory where the file should be cannot be read; saving must not replace it.
  std::system(("mkdir '" + dir.path + "Keyvista.config'").c_str());
  ConfigStore store;
  loadConfigStore(store, dir.wide() + L"Keyvista.config");
  EXPECT_EQ(store.entries.size(), settingDefaultCount);
  EXPECT_FALSE(saveConfigStore(store));
}

TEST(ConfigStore, AFileAbove1MiBIsLeftAsItIs) {
  std::string atLimit = "trapKB 1 ";
  atLimit.resize(maxSettingsFileBytes, ' ');
  StoreInFolder fits(atLimit);
  EXPECT_EQ(getInt(fits.store, L"trapKB"), 1);

  std::string over = atLimit + "x";
  StoreInFolder huge(over);
  EXPECT_EQ(getInt(huge.store, L"trapKB"), 0);  // the defaults
  EXPECT_EQ(huge.store.entries.size(), settingDefaultCount);
  EXPECT_FALSE(saveConfigStore(huge.store));
  EXPECT_EQ(huge.dir.read("Keyvista.config"), over);
}

TEST(ConfigStore, SaveReplacesTheFileWholeOrNotAtAll) {
  StoreInFolder s("x 1");
  setInt(s.store, L"x", 2);
  ASSERT_TRUE(saveConfigStore(s.store));
  EXPECT_EQ(s.dir.read("Keyvista.config").find("x 2\r\n") != std::string::npos, true);
  // No stray temporary file is left beside it.
  EXPECT_EQ(s.dir.read("Keyvista.config.new"), "");
  // When the new text cannot be written, the old file stays as it was.
  std::system(("mkdir '" + s.dir.path + "Keyvista.config.new'").c_str());
  setInt(s.store, L"x", 3);
  EXPECT_FALSE(saveConfigStore(s.store));
  EXPECT_NE(s.dir.read("Keyvista.config").find("x 2\r\n"), std::string::npos);
}

TEST(ConfigStore, ReadersSeeWholeValuesWhileTheMainThreadWrites) {
  StoreInFolder s;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      std::wstring name = getString(s.store, L"fontName");
      ASSERT_TRUE(name == L"Arial" || name == L"Courier New Bold Condensed") << std::string(name.begin(), name.end());
      int32_t red = getInt(s.store, L"backR");
      ASSERT_TRUE(red == 0 || red == 250);
    }
  });
  for (int i = 0; i < 20000; ++i) {
    setString(s.store, L"fontName", i % 2 ? L"Arial" : L"Courier New Bold Condensed");
    setInt(s.store, L"backR", i % 2 ? 0 : 250);
  }
  done = true;
  reader.join();
}

TEST(Colors, PackedAndCaptioned) {
  StoreInFolder s("looseR 300 looseG abc looseB 7");
  const ColorSettingKeys missing{L"nothingR", L"nothingG", L"nothingB"};
  EXPECT_EQ(getColor(s.store, backgroundColorKeys), 100u << 16);
  EXPECT_EQ(colorCaption(s.store, backgroundColorKeys, L"Background color: "), L"Background color: (0,0,100)");
  EXPECT_EQ(getColor(s.store, looseColorKeys), 44u | 7u << 16);  // 300 keeps its low 8 bits, abc reads 0
  EXPECT_EQ(colorCaption(s.store, looseColorKeys, L"L: "), L"L: (300,abc,7)");
  EXPECT_EQ(getColor(s.store, missing), 0xFFFFFFu);     // -1 for each missing component
  EXPECT_EQ(colorCaption(s.store, missing, L"Label: "), L"Label: (,,)");
  setColor(s.store, pressedColorKeys, 0xAB000000u | 255u << 16 | 128u << 8);
  EXPECT_EQ(getString(s.store, L"pressedR"), L"0");
  EXPECT_EQ(getString(s.store, L"pressedG"), L"128");
  EXPECT_EQ(getString(s.store, L"pressedB"), L"255");
  EXPECT_EQ(getColor(s.store, pressedColorKeys), 255u << 16 | 128u << 8);
  EXPECT_EQ(frameColor(s.store, looseColorKeys), 0xFF2C0007u);
}
