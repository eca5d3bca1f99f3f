// The looks: "Classic" is the colours a new settings file has; "Green screen" keeps every
// colour the picture draws outside OBS's chroma key at its defaults; "Dark" and "Light"
// give labels a WCAG 2 contrast of 4.5:1 or more on their faces; a look is current only
// when all nine colours are its own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "config/colors.h"
#include "config/config_store.h"
#include "config/look_presets.h"
#include "config/setting_keys.h"
#include "render/badges.h"
#include "stored_settings.h"

namespace {

struct Rgb {
  double r, g, b;  // 0 to 1, as a shader samples them
};

Rgb rgbOf(PackedColor c) { return Rgb{(c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0}; }
Rgb rgbOfArgb(uint32_t c) { return Rgb{(c >> 16 & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c & 0xFF) / 255.0}; }

// OBS's chroma-key filter compares colours by their Cr and Cb (BT.709, studio range, on
// the sampled values): a pixel whose distance from the key colour is below the similarity
// (400 → 0.40) is removed, and up to similarity plus smoothness (80 → 0.48) partly.
struct Chroma {
  double cr, cb;
};
Chroma chromaOf(const Rgb& c) {
  return Chroma{0.439216 * c.r - 0.398942 * c.g - 0.040274 * c.b + 0.501961,
                -0.100644 * c.r - 0.338572 * c.g + 0.439216 * c.b + 0.501961};
}
constexpr double obsSimilarity = 0.40, obsSmoothness = 0.08;

double distance(const Chroma& a, const Chroma& b) { return std::hypot(a.cr - b.cr, a.cb - b.cb); }

// From `p` to the nearest point of the segment a-b; Cr and Cb are linear in RGB, so the
// segment holds every blend of a and b.
double distanceToSegment(const Chroma& p, const Chroma& a, const Chroma& b) {
  const double dx = b.cr - a.cr, dy = b.cb - a.cb, length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.cr - a.cr) * dx + (p.cb - a.cb) * dy) / length2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return distance(p, Chroma{a.cr + t * dx, a.cb + t * dy});
}

// From `p` to the nearest blend of any of `points` (their convex hull): 0 inside it, else
// the nearest of the segments between two of them.
double distanceToBlends(const Chroma& p, const std::vector<Chroma>& points) {
  auto cross = [](const Chroma& o, const Chroma& a, const Chroma& b) {
    return (a.cr - o.cr) * (b.cb - o.cb) - (a.cb - o.cb) * (b.cr - o.cr);
  };
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j)
      for (size_t k = j + 1; k < points.size(); ++k) {
        if (std::fabs(cross(points[i], points[j], points[k])) < 1e-12) continue;  // no area: its edges below
        const double d1 = cross(points[i], points[j], p), d2 = cross(points[j], points[k], p),
                     d3 = cross(points[k], points[i], p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return 0;
      }
  double nearest = distance(p, points[0]);
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i; j < points.size(); ++j) nearest = std::fmin(nearest, distanceToSegment(p, points[i], points[j]));
  return nearest;
}

// WCAG 2: relative luminance of sRGB, and the contrast ratio of two colours.
double luminance(const Rgb& c) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double contrast(PackedColor a, PackedColor b) {
  const double la = luminance(rgbOf(a)), lb = luminance(rgbOf(b));
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

}  // namespace

TEST(LookMath, TheFiguresOfTheDefaultColoursAndTheKnownContrasts) {
  // The default keys and labels lie 0.173 from the default background: keyed out with it.
  const Chroma back = chromaOf(rgbOf(rgbColor(0, 0, 100)));
  for (PackedColor c : {rgbColor(100, 100, 100), rgbColor(0, 0, 0), rgbColor(255, 255, 255)})
    EXPECT_NEAR(distance(back, chromaOf(rgbOf(c))), 0.173, 0.0005);
  // Every grey lies 0.523 from OBS's green; green from itself 0.
  const Chroma green = chromaOf(rgbOf(rgbColor(0, 255, 0)));
  EXPECT_NEAR(distance(green, chromaOf(rgbOf(rgbColor(128, 128, 128)))), 0.5233, 0.0005);
  EXPECT_NEAR(distanceToBlends(green, {chromaOf(rgbOf(rgbColor(0, 0, 0))), chromaOf(rgbOf(rgbColor(0, 255, 0)))}),
              0.0, 1e-9);
  // A grey is a blend of red, green and blue: inside their triangle.
  EXPECT_EQ(distanceToBlends(chromaOf(rgbOf(rgbColor(128, 128, 128))),
                             {chromaOf(rgbOf(rgbColor(255, 0, 0))), chromaOf(rgbOf(rgbColor(0, 255, 0))),
                              chromaOf(rgbOf(rgbColor(0, 0, 255)))}),
            0.0);
  EXPECT_NEAR(contrast(rgbColor(0, 0, 0), rgbColor(255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(contrast(rgbColor(118, 118, 118), rgbColor(255, 255, 255)), 4.54, 0.01);
}

TEST(LookPresets, ClassicIsTheColoursOfANewSettingsFile) {
  StoreInFolder s;
  ASSERT_NE(currentLook(s.store), nullptr);
  EXPECT_EQ(currentLook(s.store)->id, LookId::Classic);
  EXPECT_TRUE(readLookColors(s.store) == lookPreset(LookId::Classic).colors);
}

// Faces, labels, outlines, the indicator's colours and the badges, held, loose and every
// blend the picture makes of them: a fade from held to loose, a label's anti-aliased edge
// on its face (at any point of a fade), the indicator's wedge between its two colours.
TEST(LookPresets, GreenScreenKeepsEveryDrawnColourOutsideOBSDefaultChromaKey) {
  const LookColors& look = lookPreset(LookId::GreenScreen).colors;
  EXPECT_EQ(look.background, rgbColor(0, 255, 0));
  const Chroma key = chromaOf(rgbOf(look.background));
  auto c = [](PackedColor color) { return chromaOf(rgbOf(color)); };
  auto argb = [](uint32_t color) { return chromaOf(rgbOfArgb(color)); };
  struct Group {
    const char* what;
    std::vector<Chroma> colours;  // and every blend of them
  };
  const Group groups[] = {
      {"faces held to loose", {c(look.heldFace), c(look.looseFace)}},
      {"labels held to loose", {c(look.heldLabel), c(look.looseLabel)}},
      {"outlines held to loose", {c(look.heldOutline), c(look.looseOutline)}},
      {"labels on their faces, held, loose and fading",
       {c(look.heldFace), c(look.looseFace), c(look.heldLabel), c(look.looseLabel)}},
      {"the speed indicator", {c(look.speedRest), c(look.speedFull)}},
      {"the badges", {argb(badgeFaceColor), argb(badgeTextColor), argb(badgeEdgeColor)}},
  };
  double nearest = 1.0;
  for (const Group& g : groups) {
    const double d = distanceToBlends(key, g.colours);
    EXPECT_GT(d, obsSimilarity + obsSmoothness) << g.what << " lie " << d << " from the key";
    nearest = std::fmin(nearest, d);
  }
  RecordProperty("nearestChromaDistance", std::to_string(nearest));
  // A control: the classic look on the same green does not pass (its outlines are green).
  const LookColors& classic = lookPreset(LookId::Classic).colors;
  EXPECT_LT(distanceToBlends(key, {c(classic.looseOutline)}), obsSimilarity);
}

TEST(LookPresets, DarkAndLightLabelsHaveAContrastOfFourAndAHalfToOneOnTheirFaces) {
  for (LookId id : {LookId::Dark, LookId::Light}) {
    const LookPreset& preset = lookPreset(id);
    EXPECT_GE(contrast(preset.colors.looseLabel, preset.colors.looseFace), 4.5) << "loose, " << "look " << int(id);
    EXPECT_GE(contrast(preset.colors.heldLabel, preset.colors.heldFace), 4.5) << "held, look " << int(id);
    // A held key stands out from a loose one too.
    EXPECT_GE(contrast(preset.colors.heldFace, preset.colors.looseFace), 1.5) << "look " << int(id);
  }
  // The classic look does not reach it: black on the loose grey.
  EXPECT_LT(contrast(rgbColor(0, 0, 0), rgbColor(100, 100, 100)), 4.5);
}

TEST(LookPresets, ALookIsAppliedAsNineColoursAndIsCurrentOnlyWhileAllNineAreItsOwn) {
  for (size_t i = 0; i < lookPresetCount; ++i) {
    StoreInFolder s;
    applyLook(s.store, lookPresets[i].colors);
    ASSERT_NE(currentLook(s.store), nullptr) << i;
    EXPECT_EQ(currentLook(s.store)->id, lookPresets[i].id);
    // Stored as the dialog stores a colour: three components, read back the same.
    EXPECT_EQ(getColor(s.store, backgroundColorKeys), lookPresets[i].colors.background);
    EXPECT_EQ(getColor(s.store, outlinePressedColorKeys), lookPresets[i].colors.heldOutline);
    // One component of any one colour moved: no look is current.
    for (const ColorSettingKeys* keys : {&backgroundColorKeys, &looseColorKeys, &pressedColorKeys, &fontColorKeys,
                                         &pressedFontColorKeys, &mouseSpeed1ColorKeys, &mouseSpeed2ColorKeys,
                                         &outlineColorKeys, &outlinePressedColorKeys}) {
      const PackedColor was = getColor(s.store, *keys);
      setColor(s.store, *keys, was ^ 0x010000);
      EXPECT_EQ(currentLook(s.store), nullptr) << i << " " << std::string(keys->blue, keys->blue + 1);
      setColor(s.store, *keys, was);
    }
    EXPECT_NE(currentLook(s.store), nullptr);
  }
  // The looks differ from one another.
  for (size_t i = 0; i < lookPresetCount; ++i)
    for (size_t j = i + 1; j < lookPresetCount; ++j) EXPECT_FALSE(lookPresets[i].colors == lookPresets[j].colors);
}
