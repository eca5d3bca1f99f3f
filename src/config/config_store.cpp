#include "config/config_store.h"

#include <new>

#include "config/settings_defaults.h"
#include "config/text_ops.h"
#include "platform/files.h"

namespace {

using Entries = std::map<std::wstring, std::wstring, std::less<>>;

// "%uXXXX%" stands for one code unit; the token "%u%" alone for the empty value.
constexpr std::string_view emptyValueToken = "%u%";
constexpr size_t codeUnitEscapeLength = 7;

int hexValue(unsigned ch) {
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a' + 10);
  return -1;
}

// The code unit of a "%uXXXX%" escape starting at `at`, or -1 when there is none.
template <typename Text>
long codeUnitEscapeAt(const Text& text, size_t at) {
  if (text.size() - at < codeUnitEscapeLength || text[at] != '%' || text[at + 1] != 'u' || text[at + 6] != '%')
    return -1;
  long unit = 0;
  for (size_t k = 2; k < 6; ++k) {
    int digit = hexValue(static_cast<unsigned>(text[at + k]));
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Whether "u" and four hex digits follow the "%" at `at`.
bool startsCodeUnitDigits(std::wstring_view text, size_t at) {
  if (text.size() - at < 6 || text[at + 1] != L'u') return false;
  for (size_t k = 2; k < 6; ++k)
    if (hexValue(static_cast<unsigned>(text[at + k])) < 0) return false;
  return true;
}

void appendCodeUnitEscape(std::string& out, unsigned unit) {
  static const char hex[] = "0123456789ABCDEF";
  out += "%u";
  for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
  out += '%';
}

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
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    unsigned ch = static_cast<unsigned>(stored[i]);
    // A literal "%" that could read back as the start of an escape is escaped itself. The
    // closing "%" is not looked at: the next character's own escape can supply it, and
    // that "%" appears only in the written text.
    bool looksLikeEscape = ch == '%' && (startsCodeUnitDigits(stored, i) || stored == L"%u%");
    if (ch > 0xFF || isFileWhitespace(ch) || looksLikeEscape)
      appendCodeUnitEscape(out, ch & 0xFFFF);
    else
      out += static_cast<char>(ch);
  }
  return out;
}

std::wstring decodeSettingsValue(std::string_view token) {
  if (token == emptyValueToken) return std::wstring();
  std::wstring out;
  out.reserve(token.size());
  for (size_t i = 0; i < token.size();) {
    long unit = codeUnitEscapeAt(token, i);
    if (unit >= 0) {
      out += static_cast<wchar_t>(unit);
      i += codeUnitEscapeLength;
    } else {
      out += static_cast<wchar_t>(static_cast<unsigned char>(token[i]));
      ++i;
    }
  }
  return out;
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
    for (wchar_t ch : key) out += static_cast<char>(ch & 0xFF);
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
  std::wstring stored;
  {
    std::lock_guard<std::mutex> lock(store.guard);
    const std::wstring* value = find(store, key);
    if (!value) return std::wstring();
    stored = *value;
  }
  return unescapeSpaces(stored);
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
