// The settings: key/value texts with built-in defaults, read from and written to one file.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

struct ConfigStore {
  std::wstring path;
  // Ordinal, case-sensitive order: the order in which the file is written.
  std::map<std::wstring, std::wstring, std::less<>> entries;
  // The render thread reads while the main thread writes. Every access to `entries` (each
  // accessor, the load and the save) holds this for the lookup and the copy only, so a
  // reader sees a whole old or a whole new value, and adding a key after start-up (an
  // optional setting set for the first time) is as safe as replacing a value: no reader
  // walks the map while a node goes in.
  mutable std::mutex guard;
  // The file was there but could not be read: saving would replace the user's settings
  // with the defaults, so the save is skipped.
  bool fileUnreadable = false;
  // Moves on every write, so those who keep plain copies of settings know when to read
  // them again without a look-up.
  std::atomic<uint32_t> changeCount{0};
};

uint32_t storeChangeCount(const ConfigStore& store);

// The settings file holds about 45 short lines; a file larger than this is not read.
constexpr size_t maxSettingsFileBytes = 1024 * 1024;

// Defaults first, then the pairs of the file at `path`. A file that cannot be read, is
// larger than maxSettingsFileBytes, or runs the process out of memory leaves the defaults
// and marks the file unreadable, so that the save does not replace it.
void loadConfigStore(ConfigStore& store, std::wstring path);
// Writes every entry to the file, replacing it only once the new text is complete.
bool saveConfigStore(const ConfigStore& store);

bool contains(const ConfigStore& store, std::wstring_view key);
int32_t getInt(const ConfigStore& store, std::wstring_view key);   // missing: -1, malformed: 0
bool getBool(const ConfigStore& store, std::wstring_view key);     // getInt == 1
std::wstring getString(const ConfigStore& store, std::wstring_view key);
// getString for a key the store holds; false, leaving `text` as it was, for a missing key.
bool findString(const ConfigStore& store, std::wstring_view key, std::wstring& text);
void setInt(ConfigStore& store, std::wstring_view key, int32_t value);
void setBool(ConfigStore& store, std::wstring_view key, bool value);
void setString(ConfigStore& store, std::wstring_view key, std::wstring_view text);

// The settings file's bytes for a set of entries, and the entries read from such bytes
// (applied over what `entries` already holds).
std::string formatSettingsFile(const std::map<std::wstring, std::wstring, std::less<>>& entries);
void readSettingsPairs(std::string_view bytes, std::map<std::wstring, std::wstring, std::less<>>& entries);

// The file holds one byte per character and splits on whitespace; these keep values that
// do not fit that (characters above U+00FF, tabs and line breaks, the empty value) whole
// through a save and a load, as the escaped file text of text_encoding.h with "%u%"
// for the empty value. A value that needs none of this is written as it is.
std::string encodeSettingsValue(std::wstring_view stored);
std::wstring decodeSettingsValue(std::string_view token);
