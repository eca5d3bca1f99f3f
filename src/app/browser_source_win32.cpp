// Starts and stops the browser source's server for the running program, and carries out
// what its dialog asks for at once: on, off, network, port, a new address.
#include "app/browser_source_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "config/config_store.h"
#include "config/optional_settings.h"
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

// Starts the server the settings ask for, if any; a port it cannot have is said once.
void serve(AppContext& context) {
  const StreamChoice choice = readStreamChoice(*context.store);
  if (!choice.on) return;
  const std::string token = ensureStreamToken(*context.store, systemRandomFill);
  if (token.empty()) return;  // no generator: no address that anyone could guess either

  StreamServerSettings settings;
  settings.port = choice.port;
  settings.network = choice.network;
  settings.token = token;
  for (size_t i = 0; i < streamPageFileCount; ++i) {
    const EmbeddedPageFile& file = streamPageFiles[i];
    settings.files.push_back(
        StreamFile{file.name, file.contentType, std::string_view(reinterpret_cast<const char*>(file.bytes), file.size)});
  }
  StreamServer* server = startStreamServer(settings);
  if (!server) return;
  setStreamHello(server, encodeStreamHello(layoutFileBytes(context), streamDisplaySettings(*context.store)));

  // The bind takes a moment, or up to the retries when the port is still held by the
  // Keyvista that just ended; a port another program holds is said now.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timings.bindRetryFor + 1000);
  while (streamServerState(server) == StreamServerState::Starting && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (streamServerState(server) == StreamServerState::Failed)
    MessageBoxW(context.mainWindow, streamFailureText(choice.port).c_str(), L"Keyvista", MB_OK | MB_ICONWARNING);
  {
    std::lock_guard<std::mutex> hold(context.streamSlot.lock);
    context.streamSlot.server = server;
  }
}

void stopServing(AppContext& context) {
  StreamServer* server = nullptr;
  {
    // Once this is held the render thread is not inside the server, and never enters it again.
    std::lock_guard<std::mutex> hold(context.streamSlot.lock);
    server = context.streamSlot.server;
    context.streamSlot.server = nullptr;
  }
  stopStreamServer(server);
}

// The IPv4 addresses of this machine other than the loopback, as other computers reach it.
std::vector<std::string> networkAddresses() {
  std::vector<std::string> found;
  char name[256] = {};
  if (gethostname(name, sizeof name) != 0) return found;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0) return found;
  for (addrinfo* a = list; a; a = a->ai_next) {
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&ipv4->sin_addr);
    if (b[0] == 127) continue;
    const std::string text = std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                             std::to_string(b[3]);
    if (std::find(found.begin(), found.end(), text) == found.end()) found.push_back(text);
  }
  freeaddrinfo(list);
  return found;
}

void applyChoice(void* target) {
  AppContext& context = *static_cast<AppContext*>(target);
  stopServing(context);
  serve(context);
}

void newAddress(void* target) {
  AppContext& context = *static_cast<AppContext*>(target);
  const std::string token = replaceStreamToken(*context.store, systemRandomFill);
  if (token.empty()) return;
  std::lock_guard<std::mutex> hold(context.streamSlot.lock);
  setStreamToken(context.streamSlot.server, token);
}

std::vector<std::wstring> addresses(void* target) {
  AppContext& context = *static_cast<AppContext*>(target);
  std::vector<std::wstring> list;
  uint16_t port = 0;
  {
    std::lock_guard<std::mutex> hold(context.streamSlot.lock);
    if (streamServerState(context.streamSlot.server) != StreamServerState::Listening) return list;
    port = streamServerPort(context.streamSlot.server);
  }
  const StreamChoice choice = readStreamChoice(*context.store);
  const std::wstring token = readOptionalText(*context.store, browserSourceTokenSetting);
  std::vector<std::string> hosts{"127.0.0.1"};
  if (choice.network)
    for (const std::string& address : networkAddresses()) hosts.push_back(address);
  for (const std::string& host : hosts)
    list.push_back(L"http://" + std::wstring(host.begin(), host.end()) + L":" + std::to_wstring(port) + L"/k/" + token +
                   L"/");
  return list;
}

}  // namespace

bool takeStreamFrame(void* slot, const FrameState& frame, const LayoutDrawing&, bool) {
  StreamSlot& s = *static_cast<StreamSlot*>(slot);
  // Never waits: while the dialog swaps the server, this one frame is not streamed.
  if (!s.lock.try_lock()) return true;
  offerStreamFrame(s.server, frame);
  s.lock.unlock();
  return true;
}

bool startBrowserSource(AppContext& context) {
  context.window.browserSource.target = &context;
  context.window.browserSource.apply = applyChoice;
  context.window.browserSource.newAddress = newAddress;
  context.window.browserSource.addresses = addresses;
  serve(context);
  return true;
}

void stopBrowserSource(AppContext& context) {
  context.window.browserSource = BrowserSourceControl{};
  stopServing(context);
}
