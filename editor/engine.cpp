// The layout editor's engine: the layout being edited, kept as the program's own records,
// written with the program's file format, checked by its checker and drawn by its frame
// composition, for the page to call from JavaScript (built with Emscripten).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "codes/code_kinds.h"
#include "codes/code_names.h"
#include "codes/gamepad_virtual_keys.h"
#include "codes/input_codes.h"
#include "config/config_store.h"
#include "config/live_settings.h"
#include "config/settings_defaults.h"
#include "config/text_ops.h"
#include "layout/key_cover.h"
#include "layout/keyboard_layout.h"
#include "layout/layout_check.h"
#include "layout/layout_writer.h"
#include "platform/text_encoding.h"
#include "render/canvas.h"
#include "render/font_settings.h"
#include "render/frame.h"
#include "web/draw_ops.h"
#include "web/json_text.h"

// The page measures a label in the font the settings give, as the window would lay it out:
// eight numbers into `out` (LabelInk's fields in order); zeros while the page has no measure.
EM_JS(void, measureLabelOnPage, (const char* utf8, int smallFont, double* out), {
  var m = Module.measureLabel ? Module.measureLabel(UTF8ToString(utf8), smallFont !== 0) : [0, 0, 0, 0, 0, 0, 0, 0];
  for (var i = 0; i < 8; i++) HEAPF64[(out >> 3) + i] = m[i];
});

namespace {

// A key record as the file holds it: the parsed key, and its two labels as written, so a
// label nobody edits is saved exactly as it was read.
struct EditorKey {
  KeyDefinition key;
  std::string label, shiftedLabel;  // file bytes, escapes included
};

struct Document {
  int32_t width = 0, height = 0, version = expectedLayoutVersion;
  std::string category = "Custom";
  std::string fileName = "layout.kb";
  std::vector<EditorKey> keys;
};

Document doc;
ConfigStore settings;  // the defaults, or those of a settings file the user opened
std::string result;    // what the last call hands back to the page
std::string fileBytes;

// ---- text -------------------------------------------------------------------------------

// Enough digits for a double: an edge of a key's area, the sum of two floats.
std::string jsonDouble(double value) { return jsonNumber(value, 17); }

// ---- the file ---------------------------------------------------------------------------

// With the field of a record the finding points at in a canonical file (a KeyRecordField;
// 0 for the tag, the header and the file as a whole), for the page to name.
std::string findingJson(const LayoutFinding& f, const std::string& fileName) {
  const int field = f.line > canonicalHeaderLines && f.token > FieldTag ? f.token : 0;
  return "{\"error\":" + std::string(f.error ? "true" : "false") + ",\"line\":" + std::to_string(f.line) +
         ",\"token\":" + std::to_string(f.token) + ",\"field\":" + std::to_string(field) +
         ",\"message\":" + jsonString(f.message) + ",\"text\":" + jsonString(findingLine(fileName, f));
}

// How the picture marks a finding: overlaps hatched, keys at or past the canvas's edges
// framed, labels wider than their key framed dashed; the rest only listed.
const char* pictureMark(const LayoutFinding& f) {
  if (f.error) return "error";
  switch (f.kind) {
    case FindingKind::Overlap: return "overlap";
    case FindingKind::OutsideCanvas:
    case FindingKind::UnderRightFrame:
    case FindingKind::UnderBottomFrame: return "edge";
    case FindingKind::LabelTooWide:
    case FindingKind::LabelAtEdge: return "fit";
    default: return "other";
  }
}

LayoutCheckOptions checkOptions() {
  LayoutCheckOptions options;
  const FontSettings large = readLargeFontSettings(settings), small = readSmallFontSettings(settings);
  options.largeFontName = wideToUtf8(large.name) + " " + std::to_string(large.height);
  options.smallFontName = wideToUtf8(small.name) + " " + std::to_string(small.height);
  options.measureLabel = [](const std::wstring& label, bool smallFont) {
    double m[8] = {};
    measureLabelOnPage(wideToUtf8(label).c_str(), smallFont ? 1 : 0, m);
    LabelInk ink;
    ink.advance = static_cast<int32_t>(m[0]);
    ink.cellHeight = static_cast<int32_t>(m[1]);
    ink.ascent = static_cast<int32_t>(m[2]);
    ink.hasInk = m[3] != 0;
    ink.left = m[4], ink.right = m[5], ink.top = m[6], ink.bottom = m[7];
    return ink;
  };
  return options;
}

std::string fontJson(const FontSettings& f) {
  return "{\"name\":" + jsonString(wideToUtf8(f.name)) + ",\"height\":" + std::to_string(f.height) +
         ",\"width\":" + std::to_string(f.width) + "}";
}

// ---- the document as the program's records ----------------------------------------------

KeyboardLayout layoutOf(const Document& d) {
  KeyboardLayout layout;
  layout.width = d.width;
  layout.height = d.height;
  layout.nKeysDefined = static_cast<int32_t>(d.keys.size());
  layout.KBVersion = d.version;
  layout.category = widenLatin1(d.category);
  for (const EditorKey& k : d.keys) layout.keys.push_back(k.key);
  return layout;
}

// The bytes the document saves as.
std::string documentText(const Document& d) {
  std::vector<LabelTokens> labels;
  for (const EditorKey& k : d.keys) labels.push_back(LabelTokens{k.label, k.shiftedLabel});
  return canonicalLayoutText(layoutOf(d), labels);
}

// The key's area as the page draws and hit-tests it: left, top, right, bottom, each pair in
// order whatever the signs of the width and height.
std::string boxJson(const KeyArea& a) {
  return "[" + jsonDouble(std::min(a.left, a.right)) + "," + jsonDouble(std::min(a.top, a.bottom)) + "," +
         jsonDouble(std::max(a.left, a.right)) + "," + jsonDouble(std::max(a.top, a.bottom)) + "]";
}

bool validIndex(int index) { return index >= 0 && static_cast<size_t>(index) < doc.keys.size(); }

const char* hand(std::string text) {
  result = std::move(text);
  return result.c_str();
}

void setDefaultSettings() {
  settings.entries.clear();
  for (size_t i = 0; i < settingDefaultCount; ++i) settings.entries[settingDefaults[i].key] = settingDefaults[i].value;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kv_init() { setDefaultSettings(); }

// Reads a layout file's bytes. On success the file becomes the document; either way the
// checker's findings for the file as it is are handed back, with whether saving it would
// write other bytes.
EMSCRIPTEN_KEEPALIVE const char* kv_open(const char* bytes, int length, const char* name) {
  const std::string_view text(bytes, static_cast<size_t>(length));
  const std::string fileName = name;
  LayoutCheck check = checkLayoutText(text, utf8ToWide(fileName), checkOptions());
  std::string out = "{\"passed\":" + std::string(check.passed ? "true" : "false") + ",\"findings\":[";
  for (size_t i = 0; i < check.findings.size(); ++i) {
    if (i) out += ',';
    out += findingJson(check.findings[i], fileName) + "}";
  }
  out += "]";
  LayoutParseTrace trace;
  std::unique_ptr<KeyboardLayout> layout = check.passed ? parseLayoutText(text, true, &trace) : nullptr;
  if (layout) {
    Document next;
    next.width = layout->width;
    next.height = layout->height;
    next.version = layout->KBVersion;
    next.category = narrowLatin1(layout->category);
    next.fileName = fileName;
    for (size_t i = 0; i < layout->keys.size(); ++i)
      next.keys.push_back(EditorKey{layout->keys[i], trace.stored[i].label, trace.stored[i].shiftedLabel});
    doc = std::move(next);
    const std::string canonical = documentText(doc);
    out += ",\"canonical\":" + std::string(canonical == text ? "true" : "false");
    if (canonical != text) {
      // The first line that differs, for the page to name.
      size_t line = 1, at = 0;
      while (at < canonical.size() && at < text.size() && canonical[at] == text[at]) {
        if (text[at] == '\n') ++line;
        ++at;
      }
      out += ",\"firstDifferentLine\":" + std::to_string(line);
    }
  }
  return hand(out + "}");
}

EMSCRIPTEN_KEEPALIVE void kv_new(int width, int height) {
  doc = Document{};
  doc.width = width;
  doc.height = height;
}

// The document, for the page's lists and fields.
EMSCRIPTEN_KEEPALIVE const char* kv_document() {
  std::string out = "{\"width\":" + std::to_string(doc.width) + ",\"height\":" + std::to_string(doc.height) +
                    ",\"version\":" + std::to_string(doc.version) + ",\"category\":" +
                    jsonString(latin1ToUtf8(doc.category)) + ",\"fileName\":" + jsonString(doc.fileName) +
                    ",\"frameRoom\":{\"right\":" + std::to_string(frameRoomRight) +
                    ",\"bottom\":" + std::to_string(frameRoomBottom) + "},\"keys\":[";
  for (size_t i = 0; i < doc.keys.size(); ++i) {
    const EditorKey& k = doc.keys[i];
    const char* name = inputCodeName(k.key.keyCode);
    if (i) out += ',';
    out += "{\"code\":" + std::to_string(k.key.keyCode) + ",\"codeName\":" + jsonString(name ? name : "") +
           ",\"x\":" + jsonNumber(k.key.x) + ",\"y\":" + jsonNumber(k.key.y) + ",\"w\":" + jsonNumber(k.key.width) +
           ",\"h\":" + jsonNumber(k.key.height) + ",\"label\":" + jsonString(wideToUtf8(k.key.label)) +
           ",\"shifted\":" + jsonString(wideToUtf8(k.key.shiftedLabel)) + ",\"labelToken\":" +
           jsonString(latin1ToUtf8(k.label)) + ",\"shiftedToken\":" + jsonString(latin1ToUtf8(k.shiftedLabel)) +
           ",\"caps\":" + (k.key.capsInvertsShift ? "true" : "false") +
           ",\"small\":" + (k.key.useSmallFont ? "true" : "false") + ",\"line\":" +
           std::to_string(canonicalRecordLine(static_cast<int>(i))) + ",\"box\":" + boxJson(keyArea(k.key)) + "}";
  }
  return hand(out + "]}");
}

// The checker's findings for the file the document saves as, each with the key it is about.
EMSCRIPTEN_KEEPALIVE const char* kv_check() {
  const std::string text = documentText(doc);
  LayoutCheck check = checkLayoutText(text, utf8ToWide(doc.fileName), checkOptions());
  std::string out = "{\"passed\":" + std::string(check.passed ? "true" : "false") + ",\"findings\":[";
  for (size_t i = 0; i < check.findings.size(); ++i) {
    const LayoutFinding& f = check.findings[i];
    if (i) out += ',';
    out += findingJson(f, doc.fileName);
    out += ",\"key\":" + std::to_string(validIndex(f.key) ? f.key : -1) +
           ",\"other\":" + std::to_string(validIndex(f.otherKey) ? f.otherKey : -1) + ",\"kind\":\"" +
           pictureMark(f) + "\"}";
  }
  return hand(out + "]}");
}

// One frame as the program draws it, as the draw operations of web/draw_ops.h.
EMSCRIPTEN_KEEPALIVE const char* kv_frame(int shift, int capsLock, int heldCode) {
  const KeyboardLayout layout = layoutOf(doc);
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  FrameState state;
  if (heldCode >= 0 && heldCode <= highestInputCode && drawing.shownCodes.test(static_cast<size_t>(heldCode)))
    state.held.set(static_cast<size_t>(heldCode));
  state.shiftDown = shift != 0;
  state.capsLockOn = capsLock != 0;
  state.colors = readFrameSettings(settings);
  state.indicator = readMouseIndicatorSettings(settings);
  DrawRecording recording;
  composeFrame(recordingCanvas(recording), drawing, state);
  return hand(drawOpsJson(recording));
}

// One frame of the browser source (src/stream/page/overlay.js): the streamed FrameState as
// numbers, in the order overlay.js's frameNumbers writes them, composed with the layout
// opened last and the fonts of the settings taken last, as draw operations.
EMSCRIPTEN_KEEPALIVE const char* kv_live_frame(const double* numbers, int count) {
  size_t at = 0;
  const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
  auto next = [&]() { return at < size ? numbers[at++] : 0.0; };
  auto whole = [&]() {
    const double v = next();
    return std::isfinite(v) && v >= -2147483648.0 && v <= 4294967295.0 ? static_cast<int64_t>(v) : int64_t{0};
  };
  const KeyboardLayout layout = layoutOf(doc);
  const LayoutDrawing drawing = prepareLayoutDrawing(layout);
  FrameState state;
  state.paused = whole() != 0;
  state.shiftDown = whole() != 0;
  state.capsLockOn = whole() != 0;
  for (uint32_t& w : state.wheelCount) w = static_cast<uint32_t>(whole());
  state.speedX = next();
  state.speedY = next();
  for (uint8_t& t : state.pad.trigger) t = static_cast<uint8_t>(whole());
  for (StickPosition& stick : state.pad.stick) {
    stick.x = static_cast<float>(next());
    stick.y = static_cast<float>(next());
    stick.outsideDeadZone = whole() != 0;
  }
  for (uint32_t& c : state.counters) c = static_cast<uint32_t>(whole());
  FrameSettings& colors = state.colors;
  for (uint32_t* c : {&colors.background, &colors.looseFace, &colors.heldFace, &colors.looseLabel, &colors.heldLabel,
                      &colors.looseOutline, &colors.heldOutline})
    *c = static_cast<uint32_t>(whole());
  colors.outlineLoose = whole() != 0;
  colors.outlineHeld = whole() != 0;
  colors.scrollCounter = whole() != 0;
  colors.keyCounts = whole() != 0;
  colors.smallFontSize = static_cast<int32_t>(whole());
  for (int32_t& c : state.indicator.restChannels) c = static_cast<int32_t>(whole());
  for (int32_t& c : state.indicator.fullSpeedChannels) c = static_cast<int32_t>(whole());
  state.indicator.sensitivity = static_cast<int32_t>(whole());
  for (int64_t held = whole(); held > 0 && at < size; --held) {
    const int64_t code = whole();
    if (code >= 0 && code <= highestInputCode) state.held.set(static_cast<size_t>(code));
  }
  for (int64_t keys = whole(); keys > 0 && at < size; --keys) state.keyCounts.push_back(static_cast<uint32_t>(whole()));
  state.noController = whole() != 0;
  for (int64_t kept = whole(); kept > 0 && at < size; --kept) {
    const int64_t code = whole();
    if (code >= 0 && code <= highestInputCode) state.glow.kept.set(static_cast<size_t>(code));
  }
  // Fading keys as code and held share, by code as the frame looks them up.
  for (int64_t fading = whole(); fading > 0 && at < size; --fading) {
    const int64_t code = whole(), share = whole();
    if (code >= 0 && code <= highestInputCode && share > 0 && share <= 255 &&
        (state.glow.fading.empty() || state.glow.fading.back().code < code))
      state.glow.fading.push_back(FadingCode{static_cast<int32_t>(code), static_cast<uint8_t>(share)});
  }
  state.clientWidth = layout.width;
  state.clientHeight = layout.height;
  state.fonts = FrameFonts{readLargeFontSettings(settings), readSmallFontSettings(settings)};
  DrawRecording recording;
  composeFrame(recordingCanvas(recording), drawing, state);
  return hand(drawOpsJson(recording));
}

// Takes the settings file's colours and fonts; hands back the fonts.
EMSCRIPTEN_KEEPALIVE const char* kv_settings(const char* bytes, int length) {
  setDefaultSettings();
  if (bytes && length > 0) readSettingsPairs(std::string_view(bytes, static_cast<size_t>(length)), settings.entries);
  return hand("{\"large\":" + fontJson(readLargeFontSettings(settings)) +
              ",\"small\":" + fontJson(readSmallFontSettings(settings)) + "}");
}

EMSCRIPTEN_KEEPALIVE void kv_set_rect(int index, double x, double y, double width, double height) {
  if (!validIndex(index)) return;
  KeyDefinition& k = doc.keys[index].key;
  k.x = static_cast<float>(x);
  k.y = static_cast<float>(y);
  k.width = static_cast<float>(width);
  k.height = static_cast<float>(height);
}

// Moves by whole pixels in the key's own float arithmetic, so a key at 42.67 stays on its
// fraction.
EMSCRIPTEN_KEEPALIVE void kv_move(int index, int dx, int dy) {
  if (!validIndex(index)) return;
  doc.keys[index].key.x += static_cast<float>(dx);
  doc.keys[index].key.y += static_cast<float>(dy);
}

EMSCRIPTEN_KEEPALIVE void kv_set_code(int index, int code) {
  if (validIndex(index) && code >= 0 && code <= 0xFFFF) doc.keys[index].key.keyCode = static_cast<uint16_t>(code);
}

EMSCRIPTEN_KEEPALIVE void kv_set_flags(int index, int capsInvertsShift, int useSmallFont) {
  if (!validIndex(index)) return;
  doc.keys[index].key.capsInvertsShift = capsInvertsShift != 0;
  doc.keys[index].key.useSmallFont = useSmallFont != 0;
}

// Sets a label (0) or the shifted label (1) from its text; hands back the token written,
// or why the text cannot be written.
EMSCRIPTEN_KEEPALIVE const char* kv_set_label(int index, int shifted, const char* utf8) {
  if (!validIndex(index)) return hand("{\"ok\":false,\"why\":\"no such key\"}");
  const std::wstring text = utf8ToWide(utf8);
  std::string why;
  std::string token = escapeLabel(text, why);
  if (token.empty()) return hand("{\"ok\":false,\"why\":" + jsonString(why) + "}");
  EditorKey& k = doc.keys[index];
  (shifted ? k.shiftedLabel : k.label) = token;
  (shifted ? k.key.shiftedLabel : k.key.label) = text;
  return hand("{\"ok\":true,\"token\":" + jsonString(latin1ToUtf8(token)) + "}");
}

EMSCRIPTEN_KEEPALIVE int kv_add_key(double x, double y, double width, double height) {
  EditorKey k;
  k.key.x = static_cast<float>(x);
  k.key.y = static_cast<float>(y);
  k.key.width = static_cast<float>(width);
  k.key.height = static_cast<float>(height);
  k.label = k.shiftedLabel = "%0%";
  doc.keys.push_back(k);
  return static_cast<int>(doc.keys.size()) - 1;
}

// A copy of the key just right of it, drawn after every other key.
EMSCRIPTEN_KEEPALIVE int kv_duplicate(int index) {
  if (!validIndex(index)) return -1;
  EditorKey k = doc.keys[index];
  k.key.x += k.key.width + 2;
  doc.keys.push_back(k);
  return static_cast<int>(doc.keys.size()) - 1;
}

EMSCRIPTEN_KEEPALIVE void kv_delete(int index) {
  if (validIndex(index)) doc.keys.erase(doc.keys.begin() + index);
}

EMSCRIPTEN_KEEPALIVE void kv_set_canvas(int width, int height) {
  doc.width = width;
  doc.height = height;
}

// The category is one token of the file, shown as written; false when the text cannot be one.
EMSCRIPTEN_KEEPALIVE int kv_set_category(const char* utf8) {
  const std::wstring text = utf8ToWide(utf8);
  if (text.empty()) return 0;
  for (wchar_t c : text)
    if (static_cast<uint32_t>(c) > 0xFF || isFileWhitespace(static_cast<unsigned>(c))) return 0;
  doc.category = narrowLatin1(text);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void kv_set_file_name(const char* utf8) { doc.fileName = utf8; }

// The bytes the document saves as.
EMSCRIPTEN_KEEPALIVE const char* kv_text() {
  fileBytes = documentText(doc);
  return fileBytes.data();
}
EMSCRIPTEN_KEEPALIVE int kv_text_size() { return static_cast<int>(fileBytes.size()); }

// The labels a layout file's first key with the code carries, as text: what "Press a key…"
// gives a key, from the shipped layout of the chosen keyboard.
EMSCRIPTEN_KEEPALIVE const char* kv_labels_of(const char* bytes, int length, int code) {
  const std::unique_ptr<KeyboardLayout> layout = parseLayoutText(std::string_view(bytes, static_cast<size_t>(length)), true);
  if (layout)
    for (const KeyDefinition& key : layout->keys)
      if (key.keyCode == code)
        return hand("{\"found\":true,\"label\":" + jsonString(wideToUtf8(key.label)) +
                    ",\"shifted\":" + jsonString(wideToUtf8(key.shiftedLabel)) + "}");
  return hand("{\"found\":false}");
}

// Every code a key may carry that has a name, with its name, whether it is a key of the
// keyboard and, for a gamepad virtual key (which the keyboard hook never reports), the pad
// code to use instead (0 otherwise), row by row of the code-kinds table, so codes that new
// rows bring appear here without the page knowing them.
EMSCRIPTEN_KEEPALIVE const char* kv_codes() {
  std::string out = "[";
  for (const CodeKind& row : codeKinds) {
    for (InputCode code = row.first; code <= row.last; ++code) {
      const char* name = row.naming == CodeNaming::Own         ? row.names[code - row.first]
                         : row.naming == CodeNaming::VirtualKey ? virtualKeyName(code)
                                                                : nullptr;
      if (!name) continue;
      if (out.size() > 1) out += ',';
      out += "[" + std::to_string(code) + "," + jsonString(name) + "," +
             (row.kind == CodeKindId::KeyboardKey ? "true" : "false") + "," +
             std::to_string(padCodeForGamepadVirtualKey(code)) + "]";
    }
  }
  return hand(out + "]");
}

}  // extern "C"
