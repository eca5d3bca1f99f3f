// Which window renderer a run makes: the one place that decides it.
#include "render/window_renderer.h"

#include "render/window_renderer_d3d9.h"
#include "render/window_renderer_software_win32.h"

WindowRenderer windowRendererOf(WindowRendererKind kind) {
  // The process's one window; they stay until the process ends, so a message that comes
  // after the release still finds a record that does nothing.
  static Direct3DWindow direct3D;
  static SoftwareWindow software;
  return kind == WindowRendererKind::Software ? softwareWindowRenderer(software) : direct3DWindowRenderer(direct3D);
}

WindowRenderer chooseWindowRenderer(const ConfigStore& store) {
  return windowRendererOf(chosenRenderer(readRendererChoice(store)));
}
