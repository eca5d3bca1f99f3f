// The settings store: defaults, the file's pairs over them, typed access under the lock,
// and the file's escaped one-byte text both ways.
#include "config/config_store.h"

#include <new>

#include "config/settings_defaults.h"
#include "config/text_ops.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

namespace {

using Entries = std::map<std::wstring, std::wstring, std::less<>>;

// The token "%u%" alone stands for the empty value; every other token is escaped file text.
constexpr std::string_view emptyValueToken = "%u%";

void insertDefaults(Entries& entries) {
  for (size_t i = 0; i < settingDefaultCount; ++i) entries[settingDefaults[i].key] = settingDefaults[i].value;
}

const std::wstring* find(const ConfigStore& store, std::wstring_view key) {
  auto it = store.entries.find(key);
  return it == store.entries.end() ? nullptr : &it->second;
}

}  // namespace

std::string encodeSettingsValue(std::wstring_view stored) {
  if (stored.empty()) return std::string(emptyValueToken);
  // The one text that would read back as the empty value: its "%" is written as an escape.
  if (stored == L"%u%")
    return unitEscape(u'%') + std::string(emptyValueToken.substr(1));
  return toEscapedFileText(stored);
}

std::wstring decodeSettingsValue(std::string_view token) {
  if (token == emptyValueToken) return std::wstring();
  return fromEscapedFileText(token);
}

void readSettingsPairs(std::string_view bytes, Entries& entries) {
  size_t pos = 0;
  std::string_view key, value;
  // A lone key at the end has no value and is dropped.
  while (nextFileToken(bytes, pos, key) && nextFileToken(bytes, pos, value)) entries[widenLatin1(key)] = decodeSettingsValue(value);
}

std::string formatSettingsFile(const Entries& entries) {
  std::string out;
  for (const auto& [key, value] : entries) {
    out += narrowLatin1(key);
    out += ' ';
    out += encodeSettingsValue(value);
    out += "\r\n";
  }
  return out;
}

void loadConfigStore(ConfigStore& store, std::wstring path) {
  std::lock_guard<std::mutex> lock(store.guard);
  store.path = std::move(path);
  store.changeCount.fetch_add(1, std::memory_order_release);
  store.entries.clear();
  store.fileUnreadable = false;
  insertDefaults(store.entries);
  try {
    std::string bytes;
    FileReadResult result = readFileUpTo(store.path, maxSettingsFileBytes + 1, bytes);
    // A file this large is no settings file of ours; it is left as it is, like one that
    // cannot be read, rather than replaced by the defaults at the next save.
    if (result == FileReadResult::Read && bytes.size() > maxSettingsFileBytes) result = FileReadResult::Unreadable;
    if (result == FileReadResult::Unreadable) store.fileUnreadable = true;
    if (result != FileReadResult::Read) return;
    readSettingsPairs(bytes, store.entries);
  } catch (const std::bad_alloc&) {
    store.entries.clear();
    insertDefaults(store.entries);
    store.fileUnreadable = true;
  }
}

bool saveConfigStore(const ConfigStore& store) {
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(store.guard);
    if (store.fileUnreadable) return false;
    bytes = formatSettingsFile(store.entries);
  }
  return replaceFileContents(store.path, bytes);
}

bool contains(const ConfigStore& store, std::wstring_view key) {
  std::lock_guard<std::mutex> lock(store.guard);
  return find(store, key) != nullptr;
}

int32_t getInt(const ConfigStore& store, std::wstring_view key) {
  std::lock_guard<std::mutex> lock(store.guard);
  const std::wstring* value = find(store, key);
  return value ? parseIntOrZero(*value) : -1;
}

bool getBool(const ConfigStore& store, std::wstring_view key) { return getInt(store, key) == 1; }

std::wstring getString(const ConfigStore& store, std::wstring_view key) {
  std::wstring text;
  findString(store, key, text);
  return text;
}

bool findString(const ConfigStore& store, std::wstring_view key, std::wstring& text) {
  std::wstring stored;
  {
    std::lock_guard<std::mutex> lock(store.guard);
    const std::wstring* value = find(store, key);
    if (!value) return false;
    stored = *value;
  }
  text = unescapeSpaces(stored);
  return true;
}

void setInt(ConfigStore& store, std::wstring_view key, int32_t value) { setString(store, key, formatInt(value)); }

void setBool(ConfigStore& store, std::wstring_view key, bool value) { setString(store, key, value ? L"1" : L"0"); }

void setString(ConfigStore& store, std::wstring_view key, std::wstring_view text) {
  std::wstring stored = escapeSpaces(text);
  std::lock_guard<std::mutex> lock(store.guard);
  auto it = store.entries.find(key);
  if (it == store.entries.end())
    store.entries.emplace(std::wstring(key), std::move(stored));
  else
    it->second = std::move(stored);
  store.changeCount.fetch_add(1, std::memory_order_release);
}

uint32_t storeChangeCount(const ConfigStore& store) { return store.changeCount.load(std::memory_order_acquire); }
