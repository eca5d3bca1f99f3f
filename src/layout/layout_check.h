// Checks a layout file for its author: the parser's own verdict, with the place and the
// reason of a failure in words, and warnings about what parses but will not look or work
// as meant.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct LayoutFinding {
  bool error = false;
  int line = 0;   // 1-based; 0 when the finding is about the file as a whole
  int token = 0;  // 1-based number of the token within its line; 0 with line 0
  std::string message;  // UTF-8
};

struct LayoutCheckOptions {
  // Width in pixels of a label drawn with the small or the large font; null skips the
  // label-width check (a build that cannot measure text).
  std::function<double(const std::wstring& label, bool smallFont)> labelWidth;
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
