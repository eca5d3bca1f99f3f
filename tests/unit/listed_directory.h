// A directory listing that a test chooses, for the code that walks a folder's entries.
#pragma once
#include <string>
#include <vector>

#include "platform/files.h"

// A directory listing in a chosen order, as the system's search would hand it out.
inline std::vector<std::wstring> listedNames;
inline bool visitListedNames(const std::wstring&, const EntryVisitor& visit) {
  for (const std::wstring& name : listedNames)
    if (visit(name)) break;
  return true;
}
