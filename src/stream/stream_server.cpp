// The browser source's HTTP and WebSocket server on Boost.Beast and Boost.Asio. This is the
// one file that includes Beast: it is slow to compile, so nothing else does.
#ifdef _WIN32
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601  // Windows 7; MinGW's default would let Asio use Windows 10 calls
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#endif
// Source locations in error codes would carry the build machine's paths into the exe.
#ifndef BOOST_DISABLE_CURRENT_LOCATION
#define BOOST_DISABLE_CURRENT_LOCATION
#endif

#include "stream/stream_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "stream/latest_frame.h"
#include "stream/stream_protocol.h"

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Message = std::shared_ptr<const std::string>;

namespace {

std::string_view view(beast::string_view text) { return std::string_view(text.data(), text.size()); }

// Every response closes its connection, so a response's bytes depend on nothing the
// request said: the 404 is the same for every reason a request is refused.
std::string serializedResponse(http::status status, std::string_view contentType, std::string_view body) {
  http::response<http::string_body> response{status, 11};
  if (!contentType.empty()) response.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
  response.set(http::field::cache_control, "no-store");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Content-Type-Options", "nosniff");
  response.set(http::field::connection, "close");
  response.body().assign(body.data(), body.size());
  response.prepare_payload();
  // Through Beast's serializer into a string (iostreams would bring their locales along).
  http::response_serializer<http::string_body> serializer{response};
  std::string out;
  beast::error_code ec;
  while (!ec && !serializer.is_done())
    serializer.next(ec, [&](beast::error_code& step, const auto& buffers) {
      step = {};
      size_t taken = 0;
      for (const auto buffer : beast::buffers_range_ref(buffers)) {
        out.append(static_cast<const char*>(buffer.data()), buffer.size());
        taken += buffer.size();
      }
      serializer.consume(taken);
    });
  return out;
}

struct Responses {
  Message notFound, headerTooLarge, badRequest, busy;
  std::vector<std::pair<std::string, Message>> files;  // by name
};

Responses makeResponses(const std::vector<StreamFile>& files) {
  Responses r;
  r.notFound = std::make_shared<const std::string>(serializedResponse(http::status::not_found, {}, {}));
  r.headerTooLarge =
      std::make_shared<const std::string>(serializedResponse(http::status::request_header_fields_too_large, {}, {}));
  r.badRequest = std::make_shared<const std::string>(serializedResponse(http::status::bad_request, {}, {}));
  r.busy = std::make_shared<const std::string>(serializedResponse(http::status::service_unavailable, {}, {}));
  for (const StreamFile& file : files)
    r.files.emplace_back(file.name,
                         std::make_shared<const std::string>(serializedResponse(http::status::ok, file.contentType, file.bytes)));
  return r;
}

const Message* fileResponse(const Responses& responses, std::string_view name) {
  for (const auto& file : responses.files)
    if (file.first == name) return &file.second;
  return nullptr;
}

using RequestParser = http::request_parser<http::empty_body>;

void limitParser(RequestParser& parser) {
  parser.header_limit(static_cast<std::uint32_t>(streamHeaderLimit));
  // A GET has no body: one that announces a body is refused with the 404 once its headers
  // are read, before any of the body is.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

StreamDecision decide(const http::request<http::empty_body>& request, const StreamAccess& access) {
  StreamRequestView seen;
  seen.method = view(request.method_string());
  seen.target = view(request.target());
  const auto host = request.find(http::field::host);
  seen.hasHost = host != request.end();
  if (seen.hasHost) seen.host = view(host->value());
  const auto origin = request.find(http::field::origin);
  seen.hasOrigin = origin != request.end();
  if (seen.hasOrigin) seen.origin = view(origin->value());
  seen.upgrade = websocket::is_upgrade(request);
  // A repeated Host or Origin is refused: which of them counts would be a guess.
  if (request.count(http::field::host) > 1 || request.count(http::field::origin) > 1) return StreamDecision{};
  return checkStreamRequest(seen, access);
}

}  // namespace

struct Page;
struct Visitor;

struct StreamServer {
  // Everything the handlers touch is declared before the loop, so it outlives the handlers
  // that the loop's destruction destroys.
  StreamServerSettings settings;
  Responses responses;
  std::string token;  // the server's thread's copy
  Clock::time_point bindDeadline;

  std::atomic<StreamServerState> state{StreamServerState::Starting};
  std::atomic<uint16_t> port{0};
  std::atomic<size_t> pageCount{0};
  std::atomic<bool> exclusive{false};  // SO_EXCLUSIVEADDRUSE as read back from the socket
  bool stopping = false;

  LatestFrame latest;
  std::atomic<bool> wakePending{false};
  Message hello = std::make_shared<const std::string>();
  Message lastFrame;  // the newest frame message, for pages that join

  std::vector<std::weak_ptr<Page>> pages;
  std::vector<std::weak_ptr<Visitor>> visitors;

  net::io_context io{1};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
  net::steady_timer retryTimer{io};
  net::steady_timer graceTimer{io};
  std::thread thread;
};

namespace {

template <typename T>
void prune(std::vector<std::weak_ptr<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& p) { return p.expired(); }),
             list.end());
}

}  // namespace

// A connected page: a hello, then frames; pinged, and dropped when silent.
struct Page : std::enable_shared_from_this<Page> {
  StreamServer& server;
  websocket::stream<beast::tcp_stream> ws;
  http::request<http::empty_body> request;
  beast::flat_buffer incoming;
  net::steady_timer timer;
  Message pendingHello, pendingFrame, lastSent;
  bool writing = false, open = false, closing = false, pinging = false;
  size_t messageBytes = 0;  // of the client's message being read
  Clock::time_point lastHeard = Clock::now();
  Clock::time_point closeBy{};

  Page(StreamServer& s, beast::tcp_stream&& stream, http::request<http::empty_body>&& req)
      : server(s), ws(std::move(stream)), request(std::move(req)), timer(s.io) {}

  void start() {
    beast::get_lowest_layer(ws).expires_never();  // the stream's own timer takes over
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = std::chrono::milliseconds(server.settings.timings.headerDeadline);
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws.set_option(timeouts);
    ws.read_message_max(0);  // limited by readNext instead
    ws.auto_fragment(false);
    ws.text(true);
    ws.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
      response.set(http::field::cache_control, "no-store");
      response.set("Referrer-Policy", "no-referrer");
    }));
    ws.control_callback([this](websocket::frame_type, beast::string_view) { lastHeard = Clock::now(); });
    auto self = shared_from_this();
    ws.async_accept(request, [self](beast::error_code ec) { self->accepted(ec); });
  }

  void accepted(beast::error_code ec) {
    if (ec || server.stopping) return drop();
    open = true;
    lastHeard = Clock::now();
    pendingHello = server.hello;
    pendingFrame = server.lastFrame;
    sendNext();
    readNext();
    tick();
  }

  // The page never needs to send anything: messages are read in small pieces and dropped,
  // and one over the limit closes the page. (Beast's own limit would fail the read only
  // once the peer finished closing, which a hostile peer never does.)
  void readNext() {
    auto self = shared_from_this();
    ws.async_read_some(incoming, 512, [self](beast::error_code ec, size_t bytes) {
      if (ec) return self->drop();
      self->lastHeard = Clock::now();
      self->incoming.consume(self->incoming.size());
      self->messageBytes += bytes;
      if (self->messageBytes > streamClientMessageLimit) return self->close(websocket::close_code::too_big);
      if (self->ws.is_message_done()) self->messageBytes = 0;
      self->readNext();
    });
  }

  void tick() {
    timer.expires_after(std::chrono::milliseconds(server.settings.timings.pingEvery));
    auto self = shared_from_this();
    timer.async_wait([self](beast::error_code ec) {
      if (ec || !self->open) return;
      if (Clock::now() - self->lastHeard >= std::chrono::milliseconds(self->server.settings.timings.silentAfter))
        return self->drop();
      if (!self->pinging && !self->closing) {
        self->pinging = true;
        self->ws.async_ping({}, [self](beast::error_code pingError) {
          self->pinging = false;
          if (pingError) self->drop();
        });
      }
      self->tick();
    });
  }

  void deliver(const Message& frame) {
    pendingFrame = frame;
    sendNext();
  }

  void deliverHello(const Message& message) {
    pendingHello = message;
    sendNext();
  }

  void sendNext() {
    if (!open || writing || closing) return;
    Message next;
    if (pendingHello) {
      next = std::move(pendingHello);
      pendingHello.reset();
      lastSent.reset();  // after a hello the page draws the next frame afresh
    } else if (pendingFrame) {
      next = std::move(pendingFrame);
      pendingFrame.reset();
      if (lastSent && *lastSent == *next) return;
    } else {
      return;
    }
    if (next->empty()) return sendNext();
    writing = true;
    auto self = shared_from_this();
    ws.async_write(net::buffer(*next), [self, next](beast::error_code ec, size_t) {
      self->writing = false;
      if (ec) return self->drop();
      if (next->compare(0, 15, "{\"type\":\"frame\"") == 0) self->lastSent = next;
      self->sendNext();
    });
  }

  // With a close frame; a page that does not answer it within the grace loses its socket.
  void close(websocket::close_code code = websocket::close_code::going_away) {
    if (closing) return;
    closing = true;
    if (!open) return drop();
    auto self = shared_from_this();
    ws.async_close(code, [self](beast::error_code) { self->drop(); });
    timer.expires_after(std::chrono::milliseconds(std::max(server.settings.timings.closeGrace, 1)));
    timer.async_wait([self](beast::error_code ec) {
      if (!ec) self->drop();
    });
  }

  void drop() {
    open = false;
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
    timer.cancel();
  }

  ~Page() { server.pageCount.fetch_sub(1, std::memory_order_relaxed); }
};

// A connection that has not passed the checks yet: one request, one answer.
struct Visitor : std::enable_shared_from_this<Visitor> {
  StreamServer& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer{streamHeaderLimit * 2};
  std::optional<RequestParser> parser;
  char discard[512];

  Visitor(StreamServer& s, tcp::socket&& socket) : server(s), stream(std::move(socket)) {}

  void start() {
    parser.emplace();
    limitParser(*parser);
    stream.expires_after(std::chrono::milliseconds(server.settings.timings.headerDeadline));
    auto self = shared_from_this();
    http::async_read_header(stream, buffer, *parser, [self](beast::error_code ec, size_t) { self->read(ec); });
  }

  void read(beast::error_code ec) {
    if (server.stopping) return closeNow();
    if (ec == http::error::header_limit) return answer(server.responses.headerTooLarge);
    if (ec) return closeNow();  // the deadline (slowloris), a reset or bytes that are no HTTP
    beast::error_code addressError;
    const tcp::endpoint local = stream.socket().local_endpoint(addressError);
    if (addressError) return closeNow();
    const std::string localAddress = local.address().to_string();
    StreamAccess access{server.token, server.port.load(std::memory_order_relaxed), localAddress};
    const http::request<http::empty_body>& request = parser->get();
    // A GET that announces a body is refused before the body is read.
    if ((parser->content_length() && *parser->content_length() > 0) || parser->chunked())
      return answer(server.responses.notFound);
    const StreamDecision decision = decide(request, access);
    switch (decision.answer) {
      case StreamAnswer::NotFound:
        return answer(server.responses.notFound);
      case StreamAnswer::File: {
        const Message* file = fileResponse(server.responses, decision.file);
        return answer(file ? *file : server.responses.notFound);
      }
      case StreamAnswer::Stream: {
        prune(server.pages);
        if (server.pages.size() >= streamPageLimit) return answer(server.responses.busy);
        server.pageCount.fetch_add(1, std::memory_order_relaxed);
        auto page = std::make_shared<Page>(server, std::move(stream), parser->release());
        server.pages.push_back(page);
        page->start();
        return;
      }
    }
  }

  void answer(const Message& response) {
    auto self = shared_from_this();
    stream.expires_after(std::chrono::milliseconds(server.settings.timings.headerDeadline));
    net::async_write(stream, net::buffer(*response), [self, response](beast::error_code ec, size_t) {
      if (ec) return self->closeNow();
      // Half-close, then drain what the client still sends for a moment: closing a socket
      // with unread bytes resets it, and the client could lose the answer.
      beast::error_code ignored;
      self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->drain();
    });
  }

  void drain() {
    auto self = shared_from_this();
    stream.async_read_some(net::buffer(discard), [self](beast::error_code ec, size_t) {
      if (ec || self->server.stopping) return self->closeNow();
      self->drain();
    });
  }

  void closeNow() {
    beast::error_code ignored;
    stream.socket().close(ignored);
  }
};

namespace {

void acceptNext(StreamServer& server) {
  server.acceptor.async_accept([&server](beast::error_code ec, tcp::socket socket) {
    if (server.stopping || ec == net::error::operation_aborted) return;
    if (ec) {
      // Out of sockets for a moment: try again shortly rather than spin.
      server.retryTimer.expires_after(std::chrono::milliseconds(50));
      server.retryTimer.async_wait([&server](beast::error_code waitError) {
        if (!waitError) acceptNext(server);
      });
      return;
    }
    prune(server.visitors);
    auto visitor = std::make_shared<Visitor>(server, std::move(socket));
    server.visitors.push_back(visitor);
    visitor->start();
    acceptNext(server);
  });
}

bool tryListen(StreamServer& server, beast::error_code& ec) {
  const tcp::endpoint endpoint(server.settings.network ? net::ip::address_v4::any() : net::ip::address_v4::loopback(),
                               server.settings.port);
  server.acceptor.open(endpoint.protocol(), ec);
  if (ec) return false;
#ifdef _WIN32
  // Asio's usual SO_REUSEADDR would let another program bind the same port on Windows and
  // take the connections; exclusive use forbids it.
  using ExclusiveAddressUse = net::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  server.acceptor.set_option(ExclusiveAddressUse(true), ec);
#else
  // Here SO_REUSEADDR only allows a bind past connections still closing, never a second listener.
  server.acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
  if (!ec) server.acceptor.bind(endpoint, ec);
  if (!ec) server.acceptor.listen(net::socket_base::max_listen_connections, ec);
#ifdef _WIN32
  if (!ec) {
    ExclusiveAddressUse set;
    beast::error_code readError;
    server.acceptor.get_option(set, readError);
    server.exclusive.store(!readError && set.value());
  }
#endif
  if (ec) {
    beast::error_code ignored;
    server.acceptor.close(ignored);
    return false;
  }
  return true;
}

void listenOrRetry(StreamServer& server) {
  if (server.stopping) return;
  beast::error_code ec;
  if (tryListen(server, ec)) {
    server.port.store(server.acceptor.local_endpoint().port(), std::memory_order_relaxed);
    server.state.store(StreamServerState::Listening);
    acceptNext(server);
    return;
  }
  const bool inUse = ec == net::error::address_in_use || ec == net::error::access_denied;
  if (inUse && Clock::now() < server.bindDeadline) {
    server.retryTimer.expires_after(std::chrono::milliseconds(100));
    server.retryTimer.async_wait([&server](beast::error_code waitError) {
      if (!waitError) listenOrRetry(server);
    });
    return;
  }
  server.state.store(StreamServerState::Failed);
  if (server.settings.failed) server.settings.failed(server.settings.context, server.settings.port, inUse);
}

void distributeLatest(StreamServer& server) {
  server.wakePending.store(false, std::memory_order_release);
  const FrameState* frame = takeLatestFrame(server.latest);
  if (!frame || server.stopping) return;
  Message message = std::make_shared<const std::string>(encodeStreamFrame(*frame));
  if (server.lastFrame && *server.lastFrame == *message) return;
  server.lastFrame = message;
  prune(server.pages);
  for (const auto& weak : server.pages)
    if (auto page = weak.lock()) page->deliver(message);
}

}  // namespace

StreamServer* startStreamServer(StreamServerSettings settings) {
  auto server = std::make_unique<StreamServer>();
  server->token = settings.token;
  server->responses = makeResponses(settings.files);
  server->settings = std::move(settings);
  server->work.emplace(server->io.get_executor());
  server->bindDeadline = Clock::now() + std::chrono::milliseconds(server->settings.timings.bindRetryFor);
  StreamServer* s = server.get();
  net::post(s->io, [s] { listenOrRetry(*s); });
  try {
    s->thread = std::thread([s] {
      // No handler throws; a failure of the loop itself ends the thread, not the program.
      try {
        s->io.run();
      } catch (...) {
        s->state.store(StreamServerState::Failed);
      }
    });
  } catch (...) {
    return nullptr;
  }
  return server.release();
}

void stopStreamServer(StreamServer* server) {
  if (!server) return;
  // In order: the acceptor and every connection closed, the pages' close frames given
  // their grace, then the loop's work dropped and the thread joined.
  net::post(server->io, [server] {
    server->stopping = true;
    beast::error_code ignored;
    server->acceptor.close(ignored);
    server->retryTimer.cancel();
    for (const auto& weak : server->visitors)
      if (auto visitor = weak.lock()) visitor->closeNow();
    bool anyPage = false;
    for (const auto& weak : server->pages)
      if (auto page = weak.lock()) {
        anyPage = true;
        page->close();
      }
    if (anyPage) {
      server->graceTimer.expires_after(std::chrono::milliseconds(server->settings.timings.closeGrace));
      server->graceTimer.async_wait([server](beast::error_code) { server->io.stop(); });
    } else {
      server->io.stop();
    }
  });
  server->work.reset();
  if (server->thread.joinable()) server->thread.join();
  server->state.store(StreamServerState::Stopped);
  delete server;
}

StreamServerState streamServerState(const StreamServer* server) {
  return server ? server->state.load() : StreamServerState::Stopped;
}

uint16_t streamServerPort(const StreamServer* server) {
  return server ? server->port.load(std::memory_order_relaxed) : 0;
}

bool streamServerBindsExclusively(const StreamServer* server) { return server && server->exclusive.load(); }

size_t streamPageCount(const StreamServer* server) {
  return server ? server->pageCount.load(std::memory_order_relaxed) : 0;
}

void offerStreamFrame(StreamServer* server, const FrameState& state) {
  if (!server) return;
  offerLatestFrame(server->latest, state);
  // One wake-up in flight at most: a burst of frames costs the server's thread one pass.
  if (!server->wakePending.exchange(true, std::memory_order_acq_rel))
    net::post(server->io, [server] { distributeLatest(*server); });
}

void setStreamHello(StreamServer* server, std::string hello) {
  if (!server) return;
  Message message = std::make_shared<const std::string>(std::move(hello));
  net::post(server->io, [server, message] {
    server->hello = message;
    prune(server->pages);
    for (const auto& weak : server->pages)
      if (auto page = weak.lock()) page->deliverHello(message);
  });
}

void setStreamToken(StreamServer* server, std::string token) {
  if (!server) return;
  net::post(server->io, [server, token = std::move(token)] {
    server->token = token;
    for (const auto& weak : server->pages)
      if (auto page = weak.lock()) page->close();
  });
}

StreamReply replyToRequestBytes(std::string_view bytes, const StreamAccess& access,
                                const std::vector<StreamFile>& files, std::string* response) {
  RequestParser parser;
  limitParser(parser);
  parser.eager(false);
  beast::error_code ec;
  size_t used = 0;
  while (!ec && !parser.is_header_done() && used < bytes.size()) {
    const size_t n = parser.put(net::buffer(bytes.data() + used, bytes.size() - used), ec);
    if (ec == http::error::need_more) {
      // The parser wants the rest of a line it has seen part of; the live server would wait.
      if (n == 0) return StreamReply::Incomplete;
      ec = {};
    }
    used += n;
    if (n == 0 && !ec) break;
  }
  const Responses responses = makeResponses(files);
  auto say = [&](const Message& message, StreamReply reply) {
    if (response) *response = *message;
    return reply;
  };
  if (ec == http::error::header_limit) return say(responses.headerTooLarge, StreamReply::HeaderTooLarge);
  if (ec) return StreamReply::BadRequest;  // the live server closes the socket
  if (!parser.is_header_done()) return StreamReply::Incomplete;
  if ((parser.content_length() && *parser.content_length() > 0) || parser.chunked())
    return say(responses.notFound, StreamReply::NotFound);
  const StreamDecision decision = decide(parser.get(), access);
  switch (decision.answer) {
    case StreamAnswer::NotFound:
      return say(responses.notFound, StreamReply::NotFound);
    case StreamAnswer::File: {
      const Message* file = fileResponse(responses, decision.file);
      return file ? say(*file, StreamReply::File) : say(responses.notFound, StreamReply::NotFound);
    }
    case StreamAnswer::Stream:
      return StreamReply::Stream;
  }
  return StreamReply::BadRequest;
}
