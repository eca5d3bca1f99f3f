// The choice of the one layout a run shows, with its fallback when the configured file is gone.
#pragma once
#include <memory>
#include <string>

#include "layout/keyboard_layout.h"
#include "platform/files.h"

struct ConfigStore;

enum LayoutStatus {
  LayoutLoaded = 0,
  FallbackLoaded = 1,
  NoLayoutFound = 2,
  LayoutParseError = 3,
  LayoutWrongVersion = 4,
};

using DirectoryVisit = bool (*)(const std::wstring& directory, const EntryVisitor& visit);

// May store a replacement file name under "keyboardFile"; sets `layout` when a file parsed.
LayoutStatus selectStartupLayout(ConfigStore& store, const std::wstring& exeDirectory,
                                 std::unique_ptr<KeyboardLayout>& layout,
                                 DirectoryVisit visitEntries = visitDirectory);
