// The Windows build's side of the text model: the settings file and UTF-8 bytes of a text
// above U+FFFF are the ones the native build writes and reads (tests/unit).
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "platform/text_encoding.h"

TEST(TextModel, ACharacterAboveUFFFFIsItsUtf16PairInTheFileAndFourBytesOfUtf8) {
  const std::wstring value = L"A\U0001F600z";
  ASSERT_EQ(value.size(), 4u);  // a surrogate pair in a Windows wide string
  std::map<std::wstring, std::wstring, std::less<>> entries{{L"fontName", value}};
  const std::string file = formatSettingsFile(entries);
  EXPECT_EQ(file, "fontName A%uD83D%%uDE00%z\r\n");
  std::map<std::wstring, std::wstring, std::less<>> reread;
  readSettingsPairs(file, reread);
  EXPECT_EQ(reread, entries);
  EXPECT_EQ(wideToUtf8(value), "A\xF0\x9F\x98\x80z");
  EXPECT_EQ(utf8ToWide("A\xF0\x9F\x98\x80z"), value);
}
