// Reading layouts: the parser, the label escapes, the version probe, the start-up layout
// choice and the bounds that keep a hostile file small.
#include <gtest/gtest.h>

#include <fstream>

#include "config/config_store.h"
#include "layout/keyboard_layout.h"
#include "layout/startup_layout.h"
#include "listed_directory.h"
#include "temp_dir.h"

namespace {

// The three records cover different ground: a plain letter with flags 1 0, a key whose shifted
// label is the escape %shift% with flags 0 1, and code 1026, which makes hasMouseElements true. A
// record's fields run code, x, y, width, height, label, shifted label, caps flag, small-font flag,
// so the second one gives x 70 and width 100.
const char example[] =
    "width 280\nheight 70\nnKeysDefined 3\nKBVersion 3\ncategory Example\n"
    "key 65 10 10 50 50 a A 1 0\n"
    "key 160 70 10 100 50 Shift %shift% 0 1\n"
    "key 1026 180 10 50 50 L L 0 0\n";

// Passing false for withKeys asks for the header alone, which lets a text with damaged or absent
// records still give a layout. A refused text comes back as a null pointer, so callers check the
// result before they use it.
std::unique_ptr<KeyboardLayout> parse(const std::string& text, bool withKeys = true) {
  return parseLayoutText(text, withKeys);
}

}  // namespace

TEST(LayoutParser, ReadsTheExampleFile) {
  auto layout = parse(example);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->width, 280);
  EXPECT_EQ(layout->height, 70);
  EXPECT_EQ(layout->nKeysDefined, 3);
  EXPECT_EQ(layout->KBVersion, 3);
  EXPECT_EQ(layout->category, L"Example");
  EXPECT_TRUE(layout->hasMouseElements);
  ASSERT_EQ(layout->keys.size(), 3u);
  const KeyDefinition& shift = layout->keys[1];
  EXPECT_EQ(shift.keyCode, 160);
  EXPECT_FLOAT_EQ(shift.x, 70);
  EXPECT_FLOAT_EQ(shift.width, 100);
  EXPECT_EQ(shift.label, L"Shift");
  EXPECT_EQ(shift.shiftedLabel, L"\u21D1");
  EXPECT_FALSE(shift.capsInvertsShift);
  EXPECT_TRUE(shift.useSmallFont);
  EXPECT_TRUE(layout->keys[0].capsInvertsShift);
}

TEST(LayoutParser, LayoutOfTheTextDoesNotMatter) {
  std::string oneLine = example;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  // Tabs, a CRLF with a blank line, a vertical tab and a form feed all have to separate tokens
  // here. The pair "author Nobody" makes width the sixth pair, so an unknown name must not use up
  // one of the five header entries. The lowercase "key" first occurs at the first record, since
  // nKeysDefined has a capital K, so substr takes exactly the records.
  std::string reordered =
      "category Example\t\tauthor Nobody\r\n\r\nKBVersion 3 nKeysDefined 3\vheight 70\fwidth 280\n" +
      std::string(example).substr(std::string(example).find("key"));
  for (const std::string& text : {oneLine, reordered}) {
    auto layout = parse(text);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->width, 280);
    EXPECT_EQ(layout->keys.size(), 3u);
    EXPECT_EQ(layout->keys[2].keyCode, 1026);
  }
}

TEST(LayoutParser, HeaderValues) {
  struct Case { const char* header; int32_t version; int32_t width; const wchar_t* category; };
  // A header number must fill its whole token: "3x" gives 0, although a sign or a leading zero is
  // accepted. The number fields of a key record are read differently and take a numeric prefix.
  const Case cases[] = {
      {"KBVersion 3x width +12", 0, 12, L"c"},
      {"KBVersion +3 width 99999999999", 3, 0, L"c"},  // past 32 bits reads as 0
      {"KBVersion 03 width -5", 3, -5, L"c"},
  };
  for (const Case& c : cases) {
    // Each case supplies two of the five header names and this tail the other three. With no keys
    // declared and withKeys false, only the header values decide the result.
    auto layout = parse(std::string(c.header) + " height 1 nKeysDefined 0 category c", false);
    ASSERT_TRUE(layout) << c.header;
    EXPECT_EQ(layout->KBVersion, c.version) << c.header;
    EXPECT_EQ(layout->width, c.width) << c.header;
  }
  auto raw = parse("width 1 height 1 nKeysDefined 0 KBVersion 3 category Nordic%20boards", false);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->category, L"Nordic%20boards");  // header values are never unescaped
  // Five repeats of one name end the header.
  auto repeated = parse("width 1 width 2 width 3 width 4 width 5 key 65 0 0 1 1 a a 0 0", true);
  ASSERT_TRUE(repeated);
  // The last repeat wins. nKeysDefined was never named and stays 0, so the key record that follows
  // is not read even though keys were asked for.
  EXPECT_EQ(repeated->width, 5);
  EXPECT_EQ(repeated->nKeysDefined, 0);
  EXPECT_TRUE(repeated->keys.empty());
}

TEST(LayoutParser, SkippedRecordsDoNotCount) {
  const std::string header = "width 1 height 1 KBVersion 3 category c nKeysDefined ";
  // Four groups of ten tokens stand here against a declared count of 2. "KEY" and "#key" are not
  // exactly "key", so those groups are passed over whole and the count is filled by codes 1033 and
  // 65.
  auto layout = parse(header + "2 KEY 1 1 1 1 1 x x 1 1 #key 2 2 2 2 2 y y 0 0 "
                               "key 1033 0 0 1 1 %0% M 0 0 key 65 0 0 1 1 %%0%0% %u%0%p% 1 1");
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->keys.size(), 2u);
  EXPECT_EQ(layout->keys[0].keyCode, 1033);
  // Removing %0% repeats until none is left: "%%0%0%" loses its inner %0%, which leaves "%0%", and
  // that goes too. The names are not looked up again afterwards, so "%u%0%p%" ends as the plain
  // text "%up%" and not as an arrow.
  EXPECT_EQ(layout->keys[1].label, L"");
  EXPECT_EQ(layout->keys[1].shiftedLabel, L"%up%");
  EXPECT_FALSE(layout->hasMouseElements);  // the middle button does not count
  // Of the codes tried here, only 1026 to 1028 set the flag. The neighbours 1029 to 1032 pin the
  // upper edge of that range.
  for (int wheel = 1029; wheel <= 1032; ++wheel)
    EXPECT_FALSE(parse(header + "1 key " + std::to_string(wheel) + " 0 0 1 1 a a 0 0")->hasMouseElements);
  for (int pointer = 1026; pointer <= 1028; ++pointer)
    EXPECT_TRUE(parse(header + "1 key " + std::to_string(pointer) + " 0 0 1 1 a a 0 0")->hasMouseElements);
}

TEST(LayoutParser, DamagedFilesGiveNothing) {
  const std::string header = "width 1 height 1 KBVersion 3 category c nKeysDefined ";
  // Each text has one defect, and the answer must be null and not a layout holding the keys read
  // so far.
  const std::string bad[] = {
      "width 1 height 1 KBVersion 3",                               // header ends early
      "\xEF\xBB\xBFwidth 1 height 1 KBVersion 3 category c nKeysDefined 0",  // BOM hides "width"
      header + "2 key 65 0 0 1 1 a A 0 0",                          // fewer records than declared
      header + "1 key 65536 0 0 1 1 a A 0 0",                       // key code past 16 bits
      header + "1 key 65 ten 0 1 1 a A 0 0",                        // no number in a float field
      header + "1 key 65 0 0 1 1 a A 0",                            // record cut short
      header + "1 extra pair key 65 0 0 1 1 a A 0 0",               // a sixth header entry shifts the fields
  };
  for (const std::string& text : bad) EXPECT_FALSE(parse(text)) << text;
  // The header alone still reads when the records are damaged.
  EXPECT_TRUE(parse(header + "2 key 65 ten", false));
  // The header ends at its fifth known name, here nKeysDefined, so the stray pair after it can
  // only disturb the records.
  EXPECT_TRUE(parse(header + "1 extra pair key 65 0 0 1 1 a A 0 0", false));
}

TEST(LayoutParser, CountsAndFlags) {
  const std::string header = "width 1 height 1 KBVersion 3 category c nKeysDefined ";
  auto none = parse(header + "0 garbage that is never read");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->keys.empty());
  // Reading must stop after the fifth record: the sixth, "key 2 never read", has no number in its
  // float fields and would make the whole parse fail. Flags are true only when the number equals
  // 1, so 2 and -1 are false while "+1" and "01" are true.
  auto layout = parse(header + "5 key 13 0 0 1 1 a a 1 1 key 13 0 0 1 1 b b 0 2 key 1029 0 0 1 1 c c -1 0 "
                               "key 1028 10 20 40 40 %0% %0% 0 0 key 1 0 0 1 1 d d +1 01 key 2 never read");
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->keys.size(), 5u);
  EXPECT_EQ(layout->keys[0].keyCode, layout->keys[1].keyCode);  // same code twice: both kept
  EXPECT_TRUE(layout->keys[0].capsInvertsShift && layout->keys[0].useSmallFont);
  EXPECT_FALSE(layout->keys[1].capsInvertsShift || layout->keys[1].useSmallFont);  // 0 and 2
  EXPECT_FALSE(layout->keys[2].capsInvertsShift);                                 // -1
  EXPECT_TRUE(layout->keys[4].capsInvertsShift && layout->keys[4].useSmallFont);  // +1 and 01
  EXPECT_TRUE(layout->hasMouseElements);  // the speed indicator counts
  EXPECT_FLOAT_EQ(layout->keys[3].x, 10);
  EXPECT_EQ(layout->keys[3].label, L"");
}

TEST(LayoutParser, NumberFieldsTakeTheLongestNumericPrefix) {
  // "10px" gives 10 and leaves "px" as the next field, which is then no float.
  EXPECT_FALSE(parse("width 1 height 1 KBVersion 3 category c nKeysDefined 1 key 1 10px 0 1 1 a a 0 0"));
  // A number run straight into the next one: "1.5.5" is 1.5 then .5.
  auto layout = parse("width 1 height 1 KBVersion 3 category c nKeysDefined 1 key 1 1.5.5 2e 1 a a 0 0");
  ASSERT_FALSE(layout);  // "2e" gives 2, then "e" is no float
  // This record has nine tokens where ten are usual, because "1.5.5" fills both x and y. "2E+1" is
  // then read as one number with an exponent and gives a width of 20, and the lone 1 is the
  // height.
  auto joined = parse("width 1 height 1 KBVersion 3 category c nKeysDefined 1 key 7 1.5.5 2E+1 1 a a 0 0");
  ASSERT_TRUE(joined);
  EXPECT_FLOAT_EQ(joined->keys[0].x, 1.5f);
  EXPECT_FLOAT_EQ(joined->keys[0].y, 0.5f);
  EXPECT_FLOAT_EQ(joined->keys[0].width, 20.0f);
  EXPECT_FLOAT_EQ(joined->keys[0].height, 1.0f);
}

TEST(LabelEscapes, Table) {
  struct Case { const wchar_t* in; const wchar_t* out; };
  // The side of the apostrophe picks the accent: before the letter it gives a grave one, after it
  // an acute one. Names are matched by case, so "%Ae%" stays as it is, as do unknown names and a
  // name without its closing percent sign. Escapes may touch, since each uses its own pair of
  // percent signs.
  const Case cases[] = {
      {L"%0%", L""},               {L"A%0%B", L"AB"},           {L"Caps%20%Lock", L"Caps Lock"},
      {L"%%0%0%", L""},            {L"%u%0%p%", L"%up%"},        {L"%\"A%%\"a%", L"\u00C4\u00E4"},
      {L"%a'%%'a%", L"\u00E1\u00E0"}, {L"%~I%", L"\u00CF"},      {L"%^U%", L"\u0168"},
      {L"%~e%", L"\u1EBD"},        {L"%\"y%", L"%\"y%"},        {L"%ae", L"%ae"},
      {L"%xyz%", L"%xyz%"},        {L"%", L"%"},                {L"%Ae%", L"%Ae%"},
      {L"%''%", L"\u00B4"},        {L"%'e%", L"\u00E8"},        {L"%e'%", L"\u00E9"},
      {L"%up%%up%", L"\u2191\u2191"}, {L"%/O%%oe%%,C%", L"\u00D8\u0153\u00C7"},
      {L"%return%%shift%%lup%", L"\u21B5\u21D1\u2196"}, {L"%gbp%%ss%%OA%%half%", L"\u00A3\u00DF\u00C5\u00BD"},
      {L"%diaeresis%%currency%%par%%circle%%mu%%sqr%", L"\u00A8\u00A4\u00A7\u00B0\u00B5\u00B2"},
      {L"plain", L"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(unescapeLabel(c.in), c.out);
}

TEST(LayoutProbe, FindsTheFirstVersionEntry) {
  struct Case { const char* text; int32_t version; };
  // Tokens are taken in pairs of name and value. "stray width 1 KBVersion 3" pairs up as
  // stray/width and 1/KBVersion, so the version name is never seen as a name. The first KBVersion
  // decides, unlike the repeated width in the parser test, where the last value wins. A missing
  // version and a malformed one both give 0.
  const Case cases[] = {
      {"KBVersion 3 width 1", 3},
      {"width 1 height 2 KBVersion 3", 3},
      {"a b c d e f g h KBVersion +3", 3},
      {"KBVersion 03", 3},
      {"KBVersion 3.0", 0},
      {"KBVersion three", 0},
      {"KBVersion 3x", 0},
      {"width 1 height 2", 0},
      {"stray width 1 KBVersion 3", 0},  // the name stands in a value position
      {"width 1 KBVersion", 0},
      {"KBVersion 2 KBVersion 3", 2},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(probeLayoutVersionText(c.text), c.version) << c.text;
  TempDir dir;
  // A path that cannot be read as a file gives 0, the same answer as a file without a version, so
  // the caller has just one case to handle.
  EXPECT_EQ(probeLayoutVersion(dir.wide() + L"missing.kb"), 0);
  EXPECT_EQ(probeLayoutVersion(dir.wide()), 0);  // a directory
  dir.write("v.kb", "KBVersion 3");
  EXPECT_EQ(probeLayoutVersion(dir.wide() + L"v.kb"), 3);
}

namespace {

// The two texts differ only in their version number, so a different outcome between them can come
// only from the version check.
const char v3[] = "width 100 height 50 nKeysDefined 1 KBVersion 3 category c key 65 0 0 10 10 a A 1 0";
const char v2[] = "width 100 height 50 nKeysDefined 1 KBVersion 2 category c key 65 0 0 10 10 a A 1 0";

// Gives each test its own folder and a store with the default settings, whose keyboardFile is
// us_intl.kb. The fallback search sees listedNames and not the real folder, which fixes its order.
// That list is global and outlives a test, so a test that depends on the search has to set it
// first.
struct StartupFixture {
  TempDir dir;
  ConfigStore store;
  std::unique_ptr<KeyboardLayout> layout;
  StartupFixture() { loadConfigStore(store, dir.wide() + L"Keyvista.config"); }
  LayoutStatus select() { return selectStartupLayout(store, dir.wide(), layout, visitListedNames); }
};

}  // namespace

TEST(StartupLayout, ConfiguredFileLoads) {
  StartupFixture f;
  f.dir.write("us_intl.kb", v3);
  listedNames = {L"other.kb"};  // never searched
  EXPECT_EQ(f.select(), LayoutLoaded);
  ASSERT_TRUE(f.layout);
  EXPECT_EQ(getString(f.store, L"keyboardFile"), L"us_intl.kb");
}

TEST(StartupLayout, FallbackTakesTheFirstFileOfTheCurrentVersion) {
  StartupFixture f;
  f.dir.write("a.txt", v3);
  f.dir.write("old.kb", v2);
  f.dir.write("new.kb", v3);
  f.dir.write("x.KB", v3);
  f.dir.write("later.kb", v3);
  // The listed order decides, not the order of writing. a.txt has another extension, x.KB fails
  // because the ending is matched by case, and old.kb has version 2. new.kb is the first that
  // fits, so later.kb is not taken though it is just as good.
  listedNames = {L".", L"..", L"a.txt", L"x.KB", L"old.kb", L"new.kb", L"later.kb"};
  EXPECT_EQ(f.select(), FallbackLoaded);
  // The search records its choice in the store, so the setting now names the file that was loaded.
  EXPECT_EQ(getString(f.store, L"keyboardFile"), L"new.kb");
  ASSERT_TRUE(f.layout);
}

TEST(StartupLayout, NothingUsable) {
  StartupFixture f;
  f.dir.write("x.KB", v3);
  f.dir.write("old.kb", v2);
  // Each name fails for its own reason: the case of its ending, its version, and a file that is
  // not on disk and so probes as version 0.
  listedNames = {L"x.KB", L"old.kb", L"gone.kb"};
  EXPECT_EQ(f.select(), NoLayoutFound);
  EXPECT_FALSE(f.layout);
  // A search without a result leaves the setting as it was.
  EXPECT_EQ(getString(f.store, L"keyboardFile"), L"us_intl.kb");
}

TEST(StartupLayout, ConfiguredFileOfAnotherVersionOrDamaged) {
  StartupFixture f;
  f.dir.write("us_intl.kb", v2);
  EXPECT_EQ(f.select(), LayoutWrongVersion);
  // A configured file of another version is still parsed and handed over; the status alone tells
  // the caller about the mismatch.
  EXPECT_TRUE(f.layout);
  f.dir.write("us_intl.kb", "width 100 height 50 nKeysDefined 2 KBVersion 3 category c key 65 0 0 10 10 a A 1 0");
  f.dir.write("good.kb", v3);
  listedNames = {L"good.kb"};
  // A configured file that exists but is damaged does not start the search, although good.kb is
  // listed and usable. The layout left by the first select must also be cleared, or the caller
  // would go on with the old one.
  EXPECT_EQ(f.select(), LayoutParseError);
  EXPECT_FALSE(f.layout);
}

TEST(StartupLayout, NamesWithSpacesAndEmptyNames) {
  StartupFixture f;
  f.dir.write("my board.kb", v3);
  setString(f.store, L"keyboardFile", L"my board.kb");
  EXPECT_EQ(f.select(), LayoutLoaded);
  setString(f.store, L"keyboardFile", L"");  // the directory itself is no file: search
  listedNames = {L"my board.kb"};
  EXPECT_EQ(f.select(), FallbackLoaded);
  EXPECT_EQ(getString(f.store, L"keyboardFile"), L"my board.kb");
}

namespace {

// A file of `size` bytes that starts with `head`, the rest a hole that reads as NUL bytes:
// large files cost the test no disk space.
void writeSparse(const TempDir& dir, const std::string& name, const std::string& head, long long size) {
  // Binary mode keeps newlines from being widened on Windows, which would shift the bytes of the
  // head.
  std::ofstream out(dir.path + name, std::ios::binary);
  out << head;
  // One byte written at offset size - 1 makes the file exactly size bytes long. The size must
  // exceed the length of head, or this NUL would overwrite part of it.
  out.seekp(size - 1);
  out.put('\0');
}

std::string keyRecords(int count) {
  std::string records;
  for (int i = 0; i < count; ++i) records += "key 65 0 0 10 10 %0% A 0 0\n";
  return records;
}

}  // namespace

TEST(LayoutBounds, HeadEndsBeforeATokenTheLimitCut) {
  struct Case { const char* bytes; size_t limit; const char* head; };
  // With limit 5 the cut falls inside "def", so only "abc " remains. With limit 3 the next byte is
  // a space, so "abc" is whole and stays. "abcdef" cut at 3 has no whole token, which leaves
  // nothing.
  const Case cases[] = {
      {"ab", 5, "ab"},         {"abc def", 7, "abc def"}, {"abc def", 5, "abc "}, {"abc def", 4, "abc "},
      {"abc def", 3, "abc"},   {"abcdef", 3, ""},         {"abc\tdef", 4, "abc\t"}, {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(wholeTokensWithin(c.bytes, c.limit), c.head) << c.bytes << " " << c.limit;
}

TEST(LayoutBounds, HeaderReadersLookAtTheFirst64KiBOnly) {
  TempDir dir;
  const std::string header = "width 10 height 10 nKeysDefined 1 KBVersion 3 category Big ";
  // 300 MB after a good header: the probe and the header-only parse read only the head, and
  // the full parse refuses the file without reading it whole.
  writeSparse(dir, "huge.kb", header + keyRecords(1), 300LL * 1024 * 1024);
  const std::wstring huge = dir.wide() + L"huge.kb";
  EXPECT_EQ(probeLayoutVersion(huge), 3);
  auto head = parseLayoutFile(huge, false);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->category, L"Big");
  EXPECT_FALSE(parseLayoutFile(huge, true));

  // A version whose digits straddle the limit is not read as its first digit.
  std::string straddling(layoutHeadBytes - std::string("KBVersion 3").size(), ' ');
  dir.write("cut.kb", straddling + "KBVersion 34 " + header);
  EXPECT_EQ(probeLayoutVersion(dir.wide() + L"cut.kb"), 0);
  EXPECT_EQ(probeLayoutVersionText(straddling + "KBVersion 34 "), 34);

  // A header that starts past the limit is found by the full parse only.
  dir.write("late.kb", std::string(layoutHeadBytes, '\n') + header + keyRecords(1));
  EXPECT_EQ(probeLayoutVersion(dir.wide() + L"late.kb"), 0);
  EXPECT_FALSE(parseLayoutFile(dir.wide() + L"late.kb", false));
  EXPECT_TRUE(parseLayoutFile(dir.wide() + L"late.kb", true));
}

TEST(LayoutBounds, FullParseRefusesFilesAbove16MiBAndMoreThan4096Keys) {
  TempDir dir;
  const std::string header = "width 10 height 10 KBVersion 3 category c nKeysDefined ";
  std::string atLimit = header + "1 " + keyRecords(1);
  // Padding with spaces changes only the size. A file of exactly the maximum passes and one more
  // byte is refused, yet the header of that larger file can still be read, because that path does
  // not depend on the file's length.
  atLimit.resize(maxLayoutFileBytes, ' ');
  dir.write("limit.kb", atLimit);
  EXPECT_TRUE(parseLayoutFile(dir.wide() + L"limit.kb", true));
  dir.write("over.kb", atLimit + " ");
  EXPECT_FALSE(parseLayoutFile(dir.wide() + L"over.kb", true));
  EXPECT_TRUE(parseLayoutFile(dir.wide() + L"over.kb", false));

  auto most = parse(header + "4096 " + keyRecords(4096));
  ASSERT_TRUE(most);
  EXPECT_EQ(most->keys.size(), 4096u);
  // All 4097 records are present and well formed, so only the bound on the count can refuse this
  // text. The header-only parse below does not apply that bound and accepts even the largest
  // 32-bit count.
  EXPECT_FALSE(parse(header + "4097 " + keyRecords(4097)));
  EXPECT_FALSE(parse(header + "2147483647 " + keyRecords(5)));
  EXPECT_TRUE(parse(header + "2147483647 ", false));
}

TEST(LayoutBounds, StartupReportsAHugeConfiguredFileAsAParseErrorAndSkipsHugeOnes) {
  StartupFixture f;
  writeSparse(f.dir, "us_intl.kb", v3, 300LL * 1024 * 1024);
  EXPECT_EQ(f.select(), LayoutParseError);
  EXPECT_FALSE(f.layout);
  // Missing configured file: a huge file beside a good one is probed from its head only and
  // fails its parse; the search took it, so the start-up reports the parse error.
  setString(f.store, L"keyboardFile", L"gone.kb");
  listedNames = {L"us_intl.kb", L"good.kb"};
  f.dir.write("good.kb", v3);
  EXPECT_EQ(f.select(), LayoutParseError);
  listedNames = {L"good.kb", L"us_intl.kb"};
  // Set again so that the second search also starts from a missing file, whatever the first select
  // left in the store. With good.kb listed first, the search ends before it reaches the huge file.
  setString(f.store, L"keyboardFile", L"gone.kb");
  EXPECT_EQ(f.select(), FallbackLoaded);
}

TEST(LayoutBounds, LabelsKeepAtMost128UnitsAfterUnescaping) {
  const std::string head = "width 10 height 10 nKeysDefined 1 KBVersion 3 category c ";
  // ASSERT_TRUE cannot be used in a lambda that returns a value, so a failed parse is reported
  // with EXPECT_TRUE and an empty string is returned in place of a null dereference.
  auto labelled = [&](const std::string& label) {
    auto layout = parse(head + "key 65 0 0 10 10 " + label + " " + label + " 0 0");
    EXPECT_TRUE(layout);
    return layout ? layout->keys.at(0).label : std::wstring();
  };
  EXPECT_EQ(labelled(std::string(128, 'W')), std::wstring(128, L'W'));
  EXPECT_EQ(labelled(std::string(1000000, 'W')), std::wstring(128, L'W'));
  std::string removals;
  // These 1,050,000 characters all vanish on unescaping. If the label were cut to 128 units first,
  // only pieces of %0% would be left and "ok" would be lost.
  for (int i = 0; i < 350000; ++i) removals += "%0%";
  EXPECT_EQ(labelled(removals + "ok"), L"ok");  // the bound applies to what is shown
  std::string arrows;
  // 800 characters become 200 arrows, of which 128 are kept. A cut before unescaping would leave
  // only 32 arrows, since each one takes four characters.
  for (int i = 0; i < 200; ++i) arrows += "%up%";
  EXPECT_EQ(labelled(arrows), std::wstring(128, L'\u2191'));
}
