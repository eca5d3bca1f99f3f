// A readable form of a menu's entries for tests: "id text" per entry, "-" for a separator,
// marks and greying in brackets, a submenu's entries indented under it.
#pragma once
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "ui/window_menu.h"

inline void describe(const std::vector<MenuEntry>& entries, const std::string& indent, std::vector<std::string>& out) {
  for (const MenuEntry& e : entries) {
    if (e.separator) {
      out.push_back(indent + "-");
      continue;
    }
    std::string line = indent + (e.submenu.empty() ? std::to_string(e.id) + " " : std::string("> "));
    line += wideToUtf8(e.text);  // "…" and any other text beyond ASCII as it reads
    if (e.checked) line += e.radio ? " (o)" : " (v)";
    if (!e.enabled) line += " [grey]";
    out.push_back(line);
    describe(e.submenu, indent + "  ", out);
  }
}
