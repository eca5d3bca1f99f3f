// The browser source's server under Windows (Wine): its port held exclusively, read back
// from the listening socket, and a request answered through Winsock's own client calls.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "stream/stream_server.h"
#include "stream/stream_token.h"

namespace {

const char* const token = "00112233445566778899aabbccddeeff";

StreamServer* listening(uint16_t port = 0) {
  StreamServerSettings settings;
  settings.port = port;
  settings.token = token;
  settings.files = {{"", "text/html; charset=utf-8", "<p>page"}};
  settings.timings.bindRetryFor = 200;
  StreamServer* server = startStreamServer(settings);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (streamServerState(server) == StreamServerState::Starting && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return server;
}

std::string get(uint16_t port, const std::string& target) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    send(s, request.data(), static_cast<int>(request.size()), 0);
    char buffer[4096];
    for (int n; (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  }
  closesocket(s);
  return answer;
}

}  // namespace

TEST(StreamServerOnWindows, HoldsItsPortExclusivelyAndServesThroughWinsock) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  StreamServer* server = listening();
  ASSERT_EQ(streamServerState(server), StreamServerState::Listening);
  // Asio would set SO_REUSEADDR, which on Windows lets another program bind the same port.
  EXPECT_TRUE(streamServerBindsExclusively(server));
  const uint16_t port = streamServerPort(server);
  const std::string page = get(port, std::string("/k/") + token + "/");
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_EQ(get(port, "/").rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);

  // A second server on the same port does not get it.
  StreamServer* second = listening(port);
  EXPECT_EQ(streamServerState(second), StreamServerState::Failed);
  stopStreamServer(second);
  EXPECT_EQ(get(port, std::string("/k/") + token + "/").rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  const auto start = std::chrono::steady_clock::now();
  stopStreamServer(server);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  WSACleanup();
}

TEST(StreamServerOnWindows, TheTokenComesFromTheSystemGenerator) {
  const std::string a = newStreamToken(systemRandomFill), b = newStreamToken(systemRandomFill);
  EXPECT_TRUE(isStreamToken(a)) << a;
  EXPECT_NE(a, b);  // equal by chance once in 2^128
}
