// Any settings file: what is read from it, once saved, reads back the same, and the saved
// file is a fixed point of load and save.
#include "config/config_store.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::wstring, std::wstring, std::less<>> loaded;
  readSettingsPairs(asBytes(data, size), loaded);
  std::string saved = formatSettingsFile(loaded);
  std::map<std::wstring, std::wstring, std::less<>> reread;
  readSettingsPairs(saved, reread);
  FUZZ_CHECK(reread == loaded);
  FUZZ_CHECK(formatSettingsFile(reread) == saved);
  return 0;
}
