// The browser source's settings as the server needs them: read from the store's rows, and
// the token made (and stored) the first time the server is turned on.
#pragma once
#include <cstdint>
#include <string>

#include "stream/stream_token.h"

struct ConfigStore;

struct StreamChoice {
  bool on = false;
  uint16_t port = 47474;
  bool network = false;
};

StreamChoice readStreamChoice(const ConfigStore& store);
// The stored token; when there is none or it is malformed, a new one from `fill`, written
// to the store. Empty only when the generator failed (the server must not start then).
std::string ensureStreamToken(ConfigStore& store, RandomFill fill);
// The box's text when the server cannot listen on `port`.
std::wstring streamFailureText(uint16_t port);
// "New address": a new token, written to the store; empty (and the old one kept) when the
// generator failed.
std::string replaceStreamToken(ConfigStore& store, RandomFill fill);
