// The browser source as a step of the running program: the server started when the
// settings ask for it, fed the layout and the display settings, and stopped at the end.
#pragma once
#include "app/app_context.h"

// Never fails the start-up: a server that cannot start is said once in a box, and
// Keyvista goes on without it. With "browserSource" off it opens no socket.
bool startBrowserSource(AppContext& context);
void stopBrowserSource(AppContext& context);
