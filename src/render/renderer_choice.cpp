// The renderer choice: the stored setting, the run's fallback, and when a removed device
// has failed long enough to give Direct3D up.
#include "render/renderer_choice.h"

#include "config/optional_settings.h"

RendererChoice readRendererChoice(const ConfigStore& store) {
  RendererChoice choice;
  choice.softwareStored = readOptionalText(store, rendererSetting) == rendererSoftware;
  choice.seeThrough = readOptionalBool(store, seeThroughSetting);
  return choice;
}

WindowRendererKind chosenRenderer(const RendererChoice& choice) {
  return choice.softwareStored || choice.direct3DFailed || choice.seeThrough ? WindowRendererKind::Software
                                                                             : WindowRendererKind::Direct3D;
}

bool drawInSoftwareTicked(const RendererChoice& choice) {
  return chosenRenderer(choice) == WindowRendererKind::Software;
}

bool drawInSoftwareOffered(const RendererChoice& choice) { return !choice.seeThrough; }

void toggleDrawInSoftware(ConfigStore& store, RendererChoice& choice) {
  if (!drawInSoftwareOffered(choice)) return;
  const bool software = !drawInSoftwareTicked(choice);
  choice.softwareStored = software;
  choice.direct3DFailed = false;
  writeOptionalText(store, rendererSetting, software ? rendererSoftware : rendererDirect3D);
}

bool setSeeThrough(RendererChoice& choice, bool on) {
  const WindowRendererKind before = chosenRenderer(choice);
  choice.seeThrough = on;
  return chosenRenderer(choice) != before;
}

bool recreationFailed(RecreationWatch& watch, int32_t nowMs, bool windowVisible, bool sessionUnlocked) {
  if (!windowVisible || !sessionUnlocked) {
    watch = RecreationWatch();
    return false;
  }
  if (watch.failures == 0) watch.firstFailureMs = nowMs;
  if (watch.failures < failedRecreationsBeforeFallback) ++watch.failures;
  // Differences modulo 2^32: a clock that wraps changes nothing.
  const int32_t elapsed =
      static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(watch.firstFailureMs));
  return watch.failures >= failedRecreationsBeforeFallback && elapsed >= fallbackAfterMs;
}

void deviceWorksAgain(RecreationWatch& watch) { watch = RecreationWatch(); }
