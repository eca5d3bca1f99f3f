// Reading and writing optional settings by their rows.
#include "config/optional_settings.h"

#include "config/config_store.h"
#include "config/text_ops.h"

namespace {

int32_t clampToRow(const OptionalSetting& row, int32_t value) {
  if (value < row.minimum) return row.minimum;
  if (value > row.maximum) return row.maximum;
  return value;
}

}  // namespace

bool isPortNumberText(std::wstring_view text) {
  // Plain digits, no sign and no leading zero: what the dialog writes, and nothing that
  // reads as one port here and another elsewhere.
  if (text.empty() || text.size() > 5 || text[0] == L'0') return false;
  int32_t port = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return false;
    port = port * 10 + (c - L'0');
  }
  return port >= 1024 && port <= 65535;
}

bool isBrowserSourceToken(std::wstring_view text) {
  if (text.size() != 32) return false;
  for (wchar_t c : text)
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
  return true;
}

int32_t readOptionalInt(const ConfigStore& store, const OptionalSetting& row) {
  std::wstring text;
  if (!findString(store, row.key, text)) return row.defaultValue;
  int32_t value = 0;
  if (row.kind == OptionalKind::Switch)
    return parseInt32(text, value) && (value == 0 || value == 1) ? value : row.defaultValue;
  if (parseInt32(text, value)) return clampToRow(row, value);
  // A whole number past the 32-bit range is still far to one side of the range.
  if (isWholeNumber(text)) return text[0] == L'-' ? row.minimum : row.maximum;
  return row.defaultValue;
}

bool readOptionalBool(const ConfigStore& store, const OptionalSetting& row) { return readOptionalInt(store, row) == 1; }

std::wstring readOptionalText(const ConfigStore& store, const OptionalSetting& row) {
  std::wstring text;
  if (!findString(store, row.key, text) || (row.acceptsText && !row.acceptsText(text))) return row.defaultText;
  return text;
}

void writeOptionalInt(ConfigStore& store, const OptionalSetting& row, int32_t value) {
  setInt(store, row.key, clampToRow(row, value));
}

void writeOptionalBool(ConfigStore& store, const OptionalSetting& row, bool value) {
  writeOptionalInt(store, row, value ? 1 : 0);
}

bool writeOptionalText(ConfigStore& store, const OptionalSetting& row, std::wstring_view text) {
  if (row.acceptsText && !row.acceptsText(text)) return false;
  setString(store, row.key, text);
  return true;
}

// Written as stored, compared exactly: a value the menu never writes reads as the default.
bool isRendererName(std::wstring_view text) { return text == rendererDirect3D || text == rendererSoftware; }
