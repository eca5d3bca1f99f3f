// The start-up layout choice over a folder the input describes: the configured name, then
// files (a name picked from a short list, and the file's bytes, in listing order). The
// status, the layout handed out and the stored "keyboardFile" always fit together.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "config/text_ops.h"
#include "fuzz_check.h"
#include "layout/startup_layout.h"

namespace {

const char* const fileNames[] = {"us_intl.kb", "a.kb", "b.kb", "B.KB", "c.txt", "my board.kb", "dir.kb"};
constexpr size_t fileNameCount = sizeof fileNames / sizeof fileNames[0];

std::string folder;
std::vector<std::wstring> listing;

bool visitListing(const std::wstring&, const EntryVisitor& visit) {
  for (const std::wstring& name : listing)
    if (visit(name)) break;
  return true;
}

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void clearFolder() {
  for (const char* name : fileNames) {
    std::string path = folder + name;
    if (std::remove(path.c_str()) != 0) rmdir(path.c_str());
  }
}

// A memory-backed folder where there is one; made for each input and removed after it, so
// a run leaves nothing behind (libFuzzer may end without running atexit handlers).
std::string makeFolder() {
  struct stat info;
  char shm[] = "/dev/shm/keyvista-fuzz-XXXXXX";
  char tmp[] = "/tmp/keyvista-fuzz-XXXXXX";
  char* made = mkdtemp(stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? shm : tmp);
  FUZZ_CHECK(made);
  return std::string(made) + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts are separated by a NUL byte: the configured name, then each file as one byte
  // choosing its name and the file's bytes.
  std::vector<std::string_view> parts;
  std::string_view bytes = asBytes(data, size);
  for (size_t at; (at = bytes.find('\0')) != std::string_view::npos; bytes.remove_prefix(at + 1))
    parts.push_back(bytes.substr(0, at));
  parts.push_back(bytes);
  if (parts.size() > 6) return 0;

  folder = makeFolder();
  listing.clear();
  std::vector<std::string> contents(fileNameCount);
  std::vector<bool> written(fileNameCount, false);
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    size_t which = static_cast<unsigned char>(parts[i][0]) % fileNameCount;
    std::string path = folder + fileNames[which];
    listing.push_back(wide(fileNames[which]));
    if (written[which]) continue;
    written[which] = true;
    if (std::strcmp(fileNames[which], "dir.kb") == 0) {
      mkdir(path.c_str(), 0755);
      continue;
    }
    contents[which] = std::string(parts[i].substr(1));
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file);
    std::fwrite(contents[which].data(), 1, contents[which].size(), file);
    std::fclose(file);
  }
  listing.push_back(L"gone.kb");  // listed, but not there

  ConfigStore store;
  loadConfigStore(store, wide(folder) + L"no-settings-here");
  setString(store, settingKeyboardFile, widenLatin1(parts[0]));
  const std::wstring configured = getString(store, settingKeyboardFile);
  std::unique_ptr<KeyboardLayout> layout;
  LayoutStatus status = selectStartupLayout(store, wide(folder), layout, visitListing);
  std::wstring chosen = getString(store, settingKeyboardFile);

  FUZZ_CHECK(status >= LayoutLoaded && status <= LayoutWrongVersion);
  FUZZ_CHECK((layout != nullptr) == (status == LayoutLoaded || status == FallbackLoaded || status == LayoutWrongVersion));
  bool configuredReadable = fileIsReadable(wide(folder) + configured);
  // A readable configured file is taken without a search, whatever it holds.
  if (configuredReadable) FUZZ_CHECK(status != FallbackLoaded && status != NoLayoutFound && chosen == configured);
  if (status == NoLayoutFound) FUZZ_CHECK(!configuredReadable && chosen == configured);
  if (status == FallbackLoaded) {
    // The first listed name of the current version, and a layout of that version.
    std::wstring first;
    for (const std::wstring& name : listing)
      if (endsWith(name, L".kb") && probeLayoutVersion(wide(folder) + name) == expectedLayoutVersion) {
        first = name;
        break;
      }
    FUZZ_CHECK(chosen == first);
    FUZZ_CHECK(layout->KBVersion == expectedLayoutVersion);
  }
  if (status == LayoutLoaded) FUZZ_CHECK(chosen == configured && layout->KBVersion == expectedLayoutVersion);
  if (status == LayoutWrongVersion) FUZZ_CHECK(layout->KBVersion != expectedLayoutVersion);
  clearFolder();
  rmdir(folder.c_str());
  return 0;
}
