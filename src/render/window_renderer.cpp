// The plain rules behind the window renderers' entries.
#include "render/window_renderer.h"

bool layeredWindowsNeedComposition(uint32_t major, uint32_t minor) { return major < 6 || (major == 6 && minor <= 1); }

bool layeredWindowShowsPicture(WindowRendererKind kind, bool systemNeedsComposition, bool desktopComposed) {
  return kind == WindowRendererKind::Software || !systemNeedsComposition || desktopComposed;
}
