// Any text set through setString comes back from getString after a save and a load of the
// file exactly as getString gave it before the save; a text without "%" comes back as set
// (with "%", a literal "%20%" reads as a space, as the store has always done).
#include "config/config_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text = utf16Units(asBytes(data, size));
  ConfigStore store;
  setString(store, L"value", text);
  setString(store, L"zAfter", L"after");  // a value that split into two tokens shows here
  std::wstring before = getString(store, L"value");
  if (text.find(L'%') == std::wstring::npos) FUZZ_CHECK(before == text);

  ConfigStore reread;
  readSettingsPairs(formatSettingsFile(store.entries), reread.entries);
  FUZZ_CHECK(reread.entries.size() == 2);
  FUZZ_CHECK(getString(reread, L"value") == before);
  FUZZ_CHECK(getString(reread, L"zAfter") == L"after");
  return 0;
}
