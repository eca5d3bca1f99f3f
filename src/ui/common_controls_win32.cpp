// Loading Common Controls 6 for the dialog's controls.
#include "ui/common_controls.h"

#include <windows.h>

#include <commctrl.h>

void initCommonControls() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
}
