// Checks a layout file for its author: the parser's own verdict, with the place and the
// reason of a failure in words, and warnings about what parses but will not look or work
// as meant.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a finding is about. Callers choose findings by kind, never by their words, which
// may be reworded. The errors follow the parser's LayoutFault.
enum class FindingKind {
  // Errors: the program does not load the file.
  Unreadable, FileTooLarge, HeaderIncomplete, RecordIncomplete, NotANumber, OutOfRange, TooManyKeys, DoesNotParse,
  // Warnings about the file.
  FileName, Version, SkippedRecord, UnreadTokens,
  // Warnings about one key (LayoutFinding::key), an overlap about two (key and otherKey).
  UnknownCode, CoversNothing, OutsideCanvas, UnderRightFrame, UnderBottomFrame, Overlap, UnknownEscape,
  LabelTooWide, LabelAtEdge, MissingGlyph,
  GamepadVirtualKey,  // a VK_GAMEPAD_* code, which the keyboard hook never reports
  BlankUnderShift,    // a label whose shifted label is empty
};

struct LayoutFinding {
  bool error = false;
  int line = 0;   // 1-based; 0 when the finding is about the file as a whole
  int token = 0;  // 1-based number of the token within its line; 0 with line 0
  std::string message;  // UTF-8
  FindingKind kind = FindingKind::DoesNotParse;
  // The index among the layout's keys (file order, KeyboardLayout::keys) of the key the
  // finding is about, and of the key it overlaps; -1 for none. A number that does not
  // read is about the key its record would have been.
  int key = -1;
  int otherKey = -1;
};

// A finding as one line, as kblint prints it and the editor lists it:
// "FILE: line L, token T: warning: MESSAGE" ("FILE: error: MESSAGE" for the file as a whole).
std::string findingLine(const std::string& fileName, const LayoutFinding& finding);
// A label as the program's text layout places it (GDI's: whole-pixel advances, no kerning,
// the font's cell centred in the key): the line's advance, the cell, and the box its ink
// covers, from the line's start and from the baseline (downwards), in pixels.
struct LabelInk {
  int32_t advance = 0;
  int32_t cellHeight = 0, ascent = 0;
  bool hasInk = false;  // false for a line of spaces
  double left = 0, right = 0, top = 0, bottom = 0;
  // Characters that neither the font nor a fallback font has (each shows as an empty box),
  // and the fonts that were looked in, as the message names them.
  std::u32string missing;
  std::string fontsLookedIn;
};

// A label whose ink comes closer than this to an edge of its key is warned about: it touches
// the edge (or an outline drawn there), or is cut.
constexpr double labelEdgeRoom = 1.0;

struct LayoutCheckOptions {
  // A label drawn with the small or the large font; null skips the label checks (a build
  // that cannot measure text).
  std::function<LabelInk(const std::wstring& label, bool smallFont)> measureLabel;
  // Named in the label-width warning, e.g. "Arial 24" and "Arial 20".
  std::string largeFontName, smallFontName;
};

// The room a Windows 10/11 window frame takes of the canvas at its right and bottom edges.
constexpr int frameRoomRight = 10;
constexpr int frameRoomBottom = 40;

struct LayoutCheck {
  bool passed = false;  // the program's parser reads the file with its keys
  std::vector<LayoutFinding> findings;  // at most one error, and only when not passed
};

// `fileName` is the name as the user gave it; its ending decides whether Keyvista lists it.
LayoutCheck checkLayoutText(std::string_view bytes, std::wstring_view fileName, const LayoutCheckOptions& options);
LayoutCheck checkLayoutFile(const std::wstring& path, const LayoutCheckOptions& options);
