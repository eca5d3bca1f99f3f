// The one layout a run shows: the configured file, else the first usable one of the folder.
#include "layout/startup_layout.h"

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "config/text_ops.h"

LayoutStatus selectStartupLayout(ConfigStore& store, const std::wstring& exeDirectory,
                                 std::unique_ptr<KeyboardLayout>& layout, DirectoryVisit visitEntries) {
  bool fallback = false;
  if (!fileIsReadable(exeDirectory + getString(store, settingKeyboardFile))) {
    visitEntries(exeDirectory, [&](const std::wstring& name) {
      if (!endsWith(name, L".kb") || probeLayoutVersion(exeDirectory + name) != expectedLayoutVersion) return false;
      setString(store, settingKeyboardFile, name);
      fallback = true;
      return true;
    });
    if (!fallback) return NoLayoutFound;
  }
  layout = parseLayoutFile(exeDirectory + getString(store, settingKeyboardFile), true);
  if (!layout) return LayoutParseError;
  if (layout->KBVersion != expectedLayoutVersion) return LayoutWrongVersion;
  return fallback ? FallbackLoaded : LayoutLoaded;
}
