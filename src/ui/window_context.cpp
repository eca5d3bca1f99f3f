// The window's record in use (see window_context.h).
#include "ui/window_context.h"

namespace {

WindowContext* current = nullptr;

}  // namespace

void setWindowContext(WindowContext* context) { current = context; }
WindowContext& windowContext() { return *current; }
WindowContext* windowContextInUse() { return current; }
