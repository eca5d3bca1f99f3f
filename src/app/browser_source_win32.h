// The browser source as a step of the running program: the server started when the
// settings ask for it, fed the layout and the display settings, and stopped at the end.
#pragma once
#include "app/app_context.h"

struct FrameState;
struct LayoutDrawing;

// The render thread's viewer of the stream (`slot` is the context's streamSlot): hands the
// frame to the server, if one runs, without ever waiting; never owes a frame.
bool takeStreamFrame(void* slot, const FrameState& frame, const LayoutDrawing& drawing, bool repaint);

// Never fails the start-up: a server that cannot start is said once in a box, and
// Keyvista goes on without it. With "browserSource" off it opens no socket.
bool startBrowserSource(AppContext& context);
void stopBrowserSource(AppContext& context);
