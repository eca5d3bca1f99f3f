// Starts and stops the browser source's server for the running program.
#include "app/browser_source_win32.h"

#include <chrono>
#include <string>
#include <thread>

#include "config/config_store.h"
#include "config/setting_keys.h"
#include "platform/files.h"
#include "stream/page_files.h"
#include "stream/stream_protocol.h"
#include "stream/stream_server.h"
#include "stream/stream_settings.h"

namespace {

// A layout file is far smaller than this; the hello never grows past it.
constexpr size_t layoutBytesLimit = 4 * 1024 * 1024;

std::string layoutFileBytes(const AppContext& context) {
  std::string bytes;
  const std::wstring path = context.exeDirectory + getString(*context.store, settingKeyboardFile);
  if (readFileUpTo(path, layoutBytesLimit, bytes) != FileReadResult::Read) bytes.clear();
  return bytes;
}

}  // namespace

bool startBrowserSource(AppContext& context) {
  const StreamChoice choice = readStreamChoice(*context.store);
  if (!choice.on) return true;
  const std::string token = ensureStreamToken(*context.store, systemRandomFill);
  if (token.empty()) return true;  // no generator: no address anyone could guess either

  StreamServerSettings settings;
  settings.port = choice.port;
  settings.network = choice.network;
  settings.token = token;
  for (size_t i = 0; i < streamPageFileCount; ++i) {
    const EmbeddedPageFile& file = streamPageFiles[i];
    settings.files.push_back(
        StreamFile{file.name, file.contentType, std::string_view(reinterpret_cast<const char*>(file.bytes), file.size)});
  }
  context.stream = startStreamServer(settings);
  if (!context.stream) return true;
  setStreamHello(context.stream, encodeStreamHello(layoutFileBytes(context), streamDisplaySettings(*context.store)));

  // The bind takes a moment, or up to the retries when the port is still held by the
  // Keyvista that just ended; a port another program holds is said once, now.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timings.bindRetryFor + 1000);
  while (streamServerState(context.stream) == StreamServerState::Starting && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (streamServerState(context.stream) == StreamServerState::Failed)
    MessageBoxW(context.mainWindow, streamFailureText(choice.port).c_str(), L"Keyvista", MB_OK | MB_ICONWARNING);
  return true;
}

void stopBrowserSource(AppContext& context) {
  stopStreamServer(context.stream);
  context.stream = nullptr;
}
