// What the browser source answers a request with: every request is refused with the same
// 404 until its address, token, Host and (for the stream) Origin have passed. Plain
// functions on the request's text, so the native tests and the fuzz target reach every rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The parts of a parsed request the checks look at.
struct StreamRequestView {
  std::string_view method;  // as sent: only "GET" is served
  std::string_view target;  // the request target, query included
  bool hasHost = false;
  std::string_view host;  // the Host header
  bool hasOrigin = false;
  std::string_view origin;  // the Origin header
  bool upgrade = false;     // a WebSocket upgrade request
};

// What the request is checked against.
struct StreamAccess {
  std::string_view token;  // the current token (32 lowercase hex digits)
  uint16_t port = 0;       // the port the server listens on
  // The IPv4 address the peer connected to, dotted ("192.168.1.20"); with network access
  // off it is always 127.0.0.1. A Host naming it is one of the machine's own addresses.
  std::string_view localAddress;
};

enum class StreamAnswer {
  NotFound,  // the one refusal, the same bytes for every reason
  File,      // a file under the secret path: `file` names it, empty for the page itself
  Stream,    // the WebSocket upgrade of the stream
};

struct StreamDecision {
  StreamAnswer answer = StreamAnswer::NotFound;
  std::string_view file;  // points into the request's target
};

// The secret path's prefix for `token`: "/k/TOKEN/".
std::string streamPathPrefix(std::string_view token);

// Whether `host` (a Host header) names this server: 127.0.0.1:PORT, localhost:PORT (any
// case) or LOCALADDRESS:PORT. Any other name is refused, which stops DNS rebinding: a
// foreign site's name that resolves to this machine still arrives with its own name.
bool isOwnHost(std::string_view host, const StreamAccess& access);

StreamDecision checkStreamRequest(const StreamRequestView& request, const StreamAccess& access);
