// The rows of the main window's popup menu and their entries for a state.
#include "ui/window_menu.h"

#include "ui/resource_ids.h"

namespace {

bool restartAsAdministratorShown(const MenuState& s) { return offersRestartAsAdministrator(s.elevated); }
bool layeredAvailable(const MenuState& s) { return s.layeredAvailable; }
bool topMost(const MenuState& s) { return s.options.topMost; }
bool frameless(const MenuState& s) { return s.options.frameless; }
bool paused(const MenuState& s) { return s.paused; }
bool clickThrough(const MenuState& s) { return s.layeredAvailable && s.options.clickThrough; }

template <int index>
bool opacityIs(const MenuState& s) {
  return s.layeredAvailable && clampOpacity(s.options.opacity) == opacityChoices[index];
}

constexpr MenuRow item(uint32_t id, const wchar_t* text, MenuCondition shown = nullptr,
                       MenuCondition enabled = nullptr, MenuCondition checked = nullptr, bool radio = false) {
  return {MenuRowKind::item, id, text, shown, enabled, checked, radio};
}
constexpr MenuRow separator() { return {MenuRowKind::separator, 0, nullptr, nullptr, nullptr, nullptr, false}; }

}  // namespace

const MenuRow windowMenuRows[] = {
    item(IDM_SETTINGS, L"Settings"),
    item(IDM_RESET_SIZE, L"Reset window size"),
    item(IDM_EXIT, L"Exit"),
    item(IDM_RESTART, L"Restart"),
    // Only a program with administrator rights sees the keys typed into one that has them.
    item(IDM_RESTART_ADMIN, L"Restart as administrator", restartAsAdministratorShown),
    separator(),
    item(IDM_ALWAYS_ON_TOP, L"Always on top", nullptr, nullptr, topMost),
    item(IDM_HIDE_FRAME, L"Hide frame", nullptr, nullptr, frameless),
    item(IDM_CLICK_THROUGH, L"Click-through", nullptr, layeredAvailable, clickThrough),
    {MenuRowKind::submenuBegin, 0, L"Opacity", nullptr, layeredAvailable, nullptr, false},
    item(IDM_OPACITY_FIRST + 0, L"100 %", nullptr, layeredAvailable, opacityIs<0>, true),
    item(IDM_OPACITY_FIRST + 1, L"80 %", nullptr, layeredAvailable, opacityIs<1>, true),
    item(IDM_OPACITY_FIRST + 2, L"60 %", nullptr, layeredAvailable, opacityIs<2>, true),
    item(IDM_OPACITY_FIRST + 3, L"40 %", nullptr, layeredAvailable, opacityIs<3>, true),
    {MenuRowKind::submenuEnd, 0, nullptr, nullptr, nullptr, nullptr, false},
    separator(),
    item(IDM_PAUSE, L"Pause", nullptr, nullptr, paused),
    item(IDM_RESET_COUNTERS, L"Reset counters"),
};

const size_t windowMenuRowCount = sizeof(windowMenuRows) / sizeof(windowMenuRows[0]);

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

std::vector<MenuEntry> windowMenuEntries(const MenuState& state) {
  return menuEntries(windowMenuRows, windowMenuRowCount, state);
}

