// Running with administrator rights, and starting this exe again with them.
#pragma once
#include <string>

// Whether this process runs elevated (UAC's full administrator token, or a system with UAC
// off); false when Windows cannot say.
bool processIsElevated();
// Starts the exe at `path` with administrator rights (the "runas" verb, which brings up the
// UAC prompt) and waits until Windows has started it or the user declined. False when it
// did not start.
bool startElevated(const std::wstring& path);
