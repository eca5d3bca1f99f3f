// Optional settings by their rows: read as their default while absent or not accepted,
// written only once set, clamped and checked on the way in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "config/config_store.h"
#include "config/optional_settings.h"
#include "platform/text_encoding.h"
#include "config/settings_defaults.h"
#include "stored_settings.h"

namespace {

// Rows of this test only, one of each shape.
bool isKeyList(std::wstring_view text) {
  if (text.empty() || text.front() == L'+' || text.back() == L'+') return false;
  for (wchar_t c : text)
    if (!(c == L'+' || (c >= L'0' && c <= L'9'))) return false;
  return true;
}

constexpr OptionalSetting onTop = optionalSwitch(L"testOnTop", false);
constexpr OptionalSetting shown = optionalSwitch(L"testShown", true);
constexpr OptionalSetting percent = optionalInteger(L"testPercent", 100, 20, 100);
constexpr OptionalSetting pad = optionalInteger(L"testPad", -1, -1, 3);
constexpr OptionalSetting keys = optionalText(L"testKeys", L"162+163", isKeyList);
constexpr OptionalSetting note = optionalText(L"testNote", L"none");

size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST(OptionalSettings, AbsentReadsAsTheDefaultAndIsNotWritten) {
  StoreInFolder untouched;
  const std::string defaultsOnly = untouched.saved();
  ASSERT_EQ(lineCount(defaultsOnly), settingDefaultCount);

  StoreInFolder s;
  EXPECT_EQ(readOptionalInt(s.store, onTop), 0);
  EXPECT_FALSE(readOptionalBool(s.store, onTop));
  EXPECT_TRUE(readOptionalBool(s.store, shown));
  EXPECT_EQ(readOptionalInt(s.store, percent), 100);  // getInt would give -1
  EXPECT_EQ(readOptionalInt(s.store, pad), -1);
  EXPECT_EQ(readOptionalText(s.store, keys), L"162+163");
  EXPECT_EQ(readOptionalText(s.store, note), L"none");
  // Reading inserts nothing: the file stays the lines of the defaults, byte for byte.
  EXPECT_EQ(s.saved(), defaultsOnly);
}

TEST(OptionalSettings, AValueTheRowDoesNotAcceptReadsAsTheDefault) {
  struct Case {
    const OptionalSetting* row;
    const char* stored;  // as the file holds it
    int32_t asInt;
  };
  const Case cases[] = {
      {&percent, "50", 50},           {&percent, "+020", 20},        {&percent, "5", 20},
      {&percent, "250", 100},         {&percent, "-7", 20},          {&percent, "99999999999", 100},
      {&percent, "-99999999999", 20}, {&percent, "abc", 100},        {&percent, "1.5", 100},
      {&percent, "%u%", 100},         {&percent, "50%u0020%", 100},  {&percent, "0x40", 100},
      {&pad, "3", 3},                 {&pad, "0", 0},                {&pad, "9", 3},
      {&pad, "-5", -1},               {&pad, "x", -1},
      {&onTop, "1", 1},               {&onTop, "01", 1},             {&onTop, "0", 0},
      {&onTop, "2", 0},               {&onTop, "yes", 0},            {&onTop, "-1", 0},
      {&shown, "0", 0},               {&shown, "-0", 0},             {&shown, "2", 1},
      {&shown, "true", 1},            {&shown, "99999999999", 1},
  };
  for (const Case& c : cases) {
    StoreInFolder s(narrowLatin1(c.row->key) + " " + c.stored + "\r\n");
    EXPECT_EQ(readOptionalInt(s.store, *c.row), c.asInt) << c.stored;
  }

  struct TextCase {
    const char* stored;
    const wchar_t* read;
  };
  const TextCase texts[] = {
      {"91+92+93", L"91+92+93"}, {"16", L"16"},          {"16+", L"162+163"}, {"a+b", L"162+163"},
      {"%u%", L"162+163"},       {"1%20%2", L"162+163"},
  };
  for (const TextCase& t : texts) {
    StoreInFolder s(std::string("testKeys ") + t.stored + "\r\n");
    EXPECT_EQ(readOptionalText(s.store, keys), t.read) << t.stored;
  }
  // A row that takes every text takes the empty one too, which differs from being absent.
  StoreInFolder empty("testNote %u%\r\n");
  EXPECT_EQ(readOptionalText(empty.store, note), L"");
}

TEST(OptionalSettings, WrittenOnlyOnceSetAndThenReadBackAsWritten) {
  StoreInFolder s;
  writeOptionalInt(s.store, percent, 55);
  writeOptionalInt(s.store, pad, 40);  // clamped before it is written
  writeOptionalBool(s.store, onTop, true);
  EXPECT_TRUE(writeOptionalText(s.store, note, L"two words"));
  EXPECT_FALSE(writeOptionalText(s.store, keys, L"not keys"));
  const std::string saved = s.saved();
  EXPECT_EQ(lineCount(saved), 49u);
  EXPECT_NE(saved.find("\r\ntestNote two%20%words\r\ntestOnTop 1\r\ntestPad 3\r\ntestPercent 55\r\ntrapKB 0\r\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("testKeys"), std::string::npos);
  EXPECT_EQ(saved.find("testShown"), std::string::npos);

  StoreInFolder again(saved);
  EXPECT_EQ(readOptionalInt(again.store, percent), 55);
  EXPECT_EQ(readOptionalInt(again.store, pad), 3);
  EXPECT_TRUE(readOptionalBool(again.store, onTop));
  EXPECT_EQ(readOptionalText(again.store, note), L"two words");
  EXPECT_EQ(readOptionalText(again.store, keys), L"162+163");
  // A value set to its default is still the user's choice, and stays in the file.
  writeOptionalInt(again.store, percent, 100);
  EXPECT_NE(again.saved().find("\r\ntestPercent 100\r\n"), std::string::npos);
}

TEST(OptionalSettings, KeysAddedWhileAnotherThreadReads) {
  // The render thread reads while the main thread sets an optional setting for the first
  // time: the insertion must not disturb a reader walking the same map.
  StoreInFolder s;
  std::atomic<bool> done{false};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done) {
      int32_t value = readOptionalInt(s.store, percent);
      ASSERT_TRUE(value == 100 || value == 40) << value;
      ASSERT_EQ(getInt(s.store, L"backB"), 100);
      ++reads;
    }
  });
  while (reads == 0) std::this_thread::yield();
  for (int i = 0; i < 3000; ++i) {
    setInt(s.store, L"added" + std::to_wstring(i), i);
    if (i == 1500) writeOptionalInt(s.store, percent, 40);
  }
  done = true;
  reader.join();
  EXPECT_EQ(s.store.entries.size(), settingDefaultCount + 3001u);
}

TEST(OptionalSettings, ThePadsRowsReadFromTheFileAndStayOutOfItUntilSet) {
  struct Case {
    const char* file;
    int32_t slot, deadZone;
  };
  const Case cases[] = {
      {"", -1, 10},
      {"gamepad 2\r\nstickDeadZone 25\r\n", 2, 25},
      {"gamepad 9\r\nstickDeadZone 80\r\n", 3, 50},  // held to the rows' ranges
      {"gamepad -7\r\nstickDeadZone -1\r\n", -1, 0},
      {"gamepad two\r\nstickDeadZone 1.5\r\n", -1, 10},  // not a number: the defaults
  };
  for (const Case& c : cases) {
    StoreInFolder s(c.file);
    EXPECT_EQ(readOptionalInt(s.store, gamepadSetting), c.slot) << c.file;
    EXPECT_EQ(readOptionalInt(s.store, stickDeadZoneSetting), c.deadZone) << c.file;
  }
  StoreInFolder untouched;
  const std::string saved = untouched.saved();
  EXPECT_EQ(saved.find("gamepad"), std::string::npos);
  EXPECT_EQ(saved.find("stickDeadZone"), std::string::npos);
}
