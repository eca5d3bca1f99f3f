// The main window's popup menu as a table of rows: which items it shows, in which order,
// greyed or marked as the program's state says. The Windows side turns the entries into a
// popup menu; a new item is one more row.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/window_options.h"

// What the rows look at.
struct MenuState {
  bool elevated = false;
  WindowOptions options;  // as chosen (the stored settings)
  bool layeredAvailable = true;
  bool paused = false;  // the pause chosen from the menu
};

// Whether "Restart as administrator" is offered and acts: only in a run without the rights.
// A run that has them (under Wine every run has) sees every key already, so there the item
// is not shown and the command does nothing.
constexpr bool offersRestartAsAdministrator(bool processElevated) { return !processElevated; }

using MenuCondition = bool (*)(const MenuState& state);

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
};

extern const MenuRow windowMenuRows[];
extern const size_t windowMenuRowCount;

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
std::vector<MenuEntry> windowMenuEntries(const MenuState& state);

