// Composing one frame: the background, each key's face, label and outline in file order,
// the speed indicator and the pad's marks in place of their keys, the counters and the
// badges; keys clear of each other go as one batch.
#include "render/frame.h"

#include <algorithm>
#include <cmath>

#include "codes/counter_label.h"
#include "layout/key_cover.h"
#include "layout/keyboard_layout.h"
#include "platform/int32_range.h"
#include "render/badges.h"
#include "render/mouse_indicator.h"
#include "render/pad_paint.h"
#include "render/see_through_canvas.h"

namespace {

// Open boxes: keys that only touch paint no pixel in common (without outlines). A box with
// a NaN edge meets everything, so such a key is never moved past another.
bool boxesMeet(const KeyCover& a, const KeyCover& b) {
  return !(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top);
}

// What a batch of keys still has to draw, in the order a single key draws: all faces in
// one list, then the labels, then each outline.
struct FrameBatch {
  std::vector<ScreenVertex> faces;
  struct Label {
    const std::wstring* text;
    LabelRect rect;
    bool smallFont;
    uint32_t color;
  };
  std::vector<Label> labels;
  std::vector<std::wstring> counters;  // texts of wheel counters the labels point into
  std::vector<ScreenVertex> outlines;  // five per key, each drawn as its own strip
};

void addFace(FrameBatch& batch, float l, float t, float r, float b, uint32_t color) {
  // The strip's triangles 0 and 2, which cover the rectangle, wound the same way.
  const ScreenVertex v[6] = {screenVertex(l, t, color), screenVertex(r, t, color), screenVertex(r, b, color),
                             screenVertex(r, b, color), screenVertex(l, b, color), screenVertex(l, t, color)};
  batch.faces.insert(batch.faces.end(), v, v + 6);
}

// Labels queued in the canvas between two flushes at most: a layout of long labels then
// still draws in steps that an exit can stop between.
constexpr size_t labelsPerFlush = 128;
constexpr size_t labelCharactersPerFlush = 4096;

// How much of the held look a key that is not held shows: 255 kept, a share while it
// fades, 0 otherwise.
uint8_t glowShare(const TapGlowFrame& glow, int32_t code) {
  if (code < 0 || code > highestInputCode) return 0;
  if (glow.kept.test(static_cast<size_t>(code))) return 255;
  auto it = std::lower_bound(glow.fading.begin(), glow.fading.end(), code,
                             [](const FadingCode& f, int32_t c) { return f.code < c; });
  return it != glow.fading.end() && it->code == code ? it->heldShare : 0;
}

bool stopAsked(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Draws what the batch holds; false when an exit was asked for part-way.
bool flushBatch(const Canvas& canvas, FrameBatch& batch, const std::atomic<bool>* stop) {
  if (!batch.faces.empty()) {
    const int count = static_cast<int>(batch.faces.size());
    canvas.drawVertices(canvas.target, PrimitiveKind::TriangleList, batch.faces.data(), count, count / 3);
  }
  size_t queued = 0, characters = 0;
  for (const FrameBatch::Label& label : batch.labels) {
    canvas.drawLabel(canvas.target, *label.text, label.rect, label.smallFont, label.color);
    ++queued;
    characters += label.text->size();
    if (queued < labelsPerFlush && characters < labelCharactersPerFlush) continue;
    if (canvas.flushLabels) canvas.flushLabels(canvas.target);
    queued = characters = 0;
    if (stopAsked(stop)) return false;
  }
  if (queued && canvas.flushLabels) canvas.flushLabels(canvas.target);
  for (size_t i = 0; i + 5 <= batch.outlines.size(); i += 5)
    canvas.drawVertices(canvas.target, PrimitiveKind::LineStrip, batch.outlines.data() + i, 5, 4);
  batch.faces.clear();
  batch.labels.clear();
  batch.counters.clear();
  batch.outlines.clear();
  return true;
}

}  // namespace

bool useShiftedLabel(bool capsInvertsShift, bool shiftDown, bool capsLockOn) {
  return capsInvertsShift ? shiftDown != capsLockOn : shiftDown;
}

LabelRect keyTextRect(const KeyDefinition& key) {
  const KeyLabelBox box = keyLabelBox(key);
  return LabelRect{box.left, box.top, box.right, box.bottom};
}

LayoutDrawing prepareLayoutDrawing(const KeyboardLayout& layout) {
  LayoutDrawing drawing;
  drawing.layout = &layout;
  const size_t count = layout.keys.size();
  std::vector<KeyCover> plain, outlined;
  plain.reserve(count);
  outlined.reserve(count);
  drawing.overlapsEarlier.assign(count, false);
  drawing.overlapsEarlierWithOutlines.assign(count, false);
  for (size_t i = 0; i < count; ++i) {
    const KeyDefinition& key = layout.keys[i];
    const CodePaint paint = codeKindOf(key.keyCode).paint;
    if (paint == CodePaint::TriggerFill || paint == CodePaint::StickMarks) drawing.hasPadLevels = true;
    if (key.keyCode >= PadA && key.keyCode <= PadRightStickRight) drawing.hasPadCodes = true;
    if (paintsIndicator(key.keyCode)) drawing.hasIndicator = true;
    else if (key.keyCode <= highestInputCode) drawing.shownCodes.set(key.keyCode);
    plain.push_back(keyPaintedCover(key, false));
    outlined.push_back(keyPaintedCover(key, true));
    for (size_t j = 0; j < i && !drawing.overlapsEarlier[i]; ++j)
      if (boxesMeet(plain[i], plain[j])) drawing.overlapsEarlier[i] = true;
    drawing.overlapsEarlierWithOutlines[i] = drawing.overlapsEarlier[i];
    for (size_t j = 0; j < i && !drawing.overlapsEarlierWithOutlines[i]; ++j)
      if (boxesMeet(outlined[i], outlined[j])) drawing.overlapsEarlierWithOutlines[i] = true;
  }
  return drawing;
}

BadgePlaces placeBadges(const KeyboardLayout& layout, int32_t smallFontSize, bool paused, bool noController) {
  BadgePlaces places;
  std::vector<LabelRect> taken;
  int32_t width = 0, height = 0;
  if (paused) {
    badgeSize(Badge::Paused, smallFontSize, width, height);
    places.paused = placeBadge(layout, width, height, taken);
    taken.push_back(places.paused);
  }
  if (noController) {
    badgeSize(Badge::NoController, smallFontSize, width, height);
    places.noController = placeBadge(layout, width, height, taken);
  }
  return places;
}

namespace {

bool composeOn(const Canvas& canvas, const LayoutDrawing& drawing, const FrameState& state,
               const std::atomic<bool>* stop) {
  const FrameSettings& settings = state.colors;
  const std::vector<KeyDefinition>& keys = drawing.layout->keys;
  canvas.beginFrame(canvas.target, settings.background);
  FrameBatch batch;
  batch.faces.reserve(keys.size() * 6);
  batch.labels.reserve(keys.size());
  // Live texts: wheel counts, counter keys and per-key counts, at most one per key.
  batch.counters.reserve(keys.size() + 1);

  const std::vector<bool>& overlaps =
      settings.outlineLoose || settings.outlineHeld ? drawing.overlapsEarlierWithOutlines : drawing.overlapsEarlier;
  auto abandon = [&] {
    if (canvas.abandonFrame) canvas.abandonFrame(canvas.target);
    return false;
  };
  for (size_t i = 0; i < keys.size(); ++i) {
    const KeyDefinition& key = keys[i];
    if (stopAsked(stop)) return abandon();
    if ((i >= overlaps.size() || overlaps[i]) && !flushBatch(canvas, batch, stop)) return abandon();
    const CodeKind& kind = codeKindOf(key.keyCode);
    if (kind.paint == CodePaint::Indicator) {
      // Drawn at once: whatever is still batched lies clear of it.
      drawMouseSpeedIndicator(canvas, key, state.indicator, state.speedX, state.speedY);
      continue;
    }
    const bool isHeld = key.keyCode <= highestInputCode && state.held.test(key.keyCode);
    // A kept or fading key only looks held: it is drawn in the held colours (or a blend of
    // them with the loose ones) and shows nothing else a held key shows.
    const uint8_t heldShare = isHeld ? 255 : glowShare(state.glow, key.keyCode);
    const bool looksHeld = heldShare >= 128;
    auto color = [heldShare](uint32_t loose, uint32_t held) { return blendColor(loose, held, heldShare); };
    const float right = key.x + key.width, bottom = key.y + key.height;
    if (kind.paint == CodePaint::TriggerFill) {
      // The part not pulled stays loose; a pull of 30 and more also turns the label.
      const float fillTop = triggerFillTop(key, state.pad.trigger[key.keyCode - PadLeftTrigger]);
      if (fillTop != key.y) addFace(batch, key.x, key.y, right, fillTop, settings.looseFace);
      if (fillTop != bottom) addFace(batch, key.x, fillTop, right, bottom, settings.heldFace);
    } else {
      addFace(batch, key.x, key.y, right, bottom, color(settings.looseFace, settings.heldFace));
    }
    if (kind.paint == CodePaint::StickMarks) {
      // Over its own face, under its label.
      if (!flushBatch(canvas, batch, stop)) return abandon();
      drawStickMarks(canvas, key, state.pad.stick[key.keyCode - PadLeftStick],
                     isHeld ? settings.heldLabel : settings.looseLabel);
    }

    const std::wstring* text = useShiftedLabel(key.capsInvertsShift, state.shiftDown, state.capsLockOn)
                                   ? &key.shiftedLabel
                                   : &key.label;
    // Reserved up front, one per key; a text past that flushes first, so the labels never
    // point into moved strings.
    auto liveText = [&](std::wstring value) -> const std::wstring* {
      if (batch.counters.size() == batch.counters.capacity() && !flushBatch(canvas, batch, stop)) return nullptr;
      batch.counters.push_back(std::move(value));
      return &batch.counters.back();
    };
    if (isHeld && settings.scrollCounter && kind.liveLabel == LiveLabel::WheelCount) {
      text = liveText(std::to_wstring(state.wheelCount[wheelDirection(key.keyCode)]));
      if (!text) return abandon();
    } else if (kind.liveLabel == LiveLabel::Counter) {
      text = liveText(counterLabel(*text, std::to_wstring(state.counters[key.keyCode - PressesPerSecond])));
      if (!text) return abandon();
    }
    LabelRect labelRect = keyTextRect(key);
    const uint32_t labelColor = color(settings.looseLabel, settings.heldLabel);
    if (i < state.keyCounts.size() && countsPresses(key.keyCode)) {
      // The count in the lower third, a pixel clear of the key's edges and of the label
      // above it; shortened where the whole number would not fit.
      LabelRect countRect = labelRect;
      countRect.top = clampToInt32(key.y + key.height * 2.0f / 3.0f);
      labelRect.bottom = countRect.top - 1;
      countRect.left += 1;
      countRect.right -= 1;
      countRect.bottom -= 1;
      const double room = static_cast<double>(countRect.right) - countRect.left;
      const std::wstring* count =
          liveText(countText(state.keyCounts[i], room, smallFontEmPx(settings.smallFontSize)));
      if (!count) return abandon();
      batch.labels.push_back(FrameBatch::Label{count, countRect, true, labelColor});
    }
    if (!text->empty()) batch.labels.push_back(FrameBatch::Label{text, labelRect, key.useSmallFont, labelColor});

    if (looksHeld ? settings.outlineHeld : settings.outlineLoose) {
      const uint32_t c = color(settings.looseOutline, settings.heldOutline);
      const ScreenVertex v[5] = {screenVertex(key.x, key.y, c), screenVertex(key.x, bottom, c),
                                 screenVertex(right, bottom, c), screenVertex(right, key.y, c),
                                 screenVertex(key.x, key.y, c)};
      batch.outlines.insert(batch.outlines.end(), v, v + 5);
    }
  }
  if (!flushBatch(canvas, batch, stop)) return abandon();
  if (state.paused || state.noController) {
    // Over every key, yet where they cover none, each in the badges' own look.
    static const std::wstring paused = pausedLabel, noController = noControllerLabel;
    const BadgePlaces places = placeBadges(*drawing.layout, settings.smallFontSize, state.paused, state.noController);
    auto addBadge = [&](const LabelRect& r, const std::wstring* text) {
      const float l = static_cast<float>(r.left), t = static_cast<float>(r.top), rt = static_cast<float>(r.right),
                  b = static_cast<float>(r.bottom);
      addFace(batch, l, t, rt, b, badgeFaceColor);
      batch.labels.push_back(FrameBatch::Label{text, r, true, badgeTextColor});
      const ScreenVertex v[5] = {screenVertex(l, t, badgeEdgeColor), screenVertex(l, b, badgeEdgeColor),
                                 screenVertex(rt, b, badgeEdgeColor), screenVertex(rt, t, badgeEdgeColor),
                                 screenVertex(l, t, badgeEdgeColor)};
      batch.outlines.insert(batch.outlines.end(), v, v + 5);
    };
    if (state.paused) addBadge(places.paused, &paused);
    if (state.noController) addBadge(places.noController, &noController);
    if (!flushBatch(canvas, batch, stop)) return abandon();
  }
  canvas.present(canvas.target);
  return true;
}

}  // namespace

bool composeFrame(const Canvas& canvas, const LayoutDrawing& drawing, const FrameState& state,
                  const std::atomic<bool>* stop) {
  if (!state.colors.seeThrough) return composeOn(canvas, drawing, state, stop);
  // Faces, labels, outlines, the indicator and the badges all show over the colour key.
  SeeThroughCanvas keyed;
  keyed.inner = canvas;
  return composeOn(seeThroughCanvas(keyed), drawing, state, stop);
}
