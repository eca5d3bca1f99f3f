// Whether the program installs the low-level mouse hook, from plain values.
#pragma once

// "hookMouse" on and a layout that shows the mouse, or else "trapMouse" on (trapping
// needs the hook whatever the layout shows).
bool mouseHookWanted(bool hookMouse, bool layoutShowsMouse, bool trapMouse);
