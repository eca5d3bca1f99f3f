// The layout files in layouts/, as shipped: each parses cleanly, is written in the canonical
// form, and the national keys carry the codes and letters of their language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "codes/code_names.h"
#include "codes/input_codes.h"
#include "layout/keyboard_layout.h"
#include "render/frame.h"
#include "layout/layout_check.h"
#include "layout/layout_writer.h"
#include "platform/files.h"

namespace {

const std::wstring layoutsDir = L"" KEYVISTA_LAYOUTS_DIR;

std::vector<std::wstring> shippedNames() {
  std::vector<std::wstring> names;
  visitDirectory(layoutsDir, [&](const std::wstring& name) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, L".kb") == 0) names.push_back(name);
    return false;
  });
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<KeyboardLayout> load(const std::wstring& name) { return parseLayoutFile(layoutsDir + name, true); }

const KeyDefinition* keyWithCode(const KeyboardLayout& layout, uint16_t code) {
  for (const KeyDefinition& key : layout.keys)
    if (key.keyCode == code) return &key;
  return nullptr;
}

}  // namespace

TEST(ShippedLayouts, TheLibraryIsComplete) {
  const std::vector<std::wstring> expected = {
      L"danish_iso.kb", L"de_iso.kb",  L"fr_iso.kb",    L"gamepad.kb", L"gaming.kb",
      L"mouse.kb",      L"nordic_iso.kb", L"numpad.kb", L"rhythm.kb",  L"uk_iso.kb",
      L"us_60.kb",      L"us_intl.kb",  L"us_laptop.kb", L"us_tenkeyless.kb"};
  EXPECT_EQ(shippedNames(), expected);
}

// What the editor saves and kblint write puts out is each file byte for byte.
TEST(ShippedLayouts, EachIsInTheCanonicalForm) {
  for (const std::wstring& name : shippedNames()) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    std::string bytes;
    ASSERT_EQ(readFileUpTo(layoutsDir + name, maxLayoutFileBytes, bytes), FileReadResult::Read);
    LayoutParseTrace trace;
    std::unique_ptr<KeyboardLayout> layout = parseLayoutText(bytes, true, &trace);
    ASSERT_TRUE(layout);
    std::vector<LabelTokens> labels;
    for (const LayoutRecordTrace& record : trace.stored) labels.push_back(LabelTokens{record.label, record.shiftedLabel});
    EXPECT_EQ(canonicalLayoutText(*layout, labels), bytes);
  }
}

TEST(ShippedLayouts, EachChecksCleanWithKnownCodesOnly) {
  for (const std::wstring& name : shippedNames()) {
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    LayoutCheck check = checkLayoutFile(layoutsDir + name, {});
    EXPECT_TRUE(check.passed);
    for (const LayoutFinding& f : check.findings) ADD_FAILURE() << "line " << f.line << ": " << f.message;
    auto layout = load(name);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->KBVersion, expectedLayoutVersion);
    EXPECT_FALSE(layout->category.empty());
    EXPECT_EQ(probeLayoutVersion(layoutsDir + name), expectedLayoutVersion);  // the catalog lists it
    for (const KeyDefinition& key : layout->keys) EXPECT_NE(inputCodeName(key.keyCode), nullptr) << key.keyCode;
  }
}

// The keys that differ from a US board, by the code each language's Windows layout reports
// for the key at that place, with the labels they must show.
TEST(ShippedLayouts, NationalKeysShowTheirLetters) {
  struct Case {
    const wchar_t* file;
    uint16_t code;
    const wchar_t* label;
    const wchar_t* shifted;
    bool caps;
  };
  const Case cases[] = {
      {L"de_iso.kb", 0xBA, L"\u00FC", L"\u00DC", true},   // Ü, VK_OEM_1
      {L"de_iso.kb", 0xC0, L"\u00F6", L"\u00D6", true},   // Ö, VK_OEM_3
      {L"de_iso.kb", 0xDE, L"\u00E4", L"\u00C4", true},   // Ä, VK_OEM_7
      {L"de_iso.kb", 0xDB, L"\u00DF", L"?", false},       // ß, VK_OEM_4
      {L"de_iso.kb", 0xDC, L"^", L"\u00B0", false},       // ^ °, VK_OEM_5
      {L"de_iso.kb", 0x33, L"3", L"\u00A7", false},       // 3 §
      {L"de_iso.kb", 0xE2, L"<", L">", false},            // the extra key, VK_OEM_102
      {L"de_iso.kb", 0xA5, L"AltGr", L"AltGr", false},
      {L"fr_iso.kb", 0x32, L"\u00E9", L"2", true},        // é 2
      {L"fr_iso.kb", 0x37, L"\u00E8", L"7", true},        // è 7
      {L"fr_iso.kb", 0x39, L"\u00E7", L"9", true},        // ç 9
      {L"fr_iso.kb", 0x30, L"\u00E0", L"0", true},        // à 0
      {L"fr_iso.kb", 0xC0, L"\u00F9", L"%", false},       // ù %, VK_OEM_3
      {L"fr_iso.kb", 0xBA, L"$", L"\u00A3", false},       // $ £, VK_OEM_1
      {L"fr_iso.kb", 0xDF, L"!", L"\u00A7", false},       // ! §, VK_OEM_8
      {L"fr_iso.kb", 0xDE, L"\u00B2", L"\u00B2", false},  // ², VK_OEM_7
      {L"uk_iso.kb", 0xDF, L"`", L"\u00AC", false},       // ` ¬ as its Latin-1 byte, VK_OEM_8
      {L"uk_iso.kb", 0x33, L"3", L"\u00A3", false},       // 3 £
      {L"uk_iso.kb", 0xC0, L"'", L"@", false},            // VK_OEM_3
      {L"uk_iso.kb", 0xDE, L"#", L"~", false},            // VK_OEM_7
      {L"uk_iso.kb", 0xDC, L"\\", L"|", false},           // beside left Shift, VK_OEM_5
      {L"nordic_iso.kb", 0xDD, L"\u00E5", L"\u00C5", true},  // Å, VK_OEM_6
      {L"nordic_iso.kb", 0xC0, L"\u00F6", L"\u00D6", true},  // Ö
      {L"nordic_iso.kb", 0xDE, L"\u00E4", L"\u00C4", true},  // Ä
      {L"nordic_iso.kb", 0x34, L"4", L"\u00A4", false},      // 4 ¤
      {L"nordic_iso.kb", 0xDC, L"\u00A7", L"\u00BD", false}, // § ½
      {L"danish_iso.kb", 0xDD, L"\u00E5", L"\u00C5", true},  // Å
      {L"danish_iso.kb", 0xC0, L"\u00E6", L"\u00C6", true},  // Æ
      {L"danish_iso.kb", 0xDE, L"\u00F8", L"\u00D8", true},  // Ø
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file, c.file + wcslen(c.file)) + " code " + std::to_string(c.code));
    auto layout = load(c.file);
    ASSERT_TRUE(layout);
    const KeyDefinition* key = keyWithCode(*layout, c.code);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->label, c.label);
    EXPECT_EQ(key->shiftedLabel, c.shifted);
    EXPECT_EQ(key->capsInvertsShift, c.caps);
  }
}

// Letters where the language puts them: QWERTZ, AZERTY; and the tall ISO Enter, drawn as two
// faces of one key that meet without a gap.
TEST(ShippedLayouts, LetterPlacesAndTheIsoEnter) {
  auto german = load(L"de_iso.kb"), french = load(L"fr_iso.kb");
  ASSERT_TRUE(german && french);
  auto x = [](const KeyboardLayout& l, uint16_t code) { return keyWithCode(l, code)->x; };
  auto y = [](const KeyboardLayout& l, uint16_t code) { return keyWithCode(l, code)->y; };
  EXPECT_LT(x(*german, 'T'), x(*german, 'Z'));  // Z right of T
  EXPECT_EQ(y(*german, 'Z'), y(*german, 'T'));
  EXPECT_LT(x(*german, 'Y'), x(*german, 'X'));  // Y left of X
  EXPECT_EQ(y(*french, 'A'), y(*french, 'E'));  // A on the top letter row
  EXPECT_LT(x(*french, 'A'), x(*french, 'Z'));
  EXPECT_EQ(y(*french, 'M'), y(*french, 'L'));  // M right of L
  EXPECT_GT(x(*french, 'M'), x(*french, 'L'));
  EXPECT_EQ(y(*french, 'W'), y(*french, 'X'));

  for (const wchar_t* name : {L"de_iso.kb", L"fr_iso.kb", L"uk_iso.kb", L"nordic_iso.kb", L"danish_iso.kb"}) {
    auto layout = load(name);
    ASSERT_TRUE(layout);
    std::vector<const KeyDefinition*> enter;
    for (const KeyDefinition& key : layout->keys)
      if (key.keyCode == 13) enter.push_back(&key);
    ASSERT_EQ(enter.size(), 2u);
    EXPECT_FLOAT_EQ(enter[0]->y + enter[0]->height, enter[1]->y);
    EXPECT_LT(enter[0]->x, enter[1]->x);
    EXPECT_FLOAT_EQ(enter[0]->x + enter[0]->width, enter[1]->x + enter[1]->width);
    if (std::wstring(name) != L"uk_iso.kb")
      EXPECT_NE(keyWithCode(*layout, 0xE2), nullptr) << "the extra key beside the left Shift";
  }
  auto uk = load(L"uk_iso.kb");
  EXPECT_EQ(keyWithCode(*uk, 0xE2), nullptr);  // the UK board's extra key is \ |, VK_OEM_5
}

TEST(ShippedLayouts, SetsHoldWhatTheySay) {
  auto mouse = load(L"mouse.kb"), numpad = load(L"numpad.kb"), gaming = load(L"gaming.kb");
  ASSERT_TRUE(mouse && numpad && gaming);
  std::set<int> mouseCodes;
  for (const KeyDefinition& key : mouse->keys) mouseCodes.insert(key.keyCode);
  EXPECT_EQ(mouseCodes, (std::set<int>{MouseLeft, MouseRight, MouseSpeedIndicator, WheelUp, WheelDown, WheelRight,
                                       WheelLeft, MouseMiddle, MouseX1, MouseX2}));
  EXPECT_TRUE(mouse->hasMouseElements);
  EXPECT_NE(keyWithCode(*numpad, NumpadEnter), nullptr);
  EXPECT_NE(keyWithCode(*numpad, 0x90), nullptr);  // Num Lock
  EXPECT_FALSE(numpad->hasMouseElements);
  for (uint16_t code : {uint16_t('W'), uint16_t('A'), uint16_t('S'), uint16_t('D'), uint16_t(0x31), uint16_t(0xA0),
                        uint16_t(0xA2), uint16_t(0x20), uint16_t(MouseLeft), uint16_t(MouseSpeedIndicator)})
    EXPECT_NE(keyWithCode(*gaming, code), nullptr) << code;
  EXPECT_EQ(keyWithCode(*gaming, 'P'), nullptr);  // only the left half
  auto full = load(L"us_intl.kb");
  EXPECT_NE(keyWithCode(*full, NumpadEnter), nullptr);
  EXPECT_TRUE(full->hasMouseElements);
  for (const wchar_t* name : {L"us_tenkeyless.kb", L"us_60.kb", L"us_laptop.kb"}) {
    auto layout = load(name);
    EXPECT_EQ(keyWithCode(*layout, NumpadEnter), nullptr);
    EXPECT_FALSE(layout->hasMouseElements);
  }
}

// On every shipped layout the badges it can show find a place that meets no key, so none
// covers a label: "Paused" always, "No controller" where the layout shows the pad.
TEST(ShippedLayouts, TheBadgesCoverNoKey) {
  for (const std::wstring& name : shippedNames()) {
    const std::unique_ptr<KeyboardLayout> layout = load(name);
    ASSERT_TRUE(layout);
    const bool showsPad = prepareLayoutDrawing(*layout).hasPadCodes;
    for (int32_t smallFontSize : {20, -16}) {
      const BadgePlaces places = placeBadges(*layout, smallFontSize, true, showsPad);
      std::vector<LabelRect> shown{places.paused};
      if (showsPad) shown.push_back(places.noController);
      for (const LabelRect& badge : shown) {
        EXPECT_LE(badge.right, layout->width) << std::string(name.begin(), name.end());
        EXPECT_LE(badge.bottom, layout->height) << std::string(name.begin(), name.end());
        for (const KeyDefinition& key : layout->keys)
          EXPECT_FALSE(badge.left < key.x + key.width && key.x < badge.right && badge.top < key.y + key.height &&
                       key.y < badge.bottom)
              << std::string(name.begin(), name.end()) << ": a badge at " << badge.left << "," << badge.top
              << " meets key " << key.keyCode;
      }
    }
  }
}
