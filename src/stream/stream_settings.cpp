// Reading the browser source's settings, and making its token.
#include "stream/stream_settings.h"

#include "config/optional_settings.h"
#include "platform/text_encoding.h"

StreamChoice readStreamChoice(const ConfigStore& store) {
  StreamChoice choice;
  choice.on = readOptionalBool(store, browserSourceSetting);
  choice.network = readOptionalBool(store, browserSourceNetworkSetting);
  // The row accepts only 1024 to 65535 written plainly, so this cannot overflow.
  choice.port = static_cast<uint16_t>(std::stoi(readOptionalText(store, browserSourcePortSetting)));
  return choice;
}

std::string replaceStreamToken(ConfigStore& store, RandomFill fill) {
  std::string token = newStreamToken(fill);
  if (token.empty()) return token;
  writeOptionalText(store, browserSourceTokenSetting, std::wstring(token.begin(), token.end()));
  return token;
}

std::string ensureStreamToken(ConfigStore& store, RandomFill fill) {
  const std::wstring stored = readOptionalText(store, browserSourceTokenSetting);
  if (!stored.empty()) return wideToUtf8(stored);
  return replaceStreamToken(store, fill);
}

std::wstring streamFailureText(uint16_t port) {
  return L"The browser source could not start: port " + std::to_wstring(port) +
         L" is in use by another program. Choose another port under Browser source\u2026 in the right-click menu.";
}
