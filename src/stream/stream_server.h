// The browser source's server: HTTP for the page and its files, a WebSocket for the stream,
// on a thread of its own. Every request is refused with the same 404 until it passes the
// checks of request_checks.h; the render thread hands frames over without ever waiting.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/frame.h"
#include "stream/request_checks.h"

// A file served under the secret path; the page itself has the empty name.
struct StreamFile {
  std::string name;
  std::string contentType;
  std::string_view bytes;  // embedded in the program; must outlive the server
};

// The server's limits and patience, in milliseconds. The tests shorten them.
struct StreamTimings {
  int32_t headerDeadline = 5000;  // a request's headers arrive in full within this, or the socket closes
  int32_t pingEvery = 10000;      // a page is pinged this often
  int32_t silentAfter = 30000;    // a page heard from neither pong nor message for this long is dropped
  int32_t closeGrace = 100;       // at a stop, what the pages' close frames get before their sockets close
  int32_t bindRetryFor = 2000;    // a port in use is tried again for this long (Keyvista's own restart)
};

constexpr uint16_t defaultStreamPort = 47474;
constexpr size_t streamPageLimit = 16;          // the 17th page gets 503
constexpr size_t streamHeaderLimit = 8 * 1024;  // larger request headers get 431
constexpr size_t streamClientMessageLimit = 1024;

struct StreamServerSettings {
  uint16_t port = defaultStreamPort;  // 0: any free port (the tests)
  bool network = false;               // also on the machine's IPv4 addresses, not just 127.0.0.1
  std::string token;
  std::vector<StreamFile> files;
  StreamTimings timings;
  // Called once, on the server's thread, when it cannot listen: `portInUse` when another
  // program holds the port after the retries.
  void (*failed)(void* context, uint16_t port, bool portInUse) = nullptr;
  void* context = nullptr;
};

enum class StreamServerState { Starting, Listening, Failed, Stopped };

struct StreamServer;

// Starts the thread, which binds and listens; never fails itself (null only when the
// thread could not start). A port in use is reported through `failed`.
StreamServer* startStreamServer(StreamServerSettings settings);
// Closes every page with a close frame and stops within closeGrace plus a little. Null is fine.
void stopStreamServer(StreamServer* server);

StreamServerState streamServerState(const StreamServer* server);
uint16_t streamServerPort(const StreamServer* server);  // the port bound, once listening

// The render thread's side: copies the frame and wakes the server's thread. Never waits
// for a socket; a page that reads slowly gets the latest frame, not a queue.
void offerStreamFrame(StreamServer* server, const FrameState& state);
// A new hello (the layout or the display settings changed): sent to every page, and first
// to each new one.
void setStreamHello(StreamServer* server, std::string hello);
// "New address": the old token stops working and every page is closed.
void setStreamToken(StreamServer* server, std::string token);
// Whether the listening socket holds its port exclusively (SO_EXCLUSIVEADDRUSE, read back
// from the socket once it listens; Windows only, where no other program may then bind it).
bool streamServerBindsExclusively(const StreamServer* server);
// Pages connected now (read across threads: for tests and the dialog).
size_t streamPageCount(const StreamServer* server);

// The server's answer to the bytes of one request, as the live server would give it: its
// own parser with its own limits, then the checks. For the fuzz target and the tests.
enum class StreamReply { Incomplete, HeaderTooLarge, BadRequest, NotFound, File, Stream };
StreamReply replyToRequestBytes(std::string_view bytes, const StreamAccess& access,
                                const std::vector<StreamFile>& files, std::string* response = nullptr);
