// The browser source's request checks.
#include "stream/request_checks.h"

#include "stream/stream_token.h"

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// `host` is NAME:PORT with exactly this port, written without leading zeros.
bool splitHostPort(std::string_view host, uint16_t port, std::string_view& name) {
  const size_t colon = host.rfind(':');
  if (colon == std::string_view::npos) return false;
  if (host.substr(colon + 1) != std::to_string(port)) return false;
  name = host.substr(0, colon);
  return true;
}

}  // namespace

std::string streamPathPrefix(std::string_view token) {
  std::string prefix = "/k/";
  prefix += token;
  prefix += '/';
  return prefix;
}

bool isOwnHost(std::string_view host, const StreamAccess& access) {
  std::string_view name;
  if (!splitHostPort(host, access.port, name)) return false;
  return name == "127.0.0.1" || equalsIgnoringAsciiCase(name, "localhost") ||
         (!access.localAddress.empty() && name == access.localAddress);
}

StreamDecision checkStreamRequest(const StreamRequestView& request, const StreamAccess& access) {
  const StreamDecision refused;
  // The token is compared first and always, so a wrong Host answers no faster than a
  // wrong token does.
  std::string_view target = request.target;
  const std::string_view head = "/k/";
  const bool prefixed = target.substr(0, head.size()) == head;
  const std::string_view given = prefixed ? target.substr(head.size(), streamTokenLength) : std::string_view();
  const bool tokenMatches = sameStreamToken(given, access.token);
  const size_t slash = head.size() + streamTokenLength;
  if (!prefixed || !tokenMatches || target.size() <= slash || target[slash] != '/') return refused;
  if (request.method != "GET" || !request.hasHost || !isOwnHost(request.host, access)) return refused;

  std::string_view rest = target.substr(slash + 1);
  const size_t query = rest.find('?');
  if (query != std::string_view::npos) rest = rest.substr(0, query);

  if (rest == "stream") {
    // A page of another site may open a WebSocket to this machine: only the pages this
    // server served, whose origin is the address they were loaded from, may read the stream.
    if (!request.upgrade || !request.hasOrigin) return refused;
    std::string own = "http://";
    own += request.host;
    if (request.origin != own) return refused;
    return StreamDecision{StreamAnswer::Stream, {}};
  }
  if (request.upgrade) return refused;
  // File names are looked up in the embedded table, never on disk; these characters never
  // appear in one.
  for (char c : rest)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')) return refused;
  return StreamDecision{StreamAnswer::File, rest};
}
