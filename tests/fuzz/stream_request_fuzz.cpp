// Any bytes as one request to the browser source, through the server's own parser and
// checks: only a request naming the token is ever served, every refusal is the one 404,
// and an answer other than 431 never comes from a header block over the limit.
#include <string>

#include "fuzz_check.h"
#include "stream/stream_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string token = "0123456789abcdef0123456789abcdef";
  static const std::vector<StreamFile> files = {{"", "text/html", "page"}, {"overlay.js", "text/javascript", "js"}};
  static const StreamAccess access{token, 47474, "10.0.0.2"};
  static std::string notFound;
  if (notFound.empty())
    replyToRequestBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1:47474\r\n\r\n", access, files, &notFound);

  const std::string_view bytes = asBytes(data, size);
  std::string response;
  const StreamReply reply = replyToRequestBytes(bytes, access, files, &response);
  const bool named = bytes.find("/k/" + token + "/") != std::string_view::npos;
  switch (reply) {
    case StreamReply::File:
      FUZZ_CHECK(named);
      FUZZ_CHECK(response.rfind("HTTP/1.1 200 OK\r\n", 0) == 0);
      FUZZ_CHECK(response.find("\r\nCache-Control: no-store\r\n") != std::string::npos);
      break;
    case StreamReply::Stream:
      FUZZ_CHECK(named);
      FUZZ_CHECK(bytes.find("http://") != std::string_view::npos);  // an Origin of this server
      break;
    case StreamReply::NotFound:
      FUZZ_CHECK(response == notFound);
      break;
    case StreamReply::HeaderTooLarge:
      FUZZ_CHECK(size > streamHeaderLimit);
      break;
    case StreamReply::Incomplete:
    case StreamReply::BadRequest:
      FUZZ_CHECK(response.empty());
      break;
  }
  return 0;
}
