// Which renderer draws the window: Direct3D 9 unless the settings ask for software, or
// Direct3D could not draw during this run (it never started, or its device was removed
// and could not be made again). The fallback lasts for the run and is never stored.
#pragma once
#include <cstdint>

struct ConfigStore;

enum class WindowRendererKind { Direct3D, Software };

struct RendererChoice {
  bool softwareStored = false;  // "renderer software"
  bool direct3DFailed = false;  // this run only
  bool seeThrough = false;      // "seeThrough 1": the colour key needs the software picture
};

RendererChoice readRendererChoice(const ConfigStore& store);
WindowRendererKind chosenRenderer(const RendererChoice& choice);

// "Draw in software": ticked while the software renderer draws; greyed while see-through
// asks for it, which the item could not turn off.
bool drawInSoftwareTicked(const RendererChoice& choice);
bool drawInSoftwareOffered(const RendererChoice& choice);
// Choosing the item: the stored setting becomes the other of the two, and the fallback is
// forgotten, so choosing Direct3D tries it again. Writes "renderer". Nothing while greyed.
void toggleDrawInSoftware(ConfigStore& store, RendererChoice& choice);
// See-through turned on or off; true when another renderer is to draw now. "renderer" is
// left as it is, so turning it off returns to what the user chose.
bool setSeeThrough(RendererChoice& choice, bool on);

// Re-creations of a removed device that failed in a row. A failure while the window cannot
// be seen or the session is locked is normal (a lock screen, an elevation prompt) and
// starts the count again.
constexpr int32_t failedRecreationsBeforeFallback = 3;
// About a second from the first failure of the row: the render thread asks for a repair
// every 8 passes (0.26 s), so the fourth or fifth failure in a row gives Direct3D up.
constexpr int32_t fallbackAfterMs = 900;

struct RecreationWatch {
  int32_t failures = 0;
  int32_t firstFailureMs = 0;
};

// After a failed re-creation at `nowMs`: true when the window is to be drawn in software
// from now on, once three have failed in a row over about a second while it was visible
// and the session unlocked.
bool recreationFailed(RecreationWatch& watch, int32_t nowMs, bool windowVisible, bool sessionUnlocked);
// A device that works again ends the row.
void deviceWorksAgain(RecreationWatch& watch);
