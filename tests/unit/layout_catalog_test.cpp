// The settings dialog's layout lists and the rule for a restart after the dialog.
#include <gtest/gtest.h>

#include "config/startup_settings.h"
#include "config/config_store.h"
#include "listed_directory.h"
#include "temp_dir.h"
#include "ui/layout_catalog.h"

namespace {

// Builds the small layout texts for the catalog test, which writes them to a temporary directory,
// feeds rebuildCatalog a fixed listing and checks the resulting map from category to file names.
// The key record is cut short on purpose: such files are still listed, so the catalog depends on
// the header alone. The restart test is separate: it captures the startup settings once, then
// edits the store step by step and compares.
std::string header(const char* category, int version = 3) {
  return "width 10 height 10 nKeysDefined 1 KBVersion " + std::to_string(version) + " category " + category +
         " key broken";
}

}  // namespace

TEST(LayoutCatalog, GroupsUsableFilesByCategoryInOrdinalOrder) {
  TempDir dir;
  dir.write("a.kb", header("Laptop"));
  dir.write("b.kb", header("Full"));
  dir.write("c.kb", header("full"));
  dir.write("d.kb", header("Full"));
  dir.write("x.KB", header("Upper"));
  dir.write("old.kb", header("Old", 2));
  dir.write("nocat.kb", "width 10 height 10 nKeysDefined 0 KBVersion 3");
  // Four names drop out for a reason each: x.KB has an upper-case ending, old.kb is version 2,
  // nocat.kb has no category and gone.kb was never written.
  listedNames = {L".", L"..", L"d.kb", L"x.KB", L"a.kb", L"old.kb", L"c.kb", L"nocat.kb", L"b.kb", L"gone.kb"};
  LayoutCatalog catalog;
  // An entry from an earlier listing, which the rebuild must clear.
  catalog[L"stale"] = {L"stale.kb"};
  rebuildCatalog(catalog, dir.wide(), visitListedNames);
  std::vector<std::wstring> categories;
  for (const auto& entry : catalog) categories.push_back(entry.first);
  // Ordinal order puts capitals before small letters, and "Full" and "full" stay two categories.
  EXPECT_EQ(categories, (std::vector<std::wstring>{L"Full", L"Laptop", L"full"}));
  EXPECT_EQ(catalog[L"Full"], (std::vector<std::wstring>{L"d.kb", L"b.kb"}));  // listing order kept
  EXPECT_TRUE(layoutsOfCategory(catalog, L"Missing").empty());
  // Looking up an unknown category adds it with an empty list, so the lookup changes the catalog.
  EXPECT_EQ(catalog.count(L"Missing"), 1u);
}

TEST(RestartRule, ComparesStoredTextsExactly) {
  TempDir dir;
  ConfigStore store;
  loadConfigStore(store, dir.wide() + L"Keyvista.config");
  StartupSettings startup = captureStartupSettings(store);
  EXPECT_FALSE(restartRequired(startup, L"us_intl.kb", store));
  EXPECT_TRUE(restartRequired(startup, L"US_INTL.kb", store));
  EXPECT_TRUE(restartRequired(startup, L"", store));
  setInt(store, L"fontSize", 25);
  EXPECT_TRUE(restartRequired(startup, L"us_intl.kb", store));
  setInt(store, L"fontSize", 24);  // typed as 024, stored as 24: the same text again
  EXPECT_FALSE(restartRequired(startup, L"us_intl.kb", store));
  setBool(store, L"trapKB", true);  // applies at once, no restart
  EXPECT_FALSE(restartRequired(startup, L"us_intl.kb", store));
  setBool(store, L"hookMouse", false);
  EXPECT_TRUE(restartRequired(startup, L"us_intl.kb", store));
  // Put back before the next check, which is about the font name.
  setBool(store, L"hookMouse", true);
  setString(store, L"fontNameSmall", L"Arial ");
  EXPECT_TRUE(restartRequired(startup, L"us_intl.kb", store));
}
