// The rule for installing the mouse hook.
#include "app/mouse_hook_rule.h"

bool mouseHookWanted(bool hookMouse, bool layoutShowsMouse, bool trapMouse) {
  return (hookMouse && layoutShowsMouse) || trapMouse;
}
