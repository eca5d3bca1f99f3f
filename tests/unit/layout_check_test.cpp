// The layout checker: a parse failure placed and explained in words, and warnings about
// what parses but will not look or work as meant.
#include <gtest/gtest.h>

#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"
#include "temp_dir.h"

namespace {

// The worked example of the format, with room for the window frame.
const std::string header = "width 300\nheight 120\nnKeysDefined 3\nKBVersion 3\ncategory Example\n";
const std::string records =
    "key 65 10 10 50 50 a A 1 0\n"
    "key 160 70 10 100 50 Shift %shift% 0 1\n"
    "key 1026 180 10 50 50 L L 0 0\n";

// The default name ends in ".kb", so it raises no warning about the ending.
LayoutCheck check(const std::string& text, const wchar_t* name = L"example.kb",
                  const LayoutCheckOptions& options = {}) {
  return checkLayoutText(text, name, options);
}

// Gives one line per finding, such as "6:3 error: ...", to be shown when an expectation fails.
std::string describe(const LayoutCheck& result) {
  std::string all;
  for (const LayoutFinding& f : result.findings)
    all += std::to_string(f.line) + ":" + std::to_string(f.token) + (f.error ? " error: " : " warning: ") +
           f.message + "\n";
  return all;
}

}  // namespace

TEST(LayoutCheck, TheExamplePassesWithoutFindings) {
  // The rightmost key ends at x 180 + 50 = 230 and the lowest at y 10 + 50 = 60, clear of the
  // frame limits 300 - 10 = 290 and 120 - 40 = 80.
  LayoutCheck result = check(header + records);
  EXPECT_TRUE(result.passed);
  EXPECT_TRUE(result.findings.empty()) << describe(result);
}

// One broken file for each way the parser can fail, with where and what it reports.
TEST(LayoutCheck, EachParseFailureIsPlacedAndExplained) {
  const std::string bom = "\xEF\xBB\xBF";
  using K = FindingKind;
  struct Case {
    const char* what;
    std::string text;
    int line, token;
    std::vector<const char*> says;
    FindingKind kind;
    int key;  // the record a number of which does not read
  };
  const Case cases[] = {
      {"empty file", "", 0, 0, {"the file is empty", "before the header is complete"}, K::HeaderIncomplete, -1},
      {"no category entry", "width 300\nheight 120\nnKeysDefined 0\nKBVersion 3\n", 4, 2,
       {"before the header is complete", "not found: category"}, K::HeaderIncomplete, -1},
      {"a name without its value", "width 300\nheight 120\nnKeysDefined 0\nKBVersion 3\ncategory\n", 5, 1,
       {"before the header is complete", "not found: category"}, K::HeaderIncomplete, -1},
      {"byte-order mark", bom + header + records, 8, 10,
       {"byte-order mark", "\"width\"", "not found: width"}, K::HeaderIncomplete, -1},
      {"fewer records than declared", header + records.substr(0, records.rfind("key")), 7, 10,
       {"where the tag \"key\" (the first token of key record 3)", "\"nKeysDefined\" is 3",
        "only 2 complete key records"}, K::RecordIncomplete, -1},
      {"file cut inside a record", header + "key 65 10 10 50", 6, 5,
       {"where the height of the key (the sixth token of key record 1)"}, K::RecordIncomplete, -1},
      {"a skipped record leaves too few", header + "KEY 65 10 10 50 50 a A 1 0\n" + records.substr(records.find("key 160")),
       8, 10, {"only 2 complete key records", "records with another tag are skipped"}, K::RecordIncomplete, -1},
      {"a word for the left edge", header + "key 65 ten 10 50 50 a A 1 0\n" + records, 6, 3,
       {"\"ten\" is not a number for the left edge of the key", "third token of key record 1"}, K::NotANumber, 0},
      {"a word for the third key's width", header + records.substr(0, records.rfind("key")) + "key 1026 180 10 wide 50 L L 0 0\n",
       8, 5, {"\"wide\" is not a number for the width of the key", "fifth token of key record 3"}, K::NotANumber, 2},
      {"a sixth header entry with a number", header + "width 300\n" + records, 7, 1,
       {"\"key\" is not a number for the left edge of the key", "the \"width\" entry on line 6",
        "shifts every key record by two tokens"}, K::NotANumber, 0},
      {"a sixth header entry with a word", header + "author Nobody\n" + records, 6, 2,
       {"\"Nobody\" is not a number for the key code", "starts on line 6 with \"author\"", "shifts every record"},
       K::NotANumber, 0},
      {"key code above 65535", header + "key 65536 10 10 50 50 a A 1 0\n" + records, 6, 2,
       {"\"65536\" is too large for the key code", "0 to 65535"}, K::OutOfRange, 0},
      {"negative key code", header + "key -5 10 10 50 50 a A 1 0\n" + records, 6, 2,
       {"\"-5\" is negative"}, K::NotANumber, 0},
      {"a word for a flag", header + "key 65 10 10 50 50 a A yes 0\n" + records, 6, 9,
       {"\"yes\" is not a number for the Caps Lock flag", "ninth token of key record 1"}, K::NotANumber, 0},
      {"a flag beyond 32 bits", header + records + "", 0, 0, {}, K::OutOfRange, 0},  // replaced below
      {"more keys than a layout may have",
       "width 300\nheight 120\nnKeysDefined 4097\nKBVersion 3\ncategory Example\n" + records, 3, 1,
       {"\"nKeysDefined\" is 4097, more than the 4096 keys a layout may have"}, K::TooManyKeys, -1},
      {"units after a number", header + "key 65 10px 10 50 50 a A 1 0\n" + records, 6, 3,
       {"\"px\" (the rest of \"10px\"", "top edge of the key", "fourth token of key record 1"}, K::NotANumber, 0},
  };
  for (Case c : cases) {
    if (std::string(c.what) == "a flag beyond 32 bits") {
      c.text = header + "key 65 10 10 50 50 a A 1\n99999999999\n" + records;
      c.line = 7;
      c.token = 1;
      c.says = {"\"99999999999\" is too large for the small-font flag", "tenth token of key record 1",
                "which starts on line 6"};
    }
    SCOPED_TRACE(c.what);
    LayoutCheck result = check(c.text);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(parseLayoutText(c.text, true), nullptr);  // the same verdict as the program's
    ASSERT_EQ(result.findings.size(), 1u) << describe(result);
    const LayoutFinding& error = result.findings[0];
    EXPECT_TRUE(error.error);
    EXPECT_EQ(error.line, c.line) << error.message;
    EXPECT_EQ(error.token, c.token) << error.message;
    for (const char* part : c.says) EXPECT_NE(error.message.find(part), std::string::npos) << error.message;
    EXPECT_EQ(error.kind, c.kind) << error.message;
    EXPECT_EQ(error.key, c.key) << error.message;
    EXPECT_EQ(error.otherKey, -1) << error.message;
  }
}

TEST(LayoutCheck, AFileTooLargeToLoadIsAnError) {
  TempDir dir;
  std::string big = header + records;
  big.resize(maxLayoutFileBytes + 1, ' ');
  dir.write("big.kb", big);
  EXPECT_EQ(parseLayoutFile(dir.wide() + L"big.kb", true), nullptr);
  LayoutCheck result = checkLayoutFile(dir.wide() + L"big.kb", {});
  EXPECT_FALSE(result.passed);
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_NE(result.findings[0].message.find("larger than 16 MiB"), std::string::npos) << result.findings[0].message;
  EXPECT_EQ(result.findings[0].kind, FindingKind::FileTooLarge);
}

TEST(LayoutCheck, AMissingFileIsAnError) {
  LayoutCheck result = checkLayoutFile(L"/nonexistent/keyvista/x.kb", {});
  EXPECT_FALSE(result.passed);
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_TRUE(result.findings[0].error);
  EXPECT_NE(result.findings[0].message.find("cannot be read"), std::string::npos);
  EXPECT_EQ(result.findings[0].kind, FindingKind::Unreadable);
}

// Whatever is cut off or spoilt, the check agrees with the parser and never trips itself.
TEST(LayoutCheck, AgreesWithTheParserOnEveryTruncationAndSpoiltToken) {
  const std::string text = header + records;
  std::vector<std::string> variants;
  // Runs from the empty text up to and including the whole one.
  for (size_t n = 0; n <= text.size(); ++n) variants.push_back(text.substr(0, n));
  // Finds the start of each token and replaces the whole token with six others in turn: a word, a
  // negative number, one beyond 32 bits, a number with a tail, a percent sign and a record tag.
  // The text ends in a newline, so the search for a token's end always succeeds; otherwise substr
  // would throw.
  for (size_t pos = 0; pos < text.size(); ++pos)
    if (text[pos] != ' ' && text[pos] != '\n' && (pos == 0 || text[pos - 1] == ' ' || text[pos - 1] == '\n'))
      for (const char* spoil : {"x", "-1", "99999999999", "1e", "%", "key"})
        variants.push_back(text.substr(0, pos) + spoil + text.substr(text.find_first_of(" \n", pos)));
  for (const std::string& variant : variants) {
    LayoutCheck result = check(variant);
    // Some variants still parse, for instance with "x" as a label, so the parser decides what to
    // expect.
    const bool parses = parseLayoutText(variant, true) != nullptr;
    ASSERT_EQ(result.passed, parses) << variant;
    int errors = 0;
    // Adds 1 for an error and 0 for a warning; a spoilt text that parses may well have warnings.
    for (const LayoutFinding& f : result.findings) errors += f.error;
    ASSERT_EQ(errors, parses ? 0 : 1) << variant << "\n" << describe(result);
  }
}

TEST(LayoutCheck, WarningsDoNotFailTheCheck) {
  LayoutCheckOptions measured;
  // Only long labels are wider than a key here, so the other cases raise their one warning.
  measured.measureLabel = [](const std::wstring& label, bool small) {
    LabelInk ink;
    ink.advance = label.size() > 7 ? (small ? 40 : 108) : 10;
    ink.cellHeight = 24, ink.ascent = 19, ink.hasInk = true;
    // Ink a pixel inside the line, the letters' height above the baseline; an "f" reaches
    // one and a half pixels past its advance.
    ink.left = 1, ink.right = label == L"f" ? ink.advance + 1.5 : ink.advance - 1, ink.top = -17, ink.bottom = 0;
    // No font has U+0081.
    for (wchar_t c : label)
      if (c == 0x81) ink.missing.push_back(c), ink.fontsLookedIn = "Arial, Segoe UI Symbol";
    return ink;
  };
  measured.largeFontName = "Arial 24";
  measured.smallFontName = "Arial 20";
  using K = FindingKind;
  struct Case {
    const char* what;
    std::string text;
    const wchar_t* name;
    int line, token;
    const char* says;
    FindingKind kind;
    int key, otherKey;  // indices among the stored keys
  };
  auto withRecord = [](const std::string& record) {
    return "width 300\nheight 120\nnKeysDefined 1\nKBVersion 3\ncategory Example\n" + record + "\n";
  };
  const Case cases[] = {
      {"another version", "width 300\nheight 120\nnKeysDefined 0\nKBVersion 2\ncategory Example\n", L"a.kb", 4, 1,
       "\"KBVersion\" is 2, not 3", K::Version, -1, -1},
      {"upper-case ending", header + records, L"EXAMPLE.KB", 0, 0, "does not end in \".kb\" (lower case)", K::FileName, -1, -1},
      {"more records than declared", header + records + "key 66 240 10 50 50 b B 1 0\n", L"a.kb", 9, 1,
       "goes on after the 3 key records that \"nKeysDefined\" declares", K::UnreadTokens, -1, -1},
      {"a skipped record", withRecord("KEY 65 10 10 50 50 a A 1 0\nkey 66 70 10 50 50 b B 1 0"), L"a.kb", 6, 1,
       "tag is \"KEY\", not \"key\"", K::SkippedRecord, -1, -1},
      {"outside the canvas", withRecord("key 65 -5 10 50 50 a A 1 0"), L"a.kb", 6, 1, "outside the canvas of 300 x 120", K::OutsideCanvas, 0, -1},
      {"under the right frame", withRecord("key 65 245 10 50 50 a A 1 0"), L"a.kb", 6, 1,
       "within 10 px of the canvas's right edge (300)", K::UnderRightFrame, 0, -1},
      {"under the bottom frame", withRecord("key 65 10 40 50 50 a A 1 0"), L"a.kb", 6, 1,
       "within 40 px of the canvas's bottom edge (120)", K::UnderBottomFrame, 0, -1},
      {"speed indicator reaches by its width", withRecord("key 1028 10 30 60 10 %0% %0% 0 0"), L"a.kb", 6, 1,
       "reaches y 90", K::UnderBottomFrame, 0, -1},
      {"no area", withRecord("key 65 10 10 0 50 a A 1 0"), L"a.kb", 6, 1, "covers nothing", K::CoversNothing, 0, -1},
      {"overlap", header + "key 65 10 10 50 50 a A 1 0\nkey 66 50 10 50 50 b B 1 0\nkey 67 200 10 50 50 c C 1 0\n",
       L"a.kb", 7, 1, "key 66 ('B') overlaps key 65 ('A') of line 6", K::Overlap, 1, 0},
      {"unknown code", withRecord("key 7 10 10 50 50 a A 1 0"), L"a.kb", 6, 2,
       "key code 7 is neither a Windows virtual-key code", K::UnknownCode, 0, -1},
      {"unknown escape", withRecord("key 65 10 10 50 50 %xyz% A 1 0"), L"a.kb", 6, 7,
       "holds %xyz%, which is not an escape Keyvista knows", K::UnknownEscape, 0, -1},
      {"wrong case of an escape", withRecord("key 65 10 10 50 50 a %Shift% 1 0"), L"a.kb", 6, 8,
       "the shifted label \"%Shift%\" holds %Shift%", K::UnknownEscape, 0, -1},
      {"label too wide", withRecord("key 8 10 10 50 50 Backspace Backspace 0 0"), L"a.kb", 6, 7,
       "is 108 px wide in the large font (Arial 24), wider than its key (50 px)", K::LabelTooWide, 0, -1},
      // Centred as the program centres it: the 24 px cell in 20 px starts 2 px above the
      // key, the baseline 17 px down, the ink's top on the key's edge.
      {"ink on the top edge", withRecord("key 65 10 10 50 20 a a 1 0"), L"a.kb", 6, 7,
       "the label \"a\"'s ink is 0.0 px from its key's top edge, closer than 1 px, in the large font (Arial 24)",
       K::LabelAtEdge, 0, -1},
      // The line starts 1 px in; its ink ends 1.5 px past its 10 px advance, past 12.
      {"ink past the right edge", withRecord("key 65 10 10 12 50 f f 1 0"), L"a.kb", 6, 7,
       "the label \"f\"'s ink crosses its key's right edge and is cut there", K::LabelAtEdge, 0, -1},
      {"a character no font has", withRecord("key 65 10 10 50 50 a \x81\x81 1 0"), L"a.kb", 6, 8,
       "the shifted label \"\xC2\x81\xC2\x81\" holds U+0081, which none of the fonts looked in has (Arial, Segoe UI "
       "Symbol): it shows as an empty box", K::MissingGlyph, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutCheck result = check(c.text, c.name, measured);
    EXPECT_TRUE(result.passed);
    ASSERT_EQ(result.findings.size(), 1u) << describe(result);
    EXPECT_FALSE(result.findings[0].error);
    EXPECT_EQ(result.findings[0].line, c.line);
    EXPECT_EQ(result.findings[0].token, c.token);
    EXPECT_NE(result.findings[0].message.find(c.says), std::string::npos) << result.findings[0].message;
    EXPECT_EQ(result.findings[0].kind, c.kind) << result.findings[0].message;
    EXPECT_EQ(result.findings[0].key, c.key) << result.findings[0].message;
    EXPECT_EQ(result.findings[0].otherKey, c.otherKey) << result.findings[0].message;
  }
  // Known escapes, a lone percent sign and labels that fit raise nothing.
  LayoutCheck clean = check(withRecord("key 53 10 10 50 50 5 % 0 0") , L"a.kb", measured);
  EXPECT_TRUE(clean.findings.empty()) << describe(clean);
  clean = check(withRecord("key 222 10 10 50 50 %\"a% %\"A% 1 0"), L"a.kb", measured);
  EXPECT_TRUE(clean.findings.empty()) << describe(clean);
  // Ink a whole pixel from the left edge (an 11 px key, the line at 0) and the top (a 23 px key).
  clean = check(withRecord("key 65 10 10 11 23 a a 1 0"), L"a.kb", measured);
  EXPECT_TRUE(clean.findings.empty()) << describe(clean);
}

// The kinds and keys are what the editor marks its picture by: a key is counted among the
// stored keys, so a skipped record before it does not move the mark onto its neighbour.
TEST(LayoutCheck, FindingsNameTheirKindAndKeysByIndexAmongTheStoredKeys) {
  using K = FindingKind;
  const std::string text = "width 300\nheight 120\nnKeysDefined 3\nKBVersion 3\ncategory Example\n"
                           "KEY 1 0 0 1 1 a a 0 0\n"
                           "key 65 10 10 50 50 a A 1 0\n"
                           "key 66 200 10 50 50 %up% B 1 0\n"
                           "key 7 30 20 50 50 c C 1 0\n";
  struct Expected {
    FindingKind kind;
    int line, key, otherKey;
  };
  const Expected expected[] = {
      {K::SkippedRecord, 6, -1, -1},
      {K::UnknownCode, 9, 2, -1},
      {K::Overlap, 9, 2, 0},
  };
  LayoutCheck result = check(text);
  ASSERT_TRUE(result.passed);
  ASSERT_EQ(result.findings.size(), std::size(expected)) << describe(result);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(result.findings[i].message);
    EXPECT_EQ(result.findings[i].kind, expected[i].kind);
    EXPECT_EQ(result.findings[i].line, expected[i].line);
    EXPECT_EQ(result.findings[i].key, expected[i].key);
    EXPECT_EQ(result.findings[i].otherKey, expected[i].otherKey);
    EXPECT_EQ(result.findings[i].error, false);
  }
}

TEST(LayoutCheck, AFindingLineNamesTheFilePlaceAndSeverity) {
  struct Case {
    LayoutFinding finding;
    const char* line;
  };
  const Case cases[] = {
      {LayoutFinding{false, 6, 3, "it is so", FindingKind::UnknownCode, 0}, "a.kb: line 6, token 3: warning: it is so"},
      {LayoutFinding{true, 12, 1, "it fails", FindingKind::NotANumber, 4}, "a.kb: line 12, token 1: error: it fails"},
      {LayoutFinding{true, 0, 0, "unread", FindingKind::Unreadable}, "a.kb: error: unread"},
      {LayoutFinding{false, 0, 0, "named", FindingKind::FileName}, "a.kb: warning: named"},
  };
  for (const Case& c : cases) EXPECT_EQ(findingLine("a.kb", c.finding), c.line);
}
