// The overlay options' rules: styles, frame, resize band, alpha, topmost re-assertion and
// notification-icon events.
#include "ui/window_options.h"

#include <algorithm>
#include <limits>

#include "config/optional_settings.h"
#include "render/display_scale.h"

// Each option is read on its own, so one absent setting leaves the other four as they were stored.
WindowOptions readWindowOptions(const ConfigStore& store) {
  WindowOptions options;
  options.topMost = readOptionalBool(store, topMostSetting);
  options.frameless = readOptionalBool(store, framelessSetting);
  options.clickThrough = readOptionalBool(store, clickThroughSetting);
  options.opacity = readOptionalInt(store, opacitySetting);
  options.seeThrough = readOptionalBool(store, seeThroughSetting);
  return options;
}

// Compares field by field and writes only the differences. When opacity goes from 100 to 80 and
// nothing else changes, one setting is written. A new option needs its line here as well as in the
// reader, or a change to it is lost at the next start.
void storeWindowOptions(ConfigStore& store, const WindowOptions& before, const WindowOptions& after) {
  if (after.topMost != before.topMost) writeOptionalBool(store, topMostSetting, after.topMost);
  if (after.frameless != before.frameless) writeOptionalBool(store, framelessSetting, after.frameless);
  if (after.clickThrough != before.clickThrough) writeOptionalBool(store, clickThroughSetting, after.clickThrough);
  if (after.opacity != before.opacity) writeOptionalInt(store, opacitySetting, after.opacity);
  if (after.seeThrough != before.seeThrough) writeOptionalBool(store, seeThroughSetting, after.seeThrough);
}

// The window's code applies options again after a composition change only when this finds a
// difference, so every field has to take part.
bool operator==(const WindowOptions& a, const WindowOptions& b) {
  return a.topMost == b.topMost && a.frameless == b.frameless && a.clickThrough == b.clickThrough &&
         a.opacity == b.opacity && a.seeThrough == b.seeThrough;
}

int32_t clampOpacity(int32_t percent) { return std::min(maximumOpacity, std::max(minimumOpacity, percent)); }

// Multiplies before dividing, because percent / 100 in integers would be 0 for anything under 100.
// For 80: 80 * 255 = 20400, / 100 = 204.
uint8_t alphaForOpacity(int32_t percent) { return static_cast<uint8_t>(clampOpacity(percent) * 255 / 100); }

// Works on a copy: the user's choice stays as it was, so click-through, opacity and see-through
// come back once layered windows are available again. Topmost and frameless need no layering and
// pass through.
WindowOptions effectiveOptions(const WindowOptions& chosen, bool layeredAvailable) {
  WindowOptions effective = chosen;
  effective.opacity = clampOpacity(chosen.opacity);
  if (!layeredAvailable) {
    effective.clickThrough = false;
    effective.opacity = maximumOpacity;
    effective.seeThrough = false;
  }
  return effective;
}

// Expects effective options. Full opacity alone needs no layer, but click-through and the colour
// key do, even at full opacity.
bool isLayered(const WindowOptions& options) {
  return options.clickThrough || options.opacity < maximumOpacity || options.seeThrough;
}

WindowStyles creationStyles(const WindowOptions& effective) {
  WindowStyles styles{};
  styles.style = effective.frameless ? window_style::popup | window_style::sysMenu | window_style::minimizeBox
                                     : window_style::framed;
  // Starting from 0 leaves just the layer bits; topmost is added below because exStyleWithLayers
  // never sets it.
  styles.exStyle = exStyleWithLayers(0, effective);
  if (effective.topMost) styles.exStyle |= window_exstyle::topMost;
  return styles;
}

uint32_t styleWithFrame(uint32_t current, bool frameless) {
  // All frame bits are cleared first, so popup and caption never remain together when switching
  // either way.
  uint32_t style = current & ~window_style::frameBits;
  return style | (frameless ? window_style::popup : window_style::caption | window_style::thickFrame);
}

uint32_t exStyleWithLayers(uint32_t current, const WindowOptions& effective) {
  // Clearing before setting lets the same call turn layering off as well as on.
  uint32_t exStyle = current & ~(window_exstyle::layered | window_exstyle::transparent | window_exstyle::toolWindow);
  if (isLayered(effective)) exStyle |= window_exstyle::layered;
  if (effective.clickThrough) exStyle |= window_exstyle::transparent;
  return exStyle;
}

OuterSize frameSizeOf(const FrameInsets& insets) {
  return {insets.left + insets.right, insets.top + insets.bottom};
}

namespace {

// Takes a 64-bit value so that the sums of its callers cannot overflow before they are limited to
// the 32-bit range.
int32_t clampToInt32(int64_t value) {
  return static_cast<int32_t>(std::min<int64_t>(std::numeric_limits<int32_t>::max(),
                                                std::max<int64_t>(std::numeric_limits<int32_t>::min(), value)));
}

}  // namespace

// Insets are distances outward: subtracted at left and top, added at right and bottom. With 8 on
// each side, a client from 100 to 500 gives an outer rectangle from 92 to 508.
ScreenRect outerRectForClient(const ScreenRect& client, const FrameInsets& insets) {
  return {clampToInt32(static_cast<int64_t>(client.left) - insets.left),
          clampToInt32(static_cast<int64_t>(client.top) - insets.top),
          clampToInt32(static_cast<int64_t>(client.right) + insets.right),
          clampToInt32(static_cast<int64_t>(client.bottom) + insets.bottom)};
}

// Takes the ordinary frame off and puts the other on: width 1000 with a default frame of 16 and a
// new frame of 0 gives 984.
OuterSize layoutOuterSizeInFrame(OuterSize layoutOuter, OuterSize defaultFrame, OuterSize frame) {
  return {clampToInt32(static_cast<int64_t>(layoutOuter.width) - defaultFrame.width + frame.width),
          clampToInt32(static_cast<int64_t>(layoutOuter.height) - defaultFrame.height + frame.height)};
}

int32_t resizeBandWidth(int32_t dpi) { return scaleForDpi(6, dpi); }

HitZone frameHitTest(int32_t width, int32_t height, int32_t x, int32_t y, int32_t band) {
  // With width 800 and band 6, x from 0 to 5 is left and from 794 on is right.
  const bool left = x < band, right = x >= width - band;
  const bool top = y < band, bottom = y >= height - band;
  // Corners are tested before edges, since a corner point lies in two bands at once. In a window
  // narrower than two bands, left wins over right, and likewise top over bottom.
  if (top && left) return hitTopLeft;
  if (top && right) return hitTopRight;
  if (bottom && left) return hitBottomLeft;
  if (bottom && right) return hitBottomRight;
  if (left) return hitLeft;
  if (right) return hitRight;
  if (top) return hitTop;
  if (bottom) return hitBottom;
  return hitClient;
}

bool coveredByTopmostWindow(const ScreenRect& ours, const std::vector<WindowAbove>& above) {
  for (const WindowAbove& window : above) {
    if (!window.visible || !window.topMost || window.ownProcess) continue;
    const ScreenRect& r = window.rect;
    // The overlap must have an area: a window starting at 100 beside ours ending at 100 gives 100
    // < 100, so touching edges do not count.
    if (std::max(r.left, ours.left) < std::min(r.right, ours.right) &&
        std::max(r.top, ours.top) < std::min(r.bottom, ours.bottom))
      return true;
  }
  return false;
}

// Any one blocking state outweighs both reasons to act.
bool shouldReassertTopmost(const TopmostCheck& check) {
  if (!check.topMost || check.menuOpen || check.modalOpen || check.movingOrSizing || check.fullScreenGame)
    return false;
  return check.lostTopmost || check.covered;
}

bool trayIconShown(const WindowOptions& effective) { return effective.clickThrough || effective.seeThrough; }

TrayAction trayActionFor(uint32_t event, bool modalOpen, bool clickThrough) {
  const bool known = event == trayEventSelect || event == trayEventKeySelect || event == trayEventContextMenu;
  // Other icon events are dropped before the modal test, so they do not pull a dialog forward.
  if (!known) return TrayAction::none;
  // The dialog or box would sit unseen behind whatever the user is in.
  if (modalOpen) return TrayAction::bringModalForward;
  // The condition is (context menu or not click-through): a right click opens the menu even while
  // click-through is on, a plain select then turns it off.
  return event == trayEventContextMenu || !clickThrough ? TrayAction::openMenu : TrayAction::turnClickThroughOff;
}
