// Which window renderer a run makes: the one place that decides it.
#include "render/window_renderer.h"

#include "render/window_renderer_d3d9.h"

WindowRenderer chooseWindowRenderer(const ConfigStore&) {
  // The process's one window; it stays until the process ends, so a message that comes
  // after the release still finds a record that does nothing.
  static Direct3DWindow direct3D;
  return direct3DWindowRenderer(direct3D);
}
