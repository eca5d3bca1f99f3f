// The browser source's server, live on the loopback: who may connect (the refusal table row
// by row), what a page receives, a slow or silent page, and how fast it stops.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "stream/stream_protocol.h"
#include "stream/stream_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Shared by PageClient and RunningServer, so a page is let in unless a test changes something on
// purpose.
const std::string token = "00112233445566778899aabbccddeeff";

// A blocking TCP client on the loopback that owns its descriptor. A negative `fd` means the
// connection failed; the destructor then has nothing to close.
struct Socket {
  int fd = -1;
  explicit Socket(uint16_t port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The descriptor exists even when the connection is refused, so it is closed here before -1
    // marks the failure.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~Socket() {
    if (fd >= 0) ::close(fd);
  }
  // A copy would close the same descriptor twice, and the second close might hit one that has been
  // handed out again. Tests that need many sockets therefore hold them through unique_ptr.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  void send(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
      // connection the server has closed into an error, where SIGPIPE would end the whole test
      // program.
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      // Gives up without a word, since being cut off by the server is expected in some tests; they
      // judge by what they receive afterwards.
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  // Reads what arrives within `wait`, until `enough` bytes or the peer closes; `closed`
  // tells which.
  std::string receive(milliseconds wait, size_t enough = SIZE_MAX, bool* closed = nullptr) const {
    std::string got;
    // One deadline for the whole call, so a peer that sends a byte now and then cannot stretch it.
    const auto end = Clock::now() + wait;
    if (closed) *closed = false;
    while (got.size() < enough) {
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      // Running out of time leaves `closed` false, which is how a caller tells a quiet connection
      // from an ended one.
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char buffer[4096];
      // Asks for no more than is still wanted, so bytes beyond `enough` stay in the socket for the
      // next call.
      const size_t want = std::min(sizeof buffer, enough - got.size());
      const ssize_t n = ::recv(fd, buffer, want, 0);
      // Zero is an orderly close and a negative value an error such as a reset; both count as
      // closed. Bytes read before that are still returned.
      if (n <= 0) {
        if (closed) *closed = true;
        break;
      }
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Whether the peer closes (or resets) within `wait`, discarding what comes before.
  bool closesWithin(milliseconds wait) const {
    bool closed = false;
    const auto end = Clock::now() + wait;
    // A single receive may return before the deadline without a close, for instance when poll is
    // interrupted, so it is repeated with the time that is left.
    while (!closed && Clock::now() < end)
      receive(std::chrono::duration_cast<milliseconds>(end - Clock::now()), SIZE_MAX, &closed);
    return closed;
  }
};

// A WebSocket frame from the server (never masked).
struct Frame {
  int opcode = -1;  // -1: none arrived
  std::string payload;
};

// A minimal client side of the stream, enough to see what the server sends.
struct PageClient {
  Socket socket;
  // One read can bring the end of the handshake together with the first frames, or several frames
  // at once. What is left over has to survive until the next call.
  std::string pending;  // bytes read past the last frame
  bool handshaken = false;

  // An empty origin means the server's own, built from the host, and not a missing header. The
  // test for a request without Origin therefore writes its request by hand.
  PageClient(uint16_t port, const std::string& origin = "", const std::string& host = "") : socket(port) {
    const std::string hostPort = host.empty() ? "127.0.0.1:" + std::to_string(port) : host;
    const std::string originHeader = origin.empty() ? "http://" + hostPort : origin;
    socket.send("GET /k/" + token + "/stream HTTP/1.1\r\nHost: " + hostPort + "\r\nOrigin: " + originHeader +
                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  }
  // The handshake's status line.
  std::string status(milliseconds wait = milliseconds(2000)) {
    const auto end = Clock::now() + wait;
    size_t headerEnd;
    // Ends when the header is complete, the time is up or the server has closed. The search runs
    // over all of `pending`, so a blank line split between two reads is found.
    while ((headerEnd = pending.find("\r\n\r\n")) == std::string::npos && Clock::now() < end) {
      bool closed = false;
      pending += socket.receive(milliseconds(20), SIZE_MAX, &closed);
      if (closed) break;
    }
    // Without a complete header, whatever came of the first line is returned, possibly nothing,
    // and the comparison in the test then shows it.
    if (headerEnd == std::string::npos) return pending.substr(0, pending.find("\r\n"));
    const std::string line = pending.substr(0, pending.find("\r\n"));
    // Only the header goes; a hello that arrived with it stays for next().
    pending.erase(0, headerEnd + 4);
    handshaken = line.rfind("HTTP/1.1 101", 0) == 0;
    return line;
  }
  // Parses one frame from the front of `pending` and reads more as long as it is incomplete. On a
  // timeout it returns opcode -1 but keeps the partial bytes, so a later call can finish the
  // frame.
  Frame next(milliseconds wait = milliseconds(2000)) {
    const auto end = Clock::now() + wait;
    for (;;) {
      if (pending.size() >= 2) {
        // The low seven bits are the length itself up to 125. The value 126 says that two length
        // bytes follow and 127 that eight do, high byte first: 126, 1, 44 means 1 * 256 + 44 =
        // 300.
        size_t length = static_cast<unsigned char>(pending[1]) & 0x7F, header = 2;
        if (length == 126 && pending.size() >= 4) {
          length = (static_cast<unsigned char>(pending[2]) << 8) | static_cast<unsigned char>(pending[3]);
          header = 4;
        } else if (length == 127 && pending.size() >= 10) {
          length = 0;
          for (int i = 2; i < 10; ++i) length = (length << 8) | static_cast<unsigned char>(pending[i]);
          header = 10;
        }
        // A value of 126 or 127 with the header still at 2 means the longer length has not fully
        // arrived, so it must not be taken for a length.
        if ((length < 126 || header > 2) && pending.size() >= header + length) {
          Frame frame{static_cast<unsigned char>(pending[0]) & 0x0F, pending.substr(header, length)};
          pending.erase(0, header + length);
          return frame;
        }
      }
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
      if (left.count() <= 0) return Frame{};
      bool closed = false;
      // receive() with no byte limit waits out its full time even after data has come, so it is
      // called in slices of 20 ms. With the whole `wait`, each frame would be returned only at the
      // deadline.
      pending += socket.receive(std::min(left, milliseconds(20)), SIZE_MAX, &closed);
      // Frames that arrived before the close are still handed out first; this ends the wait once
      // there is no frame header left to read.
      if (closed && pending.size() < 2) return Frame{};
    }
  }
  // The next text message, answering pings on the way.
  Frame nextMessage(milliseconds wait = milliseconds(2000)) {
    for (;;) {
      Frame frame = next(wait);
      // A ping (9) is answered by a pong (10) with the same payload, which keeps the server from
      // counting this page as silent.
      if (frame.opcode == 9) {
        sendFrame(10, frame.payload);
        continue;
      }
      return frame;
    }
  }
  // Builds one complete frame with the masking that the WebSocket protocol demands of clients. The
  // lengths written here reach up to 65535 bytes; there is no eight-byte form.
  void sendFrame(int opcode, const std::string& payload) {
    // The top bit marks the final fragment, so each message is a single frame.
    std::string bytes(1, static_cast<char>(0x80 | opcode));
    // Any mask will do for the server to undo, and a fixed one keeps the bytes the same on each
    // run.
    const unsigned char mask[4] = {1, 2, 3, 4};
    if (payload.size() < 126) {
      // Here the top bit says that the payload is masked; the length takes the other seven.
      bytes += static_cast<char>(0x80 | payload.size());
    } else {
      bytes += static_cast<char>(0x80 | 126);
      bytes += static_cast<char>(payload.size() >> 8);
      bytes += static_cast<char>(payload.size() & 0xFF);
    }
    bytes.append(reinterpret_cast<const char*>(mask), 4);
    for (size_t i = 0; i < payload.size(); ++i) bytes += static_cast<char>(payload[i] ^ mask[i % 4]);
    socket.send(bytes);
  }
};

// Starts a server for the length of a test and stops it in the destructor. Clients declared after
// it are destroyed first, so in those tests the server still runs while they disconnect.
struct RunningServer {
  StreamServer* server = nullptr;
  uint16_t port = 0;
  explicit RunningServer(StreamTimings timings = {}, const std::string& hello = "") {
    StreamServerSettings settings;
    // Port 0 lets the system pick a free one, so tests do not collide with each other or with a
    // running program. The real number is asked for once the start has finished.
    settings.port = 0;
    settings.token = token;
    settings.files = {{"", "text/html; charset=utf-8", "<p>page"}};
    settings.timings = timings;
    server = startStreamServer(settings);
    const auto end = Clock::now() + milliseconds(5000);
    // Waits for the server to leave the Starting state, whether it succeeded or failed; the limit
    // keeps a hanging start from blocking the run.
    while (streamServerState(server) == StreamServerState::Starting && Clock::now() < end)
      std::this_thread::sleep_for(milliseconds(1));
    port = streamServerPort(server);
    // With an empty hello none is set, which suits the tests that only make plain requests.
    if (!hello.empty()) setStreamHello(server, hello);
  }
  ~RunningServer() { stopStreamServer(server); }
  // The server notices a page coming or going some time after the client has acted, so the count
  // is polled and not compared straight away.
  bool pagesBecome(size_t count, milliseconds wait = milliseconds(2000)) const {
    const auto end = Clock::now() + wait;
    while (streamPageCount(server) != count && Clock::now() < end) std::this_thread::sleep_for(milliseconds(2));
    return streamPageCount(server) == count;
  }
};

// Uses a new connection for each request and reads until the server closes it or two seconds have
// passed.
std::string get(uint16_t port, const std::string& target, const std::string& host) {
  Socket s(port);
  s.send("GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n");
  return s.receive(milliseconds(2000));
}

// The number goes into the middle counter, so frame 5 is recognised by "counters":[0,5,0] in the
// message.
FrameState frameWithCounter(uint32_t n) {
  FrameState state;
  state.counters[1] = n;
  return state;
}

}  // namespace

// Repeats the main refusals over real connections, where the address and port to compare with come
// from the socket. The answer to "/" is again the model for all the others.
TEST(StreamServer, RefusesEveryWrongRequestWithTheSame404AndServesTheRightOne) {
  RunningServer s;
  ASSERT_EQ(streamServerState(s.server), StreamServerState::Listening);
  const std::string own = "127.0.0.1:" + std::to_string(s.port);
  const std::string page = get(s.port, "/k/" + token + "/", own);
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_EQ(page.substr(page.size() - 7), "<p>page");
  const std::string refused = get(s.port, "/", own);
  ASSERT_EQ(refused.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << refused;

  // The wrong token differs from the right one in its first digit only. The last two rows have the
  // right path and port, but name a host other than the one connected to.
  const std::pair<std::string, std::string> wrong[] = {
      {"/k/10112233445566778899aabbccddeeff/", own},             // wrong token
      {"/k/", own},                                              // missing
      {"/k/" + token, own},                                      // no slash
      {"/k/00112233445566778899AABBCCDDEEFF/", own},             // upper case
      {"/k/" + token + "/../../etc/passwd", own},                // outside
      {"/k/" + token + "/", "rebind.example:" + std::to_string(s.port)},
      {"/k/" + token + "/", "127.0.0.2:" + std::to_string(s.port)},
  };
  for (const auto& w : wrong) EXPECT_EQ(get(s.port, w.first, w.second), refused) << w.first << " " << w.second;

  // Upgrades from a foreign origin, the null origin or none: the same 404, and no page.
  for (const char* origin : {"https://evil.example", "null"}) {
    PageClient foreign(s.port, origin);
    // Reads the socket directly, because the full answer has to be compared and status() would
    // return just its first line.
    EXPECT_EQ(foreign.socket.receive(milliseconds(2000)), refused) << origin;
  }
  Socket noOrigin(s.port);
  noOrigin.send("GET /k/" + token + "/stream HTTP/1.1\r\nHost: " + own +
                "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  EXPECT_EQ(noOrigin.receive(milliseconds(2000)), refused);
  // A refused upgrade must not take up one of the places for pages.
  EXPECT_EQ(streamPageCount(s.server), 0u);
}

// A short header deadline makes the slow clients fall due within the test. They must be closed at
// that point without holding up a page that behaves.
TEST(StreamServer, OversizedHeadersGet431AndSlowHeadersAreClosedWhileAGoodPageStillConnects) {
  StreamTimings timings;
  timings.headerDeadline = 400;
  RunningServer s(timings, "{\"type\":\"hello\"}");
  const std::string own = "127.0.0.1:" + std::to_string(s.port);

  Socket big(s.port);
  // The padding alone, 9000 bytes, is more than 8 * 1024, so the request is too large whatever the
  // rest adds.
  big.send("GET /k/" + token + "/ HTTP/1.1\r\nHost: " + own + "\r\nX-Pad: " + std::string(9000, 'a') + "\r\n\r\n");
  bool closed = false;
  const std::string answer = big.receive(milliseconds(2000), SIZE_MAX, &closed);
  EXPECT_EQ(answer.rfind("HTTP/1.1 431 ", 0), 0u) << answer.substr(0, 80);
  EXPECT_TRUE(closed);

  // 300 sockets that never finish their headers (slowloris): each is closed at the
  // deadline, and meanwhile a good page connects at once.
  std::vector<std::unique_ptr<Socket>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<Socket>(s.port));
    ASSERT_GE(idle.back()->fd, 0);
    // Stops in the middle of the Host line, so the server cannot take the header as complete.
    idle.back()->send("GET /k/" + token + "/ HTTP/1.1\r\nHost: ");
  }
  // Taken after all 300 are connected, so the limits below measure the server's answers and not
  // the time spent opening sockets.
  const auto start = Clock::now();
  PageClient good(s.port);
  EXPECT_EQ(good.status(), "HTTP/1.1 101 Switching Protocols");
  EXPECT_EQ(good.nextMessage().payload, "{\"type\":\"hello\"}");
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  // The sockets wait side by side on the server, so the checks, though made one after another,
  // share one deadline. The limit of three seconds in total would be passed if the server dealt
  // with them in turn.
  for (const auto& socket : idle) EXPECT_TRUE(socket->closesWithin(milliseconds(3000)));
  EXPECT_LT(Clock::now() - start, milliseconds(3000));
  // The page itself is past the checks: the header deadline does not drop it.
  std::this_thread::sleep_for(milliseconds(500));
  // Offered after a pause longer than the deadline of 400 ms, so its arrival shows that the page
  // outlived it.
  offerStreamFrame(s.server, frameWithCounter(5));
  EXPECT_NE(good.nextMessage().payload.find("\"counters\":[0,5,0]"), std::string::npos);
}

// Fills the server to its page limit, checks that one more is turned away, and then frees a place
// by breaking the message size limit on one page.
TEST(StreamServer, SixteenPagesAtMostAndOversizedClientMessagesCloseThePage) {
  RunningServer s({}, "{\"type\":\"hello\"}");
  std::vector<std::unique_ptr<PageClient>> pages;
  for (size_t i = 0; i < streamPageLimit; ++i) {
    pages.push_back(std::make_unique<PageClient>(s.port));
    // Waiting for each status makes sure the page has been admitted before the next one asks, so
    // the refusal falls on the one after the limit and not on an earlier one.
    ASSERT_EQ(pages.back()->status(), "HTTP/1.1 101 Switching Protocols") << i;
  }
  PageClient seventeenth(s.port);
  EXPECT_EQ(seventeenth.status(), "HTTP/1.1 503 Service Unavailable");
  ASSERT_TRUE(s.pagesBecome(streamPageLimit));

  // A message of exactly the limit is taken; one byte more closes the page.
  pages[0]->sendFrame(1, std::string(streamClientMessageLimit, 'a'));
  pages[1]->sendFrame(1, std::string(streamClientMessageLimit + 1, 'a'));
  // The hello was sent on connecting and lies ahead of the close frame, so it has to be read
  // first.
  EXPECT_EQ(pages[1]->nextMessage().payload, "{\"type\":\"hello\"}");
  const Frame closing = pages[1]->nextMessage();
  EXPECT_EQ(closing.opcode, 8);  // a close frame
  EXPECT_TRUE(pages[1]->socket.closesWithin(milliseconds(2000)));
  // Waited for before the next page connects, which would otherwise be refused if the place had
  // not been given back yet.
  ASSERT_TRUE(s.pagesBecome(streamPageLimit - 1)) << streamPageCount(s.server);
  // Its place is free again; the page that kept to the limit is still served.
  PageClient again(s.port);
  EXPECT_EQ(again.status(), "HTTP/1.1 101 Switching Protocols");
  offerStreamFrame(s.server, frameWithCounter(9));
  // This page has not read anything since its handshake, so its hello still comes before the
  // frame.
  EXPECT_EQ(pages[0]->nextMessage().payload, "{\"type\":\"hello\"}");
  EXPECT_NE(pages[0]->nextMessage().payload.find("\"counters\":[0,9,0]"), std::string::npos);
}

// Two pages connect alike, and one of them never answers a ping. With pings every 100 ms and a
// limit of 300 ms, it must be gone while the other is still served.
TEST(StreamServer, ASilentPageIsDroppedAndOneThatAnswersPingsStays) {
  StreamTimings timings;
  timings.pingEvery = 100;
  timings.silentAfter = 300;
  RunningServer s(timings, "{\"type\":\"hello\"}");
  PageClient silent(s.port), answering(s.port);
  ASSERT_EQ(silent.status(), "HTTP/1.1 101 Switching Protocols");
  ASSERT_EQ(answering.status(), "HTTP/1.1 101 Switching Protocols");
  const auto start = Clock::now();
  int pings = 0;
  // Runs for three times the silence limit, so the answering page would have been dropped if its
  // pongs did not count. next() is used here because nextMessage() would answer the pings without
  // letting them be counted.
  while (Clock::now() - start < milliseconds(900)) {
    const Frame frame = answering.next(milliseconds(50));
    if (frame.opcode == 9) {
      ++pings;
      answering.sendFrame(10, frame.payload);
    }
  }
  // About nine pings fit into 900 ms; asking for four leaves room for a busy machine.
  EXPECT_GE(pings, 4);
  EXPECT_TRUE(silent.socket.closesWithin(milliseconds(1000)));
  EXPECT_TRUE(s.pagesBecome(1));
  offerStreamFrame(s.server, frameWithCounter(3));
  Frame frame;
  // Passes over a hello or a late message and stops at the first one that contains "frame", or
  // when nothing more arrives.
  do frame = answering.nextMessage(); while (frame.opcode != -1 && frame.payload.find("frame") == std::string::npos);
  EXPECT_NE(frame.payload.find("\"counters\":[0,3,0]"), std::string::npos);
}

// The first half checks what is sent and in which order on a page that reads at once; the second
// compares it with a page that has stopped reading while large frames go by.
TEST(StreamServer, APageGetsTheHelloThenChangedFramesAndASlowOneTheLatest) {
  RunningServer s({}, "{\"type\":\"hello\",\"n\":1}");
  PageClient page(s.port), stalled(s.port);
  ASSERT_EQ(page.status(), "HTTP/1.1 101 Switching Protocols");
  ASSERT_EQ(stalled.status(), "HTTP/1.1 101 Switching Protocols");
  EXPECT_EQ(page.nextMessage().payload, "{\"type\":\"hello\",\"n\":1}");

  offerStreamFrame(s.server, frameWithCounter(1));
  EXPECT_NE(page.nextMessage().payload.find("\"counters\":[0,1,0]"), std::string::npos);
  // The same frame again is not sent; the next one that differs is.
  offerStreamFrame(s.server, frameWithCounter(1));
  offerStreamFrame(s.server, frameWithCounter(2));
  // Had the repeated frame been sent, this message would carry 1 again and not 2.
  EXPECT_NE(page.nextMessage().payload.find("\"counters\":[0,2,0]"), std::string::npos);
  // A new hello goes to every page.
  setStreamHello(s.server, "{\"type\":\"hello\",\"n\":2}");
  EXPECT_EQ(page.nextMessage().payload, "{\"type\":\"hello\",\"n\":2}");

  // The stalled page reads nothing while many frames pass (each padded by per-key
  // counts, so they outgrow the socket's buffers); the other page stays live.
  FrameState big;
  // Twenty thousand counts of nine digits with their commas come to about 200,000 bytes a frame,
  // long enough to need the eight-byte length as well.
  big.keyCounts.assign(20000, 123456789u);
  for (uint32_t n = 10; n < 400; ++n) {
    // The number has to change each time, as an unchanged frame would not be sent.
    big.counters[1] = n;
    offerStreamFrame(s.server, big);
    std::this_thread::sleep_for(milliseconds(1));
  }
  std::string lastSeen;
  // Reads until 300 ms pass without a message. The frames seen on the way may have gaps, so only
  // the last one is kept and compared.
  for (Frame f = page.nextMessage(milliseconds(3000)); f.opcode != -1; f = page.nextMessage(milliseconds(300)))
    lastSeen = f.payload;
  EXPECT_NE(lastSeen.find("\"counters\":[0,399,0]"), std::string::npos) << lastSeen.substr(0, 100);
  // Now it reads: it gets fewer frames than were made, and the last one is the latest.
  int frames = 0;
  std::string latest;
  for (Frame f = stalled.nextMessage(milliseconds(3000)); f.opcode != -1; f = stalled.nextMessage(milliseconds(300)))
    if (f.payload.find("\"type\":\"frame\"") != std::string::npos) {
      ++frames;
      latest = f.payload;
    }
  // The loop made 390 frames, from 10 to 399. A server that queued them for the slow page would
  // deliver them all and reach that number.
  EXPECT_LT(frames, 390);
  EXPECT_NE(latest.find("\"counters\":[0,399,0]"), std::string::npos) << latest.substr(0, 100);
}

// Changing the token has to act on pages already connected as well as on new requests, or a page
// let in under the old address would go on receiving input.
TEST(StreamServer, ANewTokenClosesEveryPageAndStopsTheOldAddress) {
  RunningServer s({}, "{\"type\":\"hello\"}");
  PageClient page(s.port);
  ASSERT_EQ(page.status(), "HTTP/1.1 101 Switching Protocols");
  ASSERT_TRUE(s.pagesBecome(1));
  setStreamToken(s.server, "ffeeddccbbaa99887766554433221100");
  Frame frame;
  // Skips the hello that is still waiting, and ends at the close frame or when nothing comes.
  do frame = page.nextMessage(); while (frame.opcode != -1 && frame.opcode != 8);
  EXPECT_EQ(frame.opcode, 8);
  // The bytes 0x03 and 0xe9 are 3 * 256 + 233 = 1001. The explicit length keeps the comparison to
  // the code, without any reason text behind it.
  EXPECT_EQ(frame.payload.substr(0, 2), std::string("\x03\xe9", 2));  // 1001, going away
  EXPECT_TRUE(s.pagesBecome(0));
  const std::string own = "127.0.0.1:" + std::to_string(s.port);
  EXPECT_EQ(get(s.port, "/k/" + token + "/", own).rfind("HTTP/1.1 404 ", 0), 0u);
  EXPECT_EQ(get(s.port, "/k/ffeeddccbbaa99887766554433221100/", own).rfind("HTTP/1.1 200 ", 0), 0u);
}

// Held by a unique_ptr so that the server can be stopped in the middle of the test, while all its
// clients are still connected.
TEST(StreamServer, StopsQuicklyWithSixteenPagesAndThreeHundredHalfOpenSockets) {
  auto s = std::make_unique<RunningServer>(StreamTimings{}, "{\"type\":\"hello\"}");
  std::vector<std::unique_ptr<PageClient>> pages;
  for (size_t i = 0; i < streamPageLimit; ++i) {
    pages.push_back(std::make_unique<PageClient>(s->port));
    ASSERT_EQ(pages.back()->status(), "HTTP/1.1 101 Switching Protocols");
  }
  std::vector<std::unique_ptr<Socket>> halfOpen;
  for (int i = 0; i < 300; ++i) {
    halfOpen.push_back(std::make_unique<Socket>(s->port));
    halfOpen.back()->send("GET / HTTP/1.1\r\n");
  }
  // Gives the server time to take up the half-open connections, so that the stop has to deal with
  // them too.
  std::this_thread::sleep_for(milliseconds(200));
  const auto start = Clock::now();
  // Runs the destructor and with it stopStreamServer, so the time measured is that of the complete
  // stop.
  s.reset();
  EXPECT_LT(Clock::now() - start, milliseconds(200));
  // The pages were told with a close frame.
  for (auto& page : pages) {
    Frame frame;
    // The server is gone by now, but what it sent before closing can still be read from each
    // socket.
    do frame = page->nextMessage(milliseconds(500)); while (frame.opcode != -1 && frame.opcode != 8);
    EXPECT_EQ(frame.opcode, 8);
  }
}

// A second server asks for the port that the first one holds. It must keep trying for the set
// time, then fail and say so once, and the first must not be disturbed.
TEST(StreamServer, APortInUseIsRetriedThenReported) {
  RunningServer first;
  ASSERT_EQ(streamServerState(first.server), StreamServerState::Listening);
  // The members are atomic so that the callback may run on another thread while the test reads
  // them.
  struct Report {
    std::atomic<int> calls{0};
    std::atomic<bool> inUse{false};
    std::atomic<int> port{0};
  } report;
  StreamServerSettings settings;
  settings.port = first.port;
  settings.token = token;
  settings.timings.bindRetryFor = 300;
  settings.context = &report;
  // A lambda converted to a plain function pointer cannot capture anything, so the report is
  // reached through the context pointer. It has to outlive the server, which is stopped below
  // before it goes out of scope.
  settings.failed = [](void* context, uint16_t port, bool inUse) {
    auto* r = static_cast<Report*>(context);
    r->inUse = inUse;
    r->port = port;
    ++r->calls;
  };
  const auto start = Clock::now();
  StreamServer* second = startStreamServer(settings);
  while (streamServerState(second) == StreamServerState::Starting && Clock::now() - start < milliseconds(3000))
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(streamServerState(second), StreamServerState::Failed);
  // Failing earlier would mean that the port was not retried for the full 300 ms.
  EXPECT_GE(Clock::now() - start, milliseconds(300));
  EXPECT_EQ(report.calls.load(), 1);
  EXPECT_TRUE(report.inUse.load());
  EXPECT_EQ(report.port.load(), first.port);
  stopStreamServer(second);
  // The first still serves.
  EXPECT_EQ(get(first.port, "/k/" + token + "/", "localhost:" + std::to_string(first.port)).rfind("HTTP/1.1 200", 0),
            0u);
}
