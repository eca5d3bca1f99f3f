// A menu's entries for a state, and the row a chosen command runs through.
#include "ui/window_menu.h"

std::vector<MenuEntry> menuEntries(const MenuRow* rows, size_t count, const MenuState& state) {
  // The open submenus, innermost last; the menu itself at the bottom.
  std::vector<std::vector<MenuEntry>> open(1);
  std::vector<MenuEntry> heads;
  for (size_t i = 0; i < count; ++i) {
    const MenuRow& row = rows[i];
    if (row.kind == MenuRowKind::submenuEnd) {
      if (open.size() < 2) continue;  // an end without a beginning closes nothing
      MenuEntry head = heads.back();
      heads.pop_back();
      head.submenu = std::move(open.back());
      open.pop_back();
      // A submenu whose head is hidden, or that holds nothing, shows nothing.
      if (head.text && !head.submenu.empty()) open.back().push_back(std::move(head));
      continue;
    }
    const bool shown = !row.shown || row.shown(state);
    MenuEntry entry;
    entry.separator = row.kind == MenuRowKind::separator;
    entry.id = row.id;
    entry.text = shown ? row.text : nullptr;
    entry.enabled = !row.enabled || row.enabled(state);
    entry.checked = row.checked && row.checked(state);
    entry.radio = row.radio;
    if (row.kind == MenuRowKind::submenuBegin) {
      heads.push_back(entry);
      open.emplace_back();
      continue;
    }
    if (shown) open.back().push_back(entry);
  }
  // Submenus left open at the end of the table are dropped with their rows.
  return std::move(open.front());
}

const MenuRow* offeredMenuRow(const MenuRow* rows, size_t count, uint32_t id, const MenuState& state) {
  // Whether each open submenu is shown and not greyed, innermost last.
  std::vector<bool> open;
  const MenuRow* found = nullptr;
  size_t unclosed = 0;  // the submenus around the found row still open
  for (size_t i = 0; i < count; ++i) {
    const MenuRow& row = rows[i];
    if (row.kind == MenuRowKind::submenuEnd) {
      if (open.empty()) continue;  // an end without a beginning closes nothing
      open.pop_back();
      if (found && open.size() < unclosed) unclosed = open.size();
      continue;
    }
    const bool offered = (!row.shown || row.shown(state)) && (!row.enabled || row.enabled(state));
    if (row.kind == MenuRowKind::submenuBegin) {
      open.push_back(offered && (open.empty() || open.back()));
      continue;
    }
    // The first item of the id decides, as the menu shows it first.
    if (found || row.kind != MenuRowKind::item || row.id != id) continue;
    if (!offered || !(open.empty() || open.back())) return nullptr;
    found = &row;
    unclosed = open.size();
  }
  // A submenu left open at the end of the table is not shown, nor are its rows.
  return unclosed == 0 ? found : nullptr;
}
