// The browser source's portable parts: its settings rows, the token, the request checks
// (through the server's own parser), the hello and frame messages, and the hand-over of
// the latest frame between two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config/optional_settings.h"
#include "config/setting_keys.h"
#include "stored_settings.h"
#include "stream/latest_frame.h"
#include "stream/request_checks.h"
#include "stream/stream_protocol.h"
#include "stream/stream_server.h"
#include "stream/stream_settings.h"
#include "stream/stream_token.h"

namespace {

// Thirty-two lower-case hex digits, the form the stored-token table below expects to be kept. It
// starts with 0 and ends with f, so the near-miss rows can change one end at a time.
const std::string token = "0123456789abcdef0123456789abcdef";

// A generator with a fixed result, so a token made from it can be written out in a test. The step
// of 17 is 0x11, which moves both hex digits from byte to byte (0x01, 0x12, 0x23), so a skipped
// byte or swapped digits would show.
bool countingFill(uint8_t* bytes, size_t size) {
  // The cast keeps the low eight bits: i = 14 gives 239 (0xef), and i = 15 gives 256, stored as 0.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 17 + 1);
  return true;
}
// Leaves the buffer alone and reports failure. It also serves as proof of where a token came from:
// a call given this generator can only return a token that was already stored.
bool failingFill(uint8_t*, size_t) { return false; }

// The list is a function-local static, built on the first call, so the returned reference stays
// valid for the whole run. The entry with the empty name is what the bare "/k/<token>/" address
// gets; the other is asked for by its name.
const std::vector<StreamFile>& files() {
  static const std::vector<StreamFile> list = {{"", "text/html; charset=utf-8", "<p>page"},
                                               {"overlay.js", "text/javascript", "draw()"}};
  return list;
}

// Each header passed in must bring its own line end, because only the closing blank line is added
// here. The default Host carries the port of the StreamAccess the tests use; an empty `headers`
// gives a request with no Host at all.
std::string request(const std::string& target, const std::string& headers = "Host: 127.0.0.1:47474\r\n") {
  return "GET " + target + " HTTP/1.1\r\n" + headers + "\r\n";
}

// Holds neither Host nor Origin, so that each row can add the pair it is about.
const std::string upgradeHeaders =
    "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

}  // namespace

// Each row is a whole settings file and the choice it must read as. A setting that is absent or
// badly written falls back by itself, so a bad port leaves the other two at their defaults too.
TEST(StreamSettings, RowsReadAsTheyShouldAndStayOutOfTheFileUntilSet) {
  struct Case {
    const char* file;
    bool on;
    uint16_t port;
    bool network;
  };
  // The port rows sit on both sides of each end: 1024 and 65535 are taken, 1023 and 65536 are not.
  // The eleven-digit row would overflow 32 bits, so it fails if the number is cut down before the
  // range check.
  const Case cases[] = {
      {"", false, 47474, false},
      {"browserSource 1\r\nbrowserSourcePort 8080\r\nbrowserSourceNetwork 1\r\n", true, 8080, true},
      {"browserSourcePort 1024\r\n", false, 1024, false},
      {"browserSourcePort 65535\r\n", false, 65535, false},
      // Out of range or not plainly written: the default, never the nearest end.
      {"browserSourcePort 1023\r\n", false, 47474, false},
      {"browserSourcePort 65536\r\n", false, 47474, false},
      {"browserSourcePort 99999999999\r\n", false, 47474, false},
      {"browserSourcePort 08080\r\n", false, 47474, false},
      {"browserSourcePort -8080\r\n", false, 47474, false},
      {"browserSourcePort 80x\r\n", false, 47474, false},
      {"browserSourcePort %u%\r\n", false, 47474, false},
      {"browserSource 2\r\nbrowserSourceNetwork yes\r\n", false, 47474, false},
  };
  for (const Case& c : cases) {
    // Built anew for each row, in a folder of its own, so no setting carries over from the row
    // before.
    StoreInFolder s(c.file);
    const StreamChoice choice = readStreamChoice(s.store);
    EXPECT_EQ(choice.on, c.on) << c.file;
    EXPECT_EQ(choice.port, c.port) << c.file;
    EXPECT_EQ(choice.network, c.network) << c.file;
  }
  // Saved once before the read and once after it: reading the choice must not add the defaults to
  // the store, or the rows would turn up in the file of someone who never set them.
  StoreInFolder untouched;
  EXPECT_EQ(untouched.saved().find("browserSource"), std::string::npos);
  readStreamChoice(untouched.store);
  EXPECT_EQ(untouched.saved().find("browserSource"), std::string::npos);
}

// Runs ensureStreamToken on files with a good, a bad and no token, and then with a generator that
// fails. The store must end up holding exactly what the call returned, since the page address is
// built from it.
TEST(StreamSettings, TheTokenIsMadeOnceAndAMalformedOneIsReplaced) {
  struct Case {
    const char* stored;  // empty: no line
    bool kept;
  };
  // The bad rows break one rule each: letter case, length one short, length one over, and a single
  // g among the hex digits.
  const Case cases[] = {
      {"", false},
      {"0123456789abcdef0123456789abcdef", true},
      {"0123456789ABCDEF0123456789ABCDEF", false},  // upper case
      {"0123456789abcdef0123456789abcde", false},   // 31 digits
      {"0123456789abcdef0123456789abcdef0", false},
      {"0123456789abcdeg0123456789abcdef", false},
  };
  // The generator is deterministic, so this is also the value expected in each row whose stored
  // token is replaced.
  const std::string made = newStreamToken(countingFill);
  ASSERT_TRUE(isStreamToken(made));
  for (const Case& c : cases) {
    // The row with no token becomes an empty file, not a line with an empty value.
    StoreInFolder s(*c.stored ? std::string("browserSourceToken ") + c.stored + "\r\n" : std::string());
    const std::string got = ensureStreamToken(s.store, countingFill);
    EXPECT_EQ(got, c.kept ? std::string(c.stored) : made) << c.stored;
    // Whatever it gave is what the file now holds, and the next start keeps it.
    EXPECT_NE(s.saved().find("browserSourceToken " + got + "\r\n"), std::string::npos) << c.stored;
    // With a generator that cannot deliver, an equal result shows that the token was read back
    // from the store and not made a second time.
    EXPECT_EQ(ensureStreamToken(s.store, failingFill), got);
  }
  // A generator that fails gives no token at all, and the stored one stays.
  StoreInFolder none;
  // The failure must leave nothing behind: the empty result is not stored as a token, which the
  // next line checks in the saved file.
  EXPECT_EQ(ensureStreamToken(none.store, failingFill), "");
  EXPECT_EQ(none.saved().find("browserSourceToken"), std::string::npos);
  StoreInFolder kept("browserSourceToken 0123456789abcdef0123456789abcdef\r\n");
  // The new token has to be made before the old one is given up. If the old one were dropped
  // first, the read that follows would come back empty.
  EXPECT_EQ(replaceStreamToken(kept.store, failingFill), "");
  EXPECT_EQ(ensureStreamToken(kept.store, failingFill), token);
}

TEST(StreamSettings, TheBoxNamesThePortInQuestion) {
  // Compared as a whole, so a change of wording has to be made here as well. The port stands in
  // plain digits, without a group separator.
  EXPECT_EQ(streamFailureText(8080),
            L"The browser source could not start: port 8080 is in use by another program. Choose another port under "
            L"Browser source\u2026 in the right-click menu.");
}

// Covers making a token from sixteen bytes, the failure of the generator, the system's own
// generator, and the comparison used to check a request.
TEST(StreamToken, MadeFromTheGeneratorsBytesAndComparedWhole) {
  // Bytes 1, 18, 35, ..., 239 and 256 mod 256 as hex, high digit first.
  EXPECT_EQ(newStreamToken(countingFill), "0112233445566778899aabbccddeef00");
  EXPECT_EQ(newStreamToken(failingFill), "");
  // A null generator counts as one that fails, and is not called.
  EXPECT_EQ(newStreamToken(nullptr), "");
  // Both buffers start out equal, all zero, so a fill that reported success without writing would
  // leave them equal and fail the comparison below.
  uint8_t a[16] = {}, b[16] = {};
  ASSERT_TRUE(systemRandomFill(a, sizeof a));
  ASSERT_TRUE(systemRandomFill(b, sizeof b));
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);  // 2^-128 to fail by chance

  struct Case {
    std::string given;
    bool same;
  };
  // Differences at the first digit, the last digit and in length each have a row, so a comparison
  // that stops early or looks only at the shorter length is caught. The row of 32 zero bytes has
  // the right length, but would be empty if read as a C string.
  const Case cases[] = {
      {token, true},
      {"1123456789abcdef0123456789abcdef", false},  // first digit
      {"0123456789abcdef0123456789abcdee", false},  // last digit
      {"0123456789ABCDEF0123456789ABCDEF", false},
      {token.substr(0, 31), false},
      {token + "0", false},
      {"", false},
      {std::string(32, '\0'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameStreamToken(c.given, token), c.same) << c.given;
  EXPECT_FALSE(sameStreamToken("", ""));  // no token is never a match
}

// Takes the answer to "/" as the model and requires the same bytes for every other refusal. A
// difference in status, header or length would tell the caller which check the request had failed,
// for example that the token was right and only the file name was wrong.
TEST(StreamRequests, EveryRefusalIsTheSame404ByteForByte) {
  const StreamAccess access{token, 47474, "192.168.1.20"};
  const std::string k = "/k/" + token;
  std::string first404;
  ASSERT_EQ(replyToRequestBytes(request("/"), access, files(), &first404), StreamReply::NotFound);
  // Pins down the model itself, so that the comparisons below cannot succeed on equal but wrong
  // answers.
  ASSERT_EQ(first404.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << first404;

  const std::string refused[] = {
      request("/k/1123456789abcdef0123456789abcdef/"),          // wrong token
      request("/k//"),                                         // missing token
      request("/k/"),
      request("/k/" + token.substr(0, 31) + "/"),              // short token
      request(k),                                              // no slash after the token
      request("/k/0123456789ABCDEF0123456789ABCDEF/"),          // upper case
      request("/overlay.html"),                                // outside the secret path
      request("/x" + k + "/"),
      request(k + "/missing.js"),
      request(k + "/../" + token + "/"),
      request(k + "/%2e%2e/etc/passwd"),
      request(k + "/overlay.js/"),
      request("http://127.0.0.1:47474" + k + "/"),             // absolute form
      request(k + "/", "Host: evil.example:47474\r\n"),         // DNS rebinding
      request(k + "/", "Host: 127.0.0.1:8080\r\n"),             // another port
      request(k + "/", "Host: 127.0.0.1\r\n"),
      request(k + "/", "Host: 192.168.1.21:47474\r\n"),         // not the address connected to
      request(k + "/", "Host: [::1]:47474\r\n"),
      request(k + "/", ""),                                     // no Host
      request(k + "/", "Host: 127.0.0.1:47474\r\nHost: evil.example:47474\r\n"),
      "POST " + k + "/ HTTP/1.1\r\nHost: 127.0.0.1:47474\r\nContent-Length: 0\r\n\r\n",
      "HEAD " + k + "/ HTTP/1.1\r\nHost: 127.0.0.1:47474\r\n\r\n",
      request(k + "/", "Host: 127.0.0.1:47474\r\nContent-Length: 5\r\n"),
      // The stream without an upgrade, and upgrades from any origin but this server's own.
      request(k + "/stream"),
      request(k + "/stream", "Host: 127.0.0.1:47474\r\n" + upgradeHeaders),
      request(k + "/stream", "Host: 127.0.0.1:47474\r\nOrigin: null\r\n" + upgradeHeaders),
      request(k + "/stream", "Host: 127.0.0.1:47474\r\nOrigin: https://evil.example\r\n" + upgradeHeaders),
      request(k + "/stream", "Host: 127.0.0.1:47474\r\nOrigin: http://localhost:47474\r\n" + upgradeHeaders),
      request(k + "/stream", "Host: 127.0.0.1:47474\r\nOrigin: http://127.0.0.1:47474\r\nOrigin: null\r\n" +
                                 upgradeHeaders),
      request(k + "/", "Host: 127.0.0.1:47474\r\nOrigin: http://127.0.0.1:47474\r\n" + upgradeHeaders),
  };
  // The whole request is printed on failure, as many rows differ in one header only.
  for (const std::string& bytes : refused) {
    std::string answer;
    EXPECT_EQ(replyToRequestBytes(bytes, access, files(), &answer), StreamReply::NotFound) << bytes;
    EXPECT_EQ(answer, first404) << bytes;
  }
}

// The counterpart of the refusals: the same access data and files, with requests that must be
// served, are not finished yet, or cannot be read as a request.
TEST(StreamRequests, WhatPassesTheChecks) {
  const StreamAccess access{token, 47474, "192.168.1.20"};
  const std::string k = "/k/" + token;
  // `body` is null in the rows whose reply is not a file, and the checks on the file's headers and
  // content are then skipped.
  struct Case {
    std::string bytes;
    StreamReply reply;
    const char* body;  // of a file
  };
  // A query string does not take part in finding the file, and the host name is compared without
  // regard to case. For an upgrade, the Origin has to name the same host and port as the Host
  // header.
  const Case cases[] = {
      {request(k + "/"), StreamReply::File, "<p>page"},
      {request(k + "/?background=1"), StreamReply::File, "<p>page"},
      {request(k + "/overlay.js"), StreamReply::File, "draw()"},
      {request(k + "/", "Host: localhost:47474\r\n"), StreamReply::File, "<p>page"},
      {request(k + "/", "Host: LocalHost:47474\r\n"), StreamReply::File, "<p>page"},
      {request(k + "/", "Host: 192.168.1.20:47474\r\n"), StreamReply::File, "<p>page"},
      {request(k + "/stream", "Host: 127.0.0.1:47474\r\nOrigin: http://127.0.0.1:47474\r\n" + upgradeHeaders),
       StreamReply::Stream, nullptr},
      {request(k + "/stream", "Host: 192.168.1.20:47474\r\nOrigin: http://192.168.1.20:47474\r\n" + upgradeHeaders),
       StreamReply::Stream, nullptr},
      {"GET " + k + "/ HTTP/1.1\r\nHost: 127.0.0.1:47474\r\n", StreamReply::Incomplete, nullptr},
      {"GET " + k + "/ HTTP/1.1\r\nHost: 127.0.0.1:47474\r\nX-Pad: " + std::string(8 * 1024, 'a') + "\r\n\r\n",
       StreamReply::HeaderTooLarge, nullptr},
      {"BREW /\r\n\r\n", StreamReply::BadRequest, nullptr},
  };
  for (const Case& c : cases) {
    std::string answer;
    // The cut to 200 characters keeps the padded row from flooding the failure message.
    EXPECT_EQ(replyToRequestBytes(c.bytes, access, files(), &answer), c.reply) << c.bytes.substr(0, 200);
    if (c.reply == StreamReply::HeaderTooLarge)
      EXPECT_EQ(answer.rfind("HTTP/1.1 431 Request Header Fields Too Large\r\n", 0), 0u) << answer;
    if (!c.body) continue;
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    // The token is in the address: nothing may be cached or passed on as a referrer.
    EXPECT_NE(answer.find("\r\nCache-Control: no-store\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\nReferrer-Policy: no-referrer\r\n"), std::string::npos) << answer;
    // The body is the tail of the answer, so it is compared from the end, which needs no parsing
    // of the headers.
    EXPECT_EQ(answer.substr(answer.size() - std::strlen(c.body)), c.body);
  }
  // A header block just under the limit is still read.
  const std::string nearLimit = "GET " + k + "/ HTTP/1.1\r\nHost: 127.0.0.1:47474\r\nX-Pad: " +
                                std::string(8 * 1024 - 100, 'a') + "\r\n\r\n";
  // The padding is 8092 bytes and the rest of the request 85, so the block is 8177 bytes long, 15
  // below 8 * 1024. The refused row above has the same 85 bytes around a padding of 8192, 8277 in
  // all.
  EXPECT_EQ(replyToRequestBytes(nearLimit, access, files()), StreamReply::File);
}

// The hello goes out to every connected page, so this test searches it for the names and the
// values of settings that must stay on this machine, as well as for those the page needs to draw.
TEST(StreamProtocol, TheHelloCarriesTheLayoutAndTheDisplaySettingsOnly) {
  // Every private value set to something recognisable.
  StoreInFolder s(
      "pauseKeys 91+92\r\npauseFor Secret.exe\r\nkeyboardFile private_name.kb\r\n"
      "browserSourceToken 0123456789abcdef0123456789abcdef\r\nbackR 12\r\nfontName Comic%20%Sans\r\n"
      "keyCounts 1\r\n");
  // The layout's bytes as they are, in base64 (padding of one and two bytes included).
  const std::string hello = encodeStreamHello(std::string("KB\n\xe9\0\xff", 6), streamDisplaySettings(s.store));
  // Six bytes give eight base64 digits without padding. They include a line feed, a zero and two
  // bytes that are not valid UTF-8, so they could not stand in JSON as they are, and their length
  // has to be passed explicitly.
  EXPECT_EQ(hello.rfind("{\"type\":\"hello\",\"version\":" + std::to_string(streamProtocolVersion) +
                            ",\"layout\":\"S0IK6QD/\",\"settings\":{",
                        0),
            0u)
      << hello;
  // Four bytes leave one over after the first group of three, hence two padding signs; the five
  // bytes of the next line leave two over, hence one.
  EXPECT_NE(encodeStreamHello("KB 2", {}).find("\"layout\":\"S0IgMg==\""), std::string::npos);
  EXPECT_NE(encodeStreamHello("KB 2!", {}).find("\"layout\":\"S0IgMiE=\""), std::string::npos);
  // Values go as JSON strings, escapes included.
  EXPECT_NE(encodeStreamHello("", {{L"fontName", L"A \"B\" \\ \u00e9\n"}}).find("\"fontName\":\"A \\\"B\\\" \\\\ \xc3\xa9\\u000a\""),
            std::string::npos);
  // The last two settings are not in the file above, so the display list has to fill in defaults
  // too. The font name shows that %20% in the file has become a space before it is sent.
  for (const char* needed : {"\"backR\":\"12\"", "\"fontName\":\"Comic Sans\"", "\"keyCounts\":\"1\"",
                             "\"looseB\":\"100\"", "\"outlinePressedR\":\"0\""})
    EXPECT_NE(hello.find(needed), std::string::npos) << needed;
  // Both the key and its value are looked for, in case a value leaked under another name. The
  // quotes around x and debug match the whole key; a bare x could be found inside any longer word.
  for (const char* secret : {"pauseKeys", "91+92", "pauseFor", "Secret", "keyboardFile", "private_name",
                             "browserSource", "0123456789abcdef", "\"x\"", "\"debug\"", "trapKB"})
    EXPECT_EQ(hello.find(secret), std::string::npos) << secret;
  // A list handed in with other keys still sends only display settings.
  const std::string filtered = encodeStreamHello("", {{L"pauseFor", L"Secret.exe"}, {L"backG", L"3"}});
  // The filter sits in the encoder itself, so a caller that passes too much still does not send
  // it.
  EXPECT_EQ(filtered.find("Secret"), std::string::npos);
  EXPECT_NE(filtered.find("\"backG\":\"3\""), std::string::npos);
}

// Sets fields of each group to distinct values at chosen positions, so that a swapped index or a
// mixed-up field changes the text, and then compares the paused message with one from a state
// whose input was cleared by hand.
TEST(StreamProtocol, AFrameCarriesTheWholeStateAndAPausedOneNoInput) {
  FrameState live;
  // Held codes are kept as a set of bits and come out as an ascending list, here [65,300].
  live.held.set(65);
  live.held.set(300);
  live.shiftDown = true;
  live.capsLockOn = true;
  live.wheelCount[1] = 7;
  // The speeds and stick positions are exact binary fractions, so their decimal text has no
  // rounding to argue about.
  live.speedX = 0.5;
  live.speedY = -1.25;
  live.pad.trigger[1] = 200;
  live.pad.stick[0] = StickPosition{0.25f, -0.5f, true};
  // Has no counterpart in the expected text: the window size is not part of the message.
  live.clientWidth = 999;
  // Colours go out as unsigned decimals, so this one reads 4294902015. A signed conversion would
  // make it negative.
  live.colors.heldFace = 0xFFFF00FFu;
  live.colors.outlineHeld = true;
  live.colors.smallFontSize = -20;
  live.indicator.sensitivity = 150;
  live.indicator.restChannels[2] = 9;
  live.counters[0] = 4;
  // The zero in the middle has to stay in the list, because a count is known by its position
  // alone.
  live.keyCounts = {3, 0, 12};
  live.glow.kept.set(66);
  live.glow.fading = {FadingCode{67, 128}, FadingCode{1040, 9}};
  live.noController = true;
  live.colors.keepTapsLitMs = 250;
  live.fonts.large = FontSettings{L"Comic \"Sans\"", 0, 24};
  live.fonts.small = FontSettings{L"Arial", 5, -20};
  // The comparison covers the complete text, so it fixes the order of the fields and shows that
  // unset ones are sent as 0, not left out. A new field in the message has to be added here.
  EXPECT_EQ(encodeStreamFrame(live),
            "{\"type\":\"frame\",\"held\":[65,300],\"shift\":1,\"caps\":1,\"wheel\":[0,7,0,0],\"speed\":[0.5,-1.25],"
            "\"trigger\":[0,200],\"stick\":[[0.25,-0.5,1],[0,0,0]],\"paused\":0,\"counters\":[4,0,0],"
            "\"keyCounts\":[3,0,12],\"kept\":[66],\"fading\":[[67,128],[1040,9]],\"noController\":1,\"colors\":{\"background\":0,\"looseFace\":0,\"heldFace\":4294902015,"
            "\"looseLabel\":0,\"heldLabel\":0,\"looseOutline\":0,\"heldOutline\":0,\"outlineLoose\":0,"
            "\"outlineHeld\":1,\"scrollCounter\":0,\"keyCounts\":0,\"smallFontSize\":-20,\"keepTapsLit\":250,"
            "\"fadeOut\":0},"
            "\"indicator\":{\"rest\":[0,0,9],\"full\":[0,0,0],\"sensitivity\":150},"
            "\"fonts\":{\"large\":{\"name\":\"Comic \\\"Sans\\\"\",\"width\":0,\"height\":24},"
            "\"small\":{\"name\":\"Arial\",\"width\":5,\"height\":-20}}}");


  // Paused: whatever input the state still holds, the message is that of no input at all.
  FrameState quiet = live;
  // From here on just the input is cleared. Counters, key counts, colours, fonts and noController
  // keep their values, so the equality below also requires a paused frame to go on sending those.
  quiet.held.reset();
  quiet.shiftDown = quiet.capsLockOn = false;
  quiet.wheelCount[1] = 0;
  quiet.speedX = quiet.speedY = 0;
  quiet.pad = PadLevels{};
  quiet.glow = TapGlowFrame{};
  quiet.paused = true;
  // Differs from `live` in the flag alone; hiding the input is left entirely to the encoder.
  FrameState paused = live;
  paused.paused = true;
  EXPECT_EQ(encodeStreamFrame(paused), encodeStreamFrame(quiet));
  EXPECT_NE(encodeStreamFrame(paused).find("\"held\":[],\"shift\":0,\"caps\":0"), std::string::npos);
  EXPECT_NE(encodeStreamFrame(paused).find("\"paused\":1"), std::string::npos);
  EXPECT_NE(encodeStreamFrame(paused).find("\"kept\":[],\"fading\":[],\"noController\":1"), std::string::npos);
}

// Runs the hand-over on one thread, where the order of offers and takes is known exactly.
TEST(LatestFrame, AReaderGetsTheLatestFrameOnceAndNeverAQueue) {
  LatestFrame latest;
  EXPECT_EQ(takeLatestFrame(latest), nullptr);
  // Three offers with no take in between: the later ones replace the earlier, so the reader finds
  // 3 and nothing behind it.
  for (uint32_t n = 1; n <= 3; ++n) {
    FrameState state;
    state.counters[0] = n;
    offerLatestFrame(latest, state);
  }
  // Points into the hand-over itself and is not a copy. The test relies on it staying readable
  // across the next offer, and reads it no more once it has taken again.
  const FrameState* got = takeLatestFrame(latest);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->counters[0], 3u);
  EXPECT_EQ(takeLatestFrame(latest), nullptr);  // nothing new since
  FrameState fourth;
  fourth.counters[0] = 4;
  offerLatestFrame(latest, fourth);
  EXPECT_EQ(got->counters[0], 3u);  // the reader's slot is not written while it holds it
  got = takeLatestFrame(latest);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->counters[0], 4u);
}

// One writer and one reader run at full speed. The reader may miss frames, but must not see one
// twice, out of order or half written, and must get the final one.
TEST(LatestFrame, TwoThreadsSeeWholeFramesInOrderAndTheLastOneArrives) {
  LatestFrame latest;
  constexpr uint32_t frames = 100000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    FrameState state;
    for (uint32_t n = 1; n <= frames; ++n) {
      state.counters[0] = n;
      // Frame 10 carries three entries of 10, frame 11 four of 11, so both the length and the
      // values tell which frame a list belongs to.
      state.keyCounts.assign(n % 7, n);  // a torn copy would mix two frames' numbers
      offerLatestFrame(latest, state);
    }
    // Set after the final offer, which is what lets the reader treat it as a promise that no more
    // frames follow.
    done = true;
  });
  uint32_t last = 0, seen = 0;
  for (;;) {
    // Must be read before the take. If it were read after an empty take, the writer could offer
    // the last frame and set the flag in between, and the loop would end with that frame unread.
    const bool finished = done.load();
    if (const FrameState* got = takeLatestFrame(latest)) {
      // Greater, not greater by one, since skipped frames are allowed. The writer starts at 1, so
      // the first frame also passes against the initial 0.
      ASSERT_GT(got->counters[0], last);
      last = got->counters[0];
      ASSERT_EQ(got->keyCounts.size(), last % 7);
      for (uint32_t count : got->keyCounts) ASSERT_EQ(count, last);
      ++seen;
    } else if (finished) {
      break;
    }
  }
  writer.join();
  EXPECT_EQ(last, frames);
  EXPECT_GT(seen, 0u);
}
