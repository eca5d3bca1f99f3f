// Text conversion between wide strings, UTF-8, UTF-16 and the file text, and the file
// text's tokens and positions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/text_encoding.h"

namespace {

// "A", U+1F600 and "z" as the wide string of this build: four units on Windows, three here.
const std::wstring grinning = L"A\U0001F600z";

}  // namespace

TEST(TextEncoding, Utf8BothWays) {
  struct Case { std::wstring wide; std::string utf8; };
  const Case cases[] = {
      {L"", ""},
      {L"plain", "plain"},
      {L"caf\u00E9", "caf\xC3\xA9"},
      {L"\u20AC\u2191", "\xE2\x82\xAC\xE2\x86\x91"},
      {grinning, "A\xF0\x9F\x98\x80z"},
      {L"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      // A lone surrogate (a Windows file name may hold one) keeps its three-byte form.
      {std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"x", "\xED\xA0\xBDx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.utf8;
    EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.utf8;
  }
}

TEST(TextEncoding, MalformedUtf8BytesStandForThemselves) {
  struct Case { std::string utf8; std::wstring wide; };
  const Case cases[] = {
      {"caf\xE9", L"caf\u00E9"},                      // Latin-1, not UTF-8
      {"\xC3", L"\u00C3"},                            // cut short at the end
      {"\xE2\x82z", L"\u00E2\u0082z"},                // cut short before a plain byte
      {"\xC0\x80", L"\u00C0\u0080"},                  // overlong
      {"\xF4\x90\x80\x80", L"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", L"\u00F8\u0088\u0080\u0080\u0080"},
      {"\x80\xBFok", L"\u0080\u00BFok"},              // continuation bytes without a lead
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << c.utf8;
}

TEST(TextEncoding, Utf16PairsAreOneCharacterOfTheWideString) {
  EXPECT_EQ(wideToUtf16(grinning), u"A\xD83D\xDE00z");
  EXPECT_EQ(utf16ToWide(u"A\xD83D\xDE00z"), grinning);
  EXPECT_EQ(grinning.size(), sizeof(wchar_t) == 2 ? 4u : 3u);
  // Lone and reversed surrogates stay as they are, one unit each.
  const std::u16string lone = u"\xDE00\xD83Dx\xD83D";
  EXPECT_EQ(wideToUtf16(utf16ToWide(lone)), lone);
  EXPECT_EQ(utf16ToWide(lone).size(), 4u);
}

TEST(TextEncoding, Latin1IsOneBytePerCharacter) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::wstring wide = widenLatin1(every);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(wide[0xE9], L'\u00E9');
  EXPECT_EQ(narrowLatin1(wide), every);
  EXPECT_EQ(latin1ToUtf8(every), wideToUtf8(wide));
}

TEST(TextEncoding, EscapedFileTextHoldsEveryCharacterAsTheWindowsBuildWritesIt) {
  struct Case { std::wstring wide; std::string file; };
  const Case cases[] = {
      {L"Arial", "Arial"},
      {L"caf\u00E9", "caf\xE9"},
      {grinning, "A%uD83D%%uDE00%z"},
      {L"\u263A", "%u263A%"},
      {L"a b\tc", "a%u0020%b%u0009%c"},
      {L"%u0041", "%u0025%u0041"},  // a literal that would read back as an escape
      {L"%u004", "%u004"},          // one that cannot
      {L"%41%20%", "%41%20%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toEscapedFileText(c.wide), c.file) << c.file;
    EXPECT_EQ(fromEscapedFileText(c.file), c.wide) << c.file;
  }
  // A hand-edited file may use small hex digits; a pair split by other text is two lone units.
  EXPECT_EQ(fromEscapedFileText("A%ud83d%%ude00%z"), grinning);
  EXPECT_EQ(fromEscapedFileText("%uD83D%-%uDE00%"),
            std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"-" + std::wstring(1, static_cast<wchar_t>(0xDE00)));
  EXPECT_EQ(unitEscape(u'\xDE00'), "%uDE00%");
}

TEST(FileText, PositionsCountLinesAndTokens) {
  // Lines end at "\r\n", "\n" or a lone "\r"; tokens are split by any file whitespace.
  const std::string text = "a bb\r\n  ccc\tdd\n\nlast";
  struct Case { size_t offset; int line, token; bool inside; };
  const Case cases[] = {{0, 1, 1, false}, {2, 1, 2, false}, {3, 1, 2, true}, {8, 2, 1, false},
                        {12, 2, 2, false}, {16, 4, 1, false}, {18, 4, 1, true}};
  for (const Case& c : cases) {
    TextPosition at = textPositionOf(text, c.offset);
    EXPECT_EQ(at.line, c.line) << c.offset;
    EXPECT_EQ(at.token, c.token) << c.offset;
    EXPECT_EQ(at.insideToken, c.inside) << c.offset;
  }
}

TEST(FileText, TokensAroundAnOffset) {
  const std::string text = "  one\ttwo\r\n3 ";
  std::string_view token;
  size_t pos = 0;
  std::vector<std::string> tokens;
  while (nextFileToken(text, pos, token)) tokens.emplace_back(token);
  EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "3"}));
  EXPECT_EQ(pos, text.size());

  struct Case { size_t offset; const char* tokenAt; size_t start; };
  const Case cases[] = {
      {0, "", 0},      // whitespace: no token starts here, and none holds it
      {2, "one", 2},   {3, "ne", 2},  {4, "e", 2},
      {5, "", 2},      // the tab just after "one" ends that token
      {6, "two", 6},   {8, "o", 6},
      {11, "3", 11},   {13, "", 13},  // the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileTokenAt(text, c.offset), c.tokenAt) << c.offset;
    EXPECT_EQ(fileTokenStart(text, c.offset), c.start) << c.offset;
  }
  EXPECT_EQ(lastFileTokenStart(text), 11u);
  EXPECT_EQ(lastFileTokenStart("last"), 0u);
  EXPECT_EQ(lastFileTokenStart(" \r\n\t"), std::string_view::npos);
  EXPECT_EQ(lastFileTokenStart(""), std::string_view::npos);
}
