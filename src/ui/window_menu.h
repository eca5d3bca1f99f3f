// A popup menu as a table of rows: which items it shows, in which order, greyed or marked as
// the program's state says, and what each item does. The window's rows and their actions
// are on the Windows side (window_menu_win32.cpp), which turns the entries into a popup
// menu and runs a chosen command through its row; a new item is one more row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/window_options.h"

struct ConfigStore;

// What the rows look at.
struct MenuState {
  const ConfigStore* store = nullptr;  // the stored settings, for rows that show one
  bool elevated = false;
  WindowOptions options;  // as chosen (the stored settings)
  bool layeredAvailable = true;
  bool paused = false;  // the pause chosen from the menu
  bool drawnInSoftware = false;  // the software renderer draws (chosen, or Direct3D failed)
  bool drawInSoftwareOffered = true;  // false while see-through asks for the software renderer
};

// Whether "Restart as administrator" is offered and acts: only in a run without the rights.
// A run that has them (under Wine every run has) sees every key already, so there the item
// is not shown and the command does nothing.
constexpr bool offersRestartAsAdministrator(bool processElevated) { return !processElevated; }

using MenuCondition = bool (*)(const MenuState& state);
// What an item does when chosen: `window` is the menu's window (HWND), `id` the item's
// command id, so that one action can serve a group of rows.
using MenuAction = void (*)(void* window, uint32_t id);

enum class MenuRowKind {
  item,          // a command
  separator,
  submenuBegin,  // the rows up to the matching submenuEnd open from this one
  submenuEnd,
};

struct MenuRow {
  MenuRowKind kind;
  uint32_t id;           // the command's id (items only)
  const wchar_t* text;   // items and submenus
  MenuCondition shown;    // null: always shown
  MenuCondition enabled;  // null: never greyed
  MenuCondition checked;  // null: never marked
  bool radio;             // marked with a dot: one of a group
  MenuAction action = nullptr;  // items: what choosing it does
};

// One entry of the menu as shown.
struct MenuEntry {
  bool separator = false;
  uint32_t id = 0;
  const wchar_t* text = nullptr;
  bool enabled = true;
  bool checked = false;
  bool radio = false;
  std::vector<MenuEntry> submenu;  // a submenu when not empty
};

// The entries of the rows for a state; rows not shown leave no trace.
std::vector<MenuEntry> menuEntries(const MenuRow* rows, size_t count, const MenuState& state);

// The item row a chosen command id runs through, as the menu of that state offers it: null
// when no item has the id, or it is hidden or greyed, or in a submenu that is (a command
// the menu does not offer does nothing, whoever sends it).
const MenuRow* offeredMenuRow(const MenuRow* rows, size_t count, uint32_t id, const MenuState& state);

