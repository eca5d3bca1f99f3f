// The main window's overlay options (always on top, no frame, click-through, opacity, the
// see-through background):
// the window styles they ask for, the frame kept around a client area that does not move,
// the resize band of a frameless window, the layered attributes, when Keyvista puts itself
// back on top, and what the notification-area icon does. Free of Windows calls; the numbers
// of styles and hit-test codes are Windows' own.
#pragma once
#include <cstdint>
#include <vector>

#include "config/optional_settings.h"
#include "ui/window_rules.h"

struct WindowOptions {
  bool topMost = false;
  bool frameless = false;
  bool clickThrough = false;
  int32_t opacity = 100;  // percent, minimumOpacity to maximumOpacity
  bool seeThrough = false;  // the background colour is the window's colour key
};

// What the options keep while the program runs (a part of the window's context).
struct WindowOptionsState {
  bool prepared = false;          // read from the store: the window handles the options
  WindowOptions chosen;           // as stored
  bool layeredAvailable = true;   // false on Windows 7 without composition
  bool menuOpen = false;
  bool movingOrSizing = false;
  bool trayShown = false;
  bool trayTipClickThrough = false;  // the shown icon's tip is the click-through one
  // The colour key the window was given last (COLORREF), and the store's change count
  // it was read at: the key follows the background colour.
  bool keyApplied = false;
  uint32_t keyColor = 0;
  uint32_t keyStoreChange = 0;
  uint32_t taskbarCreatedMessage = 0;
};

struct ConfigStore;

// The options as stored (rows of the optional settings): each its default while absent or
// not accepted, the opacity clamped.
WindowOptions readWindowOptions(const ConfigStore& store);
// Writes what differs between `before` and `after`, so a setting the user never changed
// stays out of the file.
void storeWindowOptions(ConfigStore& store, const WindowOptions& before, const WindowOptions& after);

bool operator==(const WindowOptions& a, const WindowOptions& b);
inline bool operator!=(const WindowOptions& a, const WindowOptions& b) { return !(a == b); }

constexpr int32_t minimumOpacity = opacitySetting.minimum;
constexpr int32_t maximumOpacity = opacitySetting.maximum;
int32_t clampOpacity(int32_t percent);
// SetLayeredWindowAttributes' alpha: clamped percent * 255 / 100, rounded down.
uint8_t alphaForOpacity(int32_t percent);

// The options as the window can carry them: without layered windows it stays opaque and
// clickable, whatever the settings ask. See-through makes the software renderer draw,
// whose picture always shows in a layered window, so it goes only for a moment while the
// renderer changes.
WindowOptions effectiveOptions(const WindowOptions& chosen, bool layeredAvailable);
bool isLayered(const WindowOptions& options);

namespace window_style {
constexpr uint32_t popup = 0x80000000u;
constexpr uint32_t caption = 0x00C00000u;  // WS_BORDER | WS_DLGFRAME
constexpr uint32_t sysMenu = 0x00080000u;
constexpr uint32_t thickFrame = 0x00040000u;
constexpr uint32_t minimizeBox = 0x00020000u;
constexpr uint32_t framed = sysMenu | thickFrame | minimizeBox;  // the window as it always was
constexpr uint32_t frameBits = popup | caption | thickFrame;
}  // namespace window_style

namespace window_exstyle {
constexpr uint32_t topMost = 0x00000008u;
constexpr uint32_t transparent = 0x00000020u;
constexpr uint32_t toolWindow = 0x00000080u;
constexpr uint32_t layered = 0x00080000u;
}  // namespace window_exstyle

struct WindowStyles {
  uint32_t style;
  uint32_t exStyle;
};

// The styles to create the window with, for options already made effective. With none of
// the options set, exactly the styles of before (0xE0000, no extended style). The window
// always stays an ordinary top-level one (no tool window), so capture programs list it.
WindowStyles creationStyles(const WindowOptions& effective);

// A running window's style with its frame shown or hidden; every other bit kept. The
// caption is named outright: only creation adds it to an overlapped window by itself.
uint32_t styleWithFrame(uint32_t current, bool frameless);
// A running window's extended style for the layered options; topmost is left to the
// z-order call that sets it.
uint32_t exStyleWithLayers(uint32_t current, const WindowOptions& effective);

// How far the frame reaches beyond the client area on each side, in pixels.
struct FrameInsets {
  int32_t left, top, right, bottom;
};
OuterSize frameSizeOf(const FrameInsets& insets);

// The outer rectangle that puts the client area exactly at `client` (screen pixels).
ScreenRect outerRectForClient(const ScreenRect& client, const FrameInsets& insets);

// The outer size of the layout's picture under another frame: the client area stays what it
// is in the ordinary frame (`defaultFrame`), so the back buffer keeps its size and
// proportions in every mode. With the ordinary frame, layoutOuter itself.
OuterSize layoutOuterSizeInFrame(OuterSize layoutOuter, OuterSize defaultFrame, OuterSize frame);

// Windows' hit-test codes for a frameless window's resize band.
enum HitZone : int32_t {
  hitClient = 1,
  hitLeft = 10,
  hitRight = 11,
  hitTop = 12,
  hitTopLeft = 13,
  hitTopRight = 14,
  hitBottom = 15,
  hitBottomLeft = 16,
  hitBottomRight = 17,
};

// 6 pixels at 96 DPI, scaled like every other size.
int32_t resizeBandWidth(int32_t dpi);
// Where a point (relative to the window's top-left) of a frameless window of the given size
// falls: an edge or corner within `band` of the border, else the client area.
HitZone frameHitTest(int32_t width, int32_t height, int32_t x, int32_t y, int32_t band);

// A window lying above Keyvista's in the z-order.
struct WindowAbove {
  ScreenRect rect;
  bool visible;
  bool topMost;
  bool ownProcess;  // Keyvista's own menu, dialog or box
};

// Whether another program's visible topmost window covers part of `ours`.
bool coveredByTopmostWindow(const ScreenRect& ours, const std::vector<WindowAbove>& above);

struct TopmostCheck {
  bool topMost = false;         // the option is on
  bool menuOpen = false;        // Keyvista's popup menu is being shown
  bool modalOpen = false;       // the settings dialog or a question box is open
  bool movingOrSizing = false;  // the user drags the window or its border
  bool fullScreenGame = false;  // an exclusive full-screen Direct3D program runs
  bool lostTopmost = false;     // something took the topmost flag away
  bool covered = false;         // coveredByTopmostWindow
};

// The once-a-second check: put the window back on top? Never while the user works with
// Keyvista itself, and never over an exclusive full-screen game, which that could throw out
// of full screen.
bool shouldReassertTopmost(const TopmostCheck& check);

// SHQueryUserNotificationState's answer for an exclusive full-screen Direct3D program.
constexpr int32_t notificationStateRunningD3DFullScreen = 3;

// The opacity items of the menu, in order.
constexpr int32_t opacityChoices[] = {100, 80, 60, 40};
constexpr uint32_t opacityChoiceCount = sizeof(opacityChoices) / sizeof(opacityChoices[0]);

// The notification-area icon shows while clicks go through the window or its background,
// where the menu may be out of the mouse's reach.
bool trayIconShown(const WindowOptions& effective);
// Its tip says what a click on it does (at most 127 characters): with click-through on, a
// click turns it off; with only the background see-through, a click opens the menu.
constexpr const wchar_t* trayIconTip = L"Keyvista: click-through is on. Click to turn it off; right-click for the menu";
constexpr const wchar_t* trayIconMenuTip = L"Keyvista: click for the menu";

// What a notification-area icon event (NOTIFYICON_VERSION_4: the low word of lParam) does.
enum class TrayAction { none, bringModalForward, turnClickThroughOff, openMenu };
constexpr uint32_t trayEventSelect = 0x0400;     // NIN_SELECT
constexpr uint32_t trayEventKeySelect = 0x0401;  // NIN_KEYSELECT
constexpr uint32_t trayEventContextMenu = 0x007B;  // WM_CONTEXTMENU
TrayAction trayActionFor(uint32_t event, bool modalOpen, bool clickThrough);

// SetLayeredWindowAttributes' colour key (COLORREF: red low, then green, then blue) for a
// frame colour (ARGB): the background as the frame draws it.
constexpr uint32_t colorKeyOf(uint32_t argb) {
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}
