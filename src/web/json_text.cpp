// Writing JSON text (json_text.h).
#include "web/json_text.h"

#include <cmath>
#include <cstdio>

void appendJsonString(std::string& out, const std::string& utf8) {
  out += '"';
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string jsonString(const std::string& utf8) {
  std::string out;
  appendJsonString(out, utf8);
  return out;
}

std::string jsonNumber(double value, int digits) {
  if (!std::isfinite(value)) return value > 0 ? "1e308" : value < 0 ? "-1e308" : "0";
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}
