// The live copies of the settings: what each is made from, and made again only when the
// store has changed.
#include <gtest/gtest.h>

#include <functional>

#include "config/config_store.h"
#include "config/live_settings.h"

namespace {

// The path lies in a folder that is not expected to exist, so the store holds the defaults alone.
// Each test gets a new fixture, so changes to the store do not carry over.
struct LiveFixture : ::testing::Test {
  ConfigStore store;
  LiveFixture() { loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config"); }
};

}  // namespace

TEST_F(LiveFixture, MadeFromTheDefaults) {
  LiveSettings s = readLiveSettings(store);
  EXPECT_TRUE(s.made);
  // Colours are packed as alpha, red, green, blue with full alpha: background channels 0, 0 and
  // 100 give 0xFF000064, because 100 is 0x64.
  EXPECT_EQ(s.frame.background, 0xFF000064u);
  EXPECT_EQ(s.frame.looseFace, 0xFF646464u);
  EXPECT_EQ(s.frame.heldFace, 0xFFFFFFFFu);
  EXPECT_EQ(s.frame.looseLabel, 0xFF000000u);
  EXPECT_EQ(s.frame.heldLabel, 0xFF000000u);
  EXPECT_EQ(s.frame.looseOutline, 0xFF00FF00u);
  EXPECT_EQ(s.frame.heldOutline, 0xFF00FF00u);
  EXPECT_FALSE(s.frame.outlineLoose);
  EXPECT_FALSE(s.frame.outlineHeld);
  EXPECT_FALSE(s.frame.scrollCounter);
  // The indicator keeps its channels apart, in the order red, green, blue, and does not pack them
  // into one colour.
  EXPECT_EQ(s.indicator.restChannels[0], 100);
  EXPECT_EQ(s.indicator.fullSpeedChannels[2], 255);
  EXPECT_EQ(s.indicator.sensitivity, 100);
  EXPECT_FALSE(s.input.debug);
  EXPECT_FALSE(s.input.trapKeyboard);
  EXPECT_FALSE(s.input.trapMouse);
  EXPECT_TRUE(s.input.hookMouse);
  EXPECT_EQ(s.input.scrollHold, 50);
}

// Each value a user of the record reads follows its setting once the store has changed.
TEST_F(LiveFixture, EachSettingIsMadeAgainAfterAChange) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    std::function<bool(const LiveSettings&)> shows;
  };
  // Packed colours keep the low eight bits of a channel: 300 becomes 44, or 0x2C, and -1 becomes
  // 0xFF. The indicator's channels keep the full number, so 300 stays 300. Switches are on only
  // for the value 1, which is why "01" turns one on and "2" turns hookMouse off.
  const Case cases[] = {
      {L"backG", L"300", [](const LiveSettings& s) { return s.frame.background == 0xFF002C64u; }},
      {L"looseR", L"-1", [](const LiveSettings& s) { return s.frame.looseFace == 0xFFFF6464u; }},
      {L"pressedB", L"0", [](const LiveSettings& s) { return s.frame.heldFace == 0xFFFFFF00u; }},
      {L"fontR", L"17", [](const LiveSettings& s) { return s.frame.looseLabel == 0xFF110000u; }},
      {L"pressedFontG", L"9", [](const LiveSettings& s) { return s.frame.heldLabel == 0xFF000900u; }},
      {L"outlineB", L"1", [](const LiveSettings& s) { return s.frame.looseOutline == 0xFF00FF01u; }},
      {L"outlinePressedR", L"2", [](const LiveSettings& s) { return s.frame.heldOutline == 0xFF02FF00u; }},
      {L"outline", L"1", [](const LiveSettings& s) { return s.frame.outlineLoose; }},
      {L"outlinePressed", L"01", [](const LiveSettings& s) { return s.frame.outlineHeld; }},
      {L"scrollCounter", L"1", [](const LiveSettings& s) { return s.frame.scrollCounter; }},
      {L"mouseSpeed1G", L"7", [](const LiveSettings& s) { return s.indicator.restChannels[1] == 7; }},
      {L"mouseSpeed2R", L"300", [](const LiveSettings& s) { return s.indicator.fullSpeedChannels[0] == 300; }},
      {L"mouseSensitivity", L"250", [](const LiveSettings& s) { return s.indicator.sensitivity == 250; }},
      {L"debug", L"1", [](const LiveSettings& s) { return s.input.debug; }},
      {L"trapKB", L"1", [](const LiveSettings& s) { return s.input.trapKeyboard; }},
      {L"trapMouse", L"1", [](const LiveSettings& s) { return s.input.trapMouse; }},
      {L"hookMouse", L"2", [](const LiveSettings& s) { return !s.input.hookMouse; }},
      {L"scrollHold", L"3000", [](const LiveSettings& s) { return s.input.scrollHold == 3000; }},
  };
  for (const Case& c : cases) {
    // A new store for each row keeps one row's change from showing up in the next.
    ConfigStore fresh;
    loadConfigStore(fresh, L"/nonexistent-keyvista/Keyvista.config");
    LiveSettings s;
    EXPECT_TRUE(refreshLiveSettings(s, fresh));  // never made: made now
    // Without this check a row whose value equals the default would pass even if its setting were
    // never read.
    EXPECT_FALSE(c.shows(s)) << "default already shows " << c.key;
    EXPECT_FALSE(refreshLiveSettings(s, fresh));
    setString(fresh, c.key, c.value);
    EXPECT_TRUE(refreshLiveSettings(s, fresh)) << c.key;
    EXPECT_TRUE(c.shows(s)) << c.key << " " << c.value;
    EXPECT_FALSE(refreshLiveSettings(s, fresh)) << c.key;
  }
}

TEST_F(LiveFixture, BetweenChangesNothingIsReadAgain) {
  LiveSettings s;
  refreshLiveSettings(s, store);
  // Changed behind the store's back, without moving its count: a copy that looked the
  // value up again would see it.
  store.entries[L"backR"] = L"255";
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(refreshLiveSettings(s, store));
  EXPECT_EQ(s.frame.background, 0xFF000064u);
  // The write moves the count although blue was 100 already. The whole record is then made again,
  // which also brings in the red 255 planted above: 0xFF000064 becomes 0xFFFF0064.
  setInt(store, L"backB", 100);  // the same value, but a write all the same
  EXPECT_TRUE(refreshLiveSettings(s, store));
  EXPECT_EQ(s.frame.background, 0xFFFF0064u);
}

TEST_F(LiveFixture, LoadingTheStoreAgainCountsAsAChange) {
  LiveSettings s = readLiveSettings(store);
  loadConfigStore(store, L"/nonexistent-keyvista/Keyvista.config");
  // Both loads give the same values, so the refresh cannot decide by comparing settings; it has to
  // report a change because the store was loaded again.
  EXPECT_TRUE(refreshLiveSettings(s, store));
}
