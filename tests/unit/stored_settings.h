// What the settings tests share: the defaults table as the file holds it, written out in this
// one place, and a store loaded from a settings file in a private folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "config/config_store.h"
#include "temp_dir.h"

// The file a store holding only the defaults saves, one line per setting in the file's
// (ordinal) order: a new setting is one more line here, and nowhere else in the tests.
inline const char* const defaultSettingsLines[] = {
    "backB 100",
    "backG 0",
    "backR 0",
    "debug 0",
    "fontB 0",
    "fontG 0",
    "fontName Arial",
    "fontNameSmall Arial",
    "fontR 0",
    "fontSize 24",
    "fontSizeSmall 20",
    "fontWidth 0",
    "fontWidthSmall 0",
    "hookMouse 1",
    "keyboardFile us_intl.kb",
    "looseB 100",
    "looseG 100",
    "looseR 100",
    "mouseSensitivity 100",
    "mouseSpeed1B 100",
    "mouseSpeed1G 100",
    "mouseSpeed1R 100",
    "mouseSpeed2B 255",
    "mouseSpeed2G 255",
    "mouseSpeed2R 255",
    "outline 0",
    "outlineB 0",
    "outlineG 255",
    "outlinePressed 0",
    "outlinePressedB 0",
    "outlinePressedG 255",
    "outlinePressedR 0",
    "outlineR 0",
    "pressedB 255",
    "pressedFontB 0",
    "pressedFontG 0",
    "pressedFontR 0",
    "pressedG 255",
    "pressedR 255",
    "scrollCounter 0",
    "scrollHold 50",
    "trapKB 0",
    "trapMouse 0",
    "x 300",
    "y 300",
};

inline std::string defaultSettingsFile() {
  std::string file;
  for (const char* line : defaultSettingsLines) file += std::string(line) + "\r\n";
  return file;
}

// A store loaded from "Keyvista.config" in a folder of its own: with no file, or with the
// file holding `fileText`.
struct StoreInFolder {
  TempDir dir;
  ConfigStore store;
  StoreInFolder() { load(); }
  explicit StoreInFolder(const std::string& fileText) {
    dir.write("Keyvista.config", fileText);
    load();
  }
  std::wstring path() const { return dir.wide() + L"Keyvista.config"; }
  void load() { loadConfigStore(store, path()); }
  // Saves the store and gives what the file then holds.
  std::string saved() {
    EXPECT_TRUE(saveConfigStore(store));
    return dir.read("Keyvista.config");
  }
};
