// The usable layout files of the program's folder, grouped by the category their headers name.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "layout/startup_layout.h"

// Categories in ordinal, case-sensitive order; file names in the order the folder listed them.
using LayoutCatalog = std::map<std::wstring, std::vector<std::wstring>>;

void rebuildCatalog(LayoutCatalog& catalog, const std::wstring& directory, DirectoryVisit visitEntries = visitDirectory);

// The catalog's files of a category; a category it lacks is entered with no files.
const std::vector<std::wstring>& layoutsOfCategory(LayoutCatalog& catalog, const std::wstring& category);
