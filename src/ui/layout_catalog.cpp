// The settings dialog's layout lists: the usable layout files of a folder by category.
#include "ui/layout_catalog.h"

#include "config/text_ops.h"

void rebuildCatalog(LayoutCatalog& catalog, const std::wstring& directory, DirectoryVisit visitEntries) {
  catalog.clear();
  visitEntries(directory, [&](const std::wstring& name) {
    if (!endsWith(name, L".kb")) return false;
    std::wstring path = directory + name;
    if (probeLayoutVersion(path) != expectedLayoutVersion) return false;
    auto header = parseLayoutFile(path, false);
    if (header) catalog[header->category].push_back(name);
    return false;
  });
}

const std::vector<std::wstring>& layoutsOfCategory(LayoutCatalog& catalog, const std::wstring& category) {
  return catalog[category];
}
