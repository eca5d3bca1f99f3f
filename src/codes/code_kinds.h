// The one table of code kinds: for every input code, whether it can be held, how a layout
// key with it is painted, whether its label is live, and how it is named. The frame, the
// layout checker, the parser's mouse flag and the code names all read it; a new kind of
// input is a new row here.
#pragma once
#include <cstdint>

#include "codes/input_codes.h"

enum class CodeKindId : uint8_t {
  KeyboardKey,
  NumpadEnter,
  MouseButton,
  SpeedIndicator,
  WheelDirection,
  Counter,
  PadButton,
  PadTrigger,
  PadStick,
  PadStickDirection,
  Unassigned,  // a code no source reports
};

// What a layout key with the code paints.
enum class CodePaint : uint8_t {
  Face,       // a face with its label and optional outline
  Indicator,  // the mouse speed indicator, in place of face, label and outline
  TriggerFill,  // a face filled from the bottom as far as the pad's trigger is pulled
  StickMarks,   // a face with a circle and a dot where the pad's stick is, in the label colour
};

// What a held key shows in place of its label.
enum class LiveLabel : uint8_t {
  None,
  WheelCount,  // the notches of its wheel direction, while "scrollCounter" is on
  Counter,     // always: its counter's number in place of "#" in the label
};

enum class CodeNaming : uint8_t {
  VirtualKey,  // by its Windows virtual-key name
  Own,         // by the row's own names
  None,        // nothing names it: the checker warns that nothing lights such a key
};

struct CodeKind {
  CodeKindId kind;
  InputCode first, last;  // the codes of the row
  // Enters the held list: keys and buttons from press to release, wheel directions until
  // their deadline passes.
  bool canBeHeld;
  CodePaint paint;
  LiveLabel liveLabel;
  // A layout with such a key shows the mouse, so the mouse hook is wanted for it.
  bool marksMouseLayout;
  // The virtual key whose platform state says whether `first` is still down (the row's
  // next codes follow on), asked when a release may have been missed; 0: never asked.
  int32_t firstStateKey;
  CodeNaming naming;
  const char* const* names;  // with CodeNaming::Own, the names of first to last
};

inline constexpr const char* const numpadEnterNames[] = {"NumpadEnter"};
inline constexpr const char* const mainButtonNames[] = {"MouseLeft", "MouseRight"};
inline constexpr const char* const speedIndicatorNames[] = {"MouseSpeedIndicator"};
inline constexpr const char* const wheelNames[] = {"WheelUp", "WheelDown", "WheelRight", "WheelLeft"};
inline constexpr const char* const otherButtonNames[] = {"MouseMiddle", "MouseX1", "MouseX2"};
inline constexpr const char* const counterNames[] = {"PressesPerSecond", "TotalPresses", "PeakPerSecond"};
inline constexpr const char* const padButtonNames[] = {
    "PadA",    "PadB",          "PadX",           "PadY",      "PadLeftShoulder", "PadRightShoulder", "PadBack",
    "PadStart", "PadLeftStickClick", "PadRightStickClick", "PadDpadUp", "PadDpadDown", "PadDpadLeft", "PadDpadRight"};
inline constexpr const char* const padTriggerNames[] = {"PadLeftTrigger", "PadRightTrigger"};
inline constexpr const char* const padStickNames[] = {"PadLeftStick", "PadRightStick"};
inline constexpr const char* const padStickDirectionNames[] = {
    "PadLeftStickUp",  "PadLeftStickDown",  "PadLeftStickLeft",  "PadLeftStickRight",
    "PadRightStickUp", "PadRightStickDown", "PadRightStickLeft", "PadRightStickRight"};

// In code order. The left and right buttons are asked of the platform as virtual keys 1
// and 2; the middle and extra buttons and the keypad Enter never are.
// Columns: kind, first, last, canBeHeld, paint, liveLabel, marksMouseLayout,
// firstStateKey, naming, names.
inline constexpr CodeKind codeKinds[] = {
    {CodeKindId::KeyboardKey, 1, 255, true, CodePaint::Face, LiveLabel::None, false, 1,
     CodeNaming::VirtualKey, nullptr},
    {CodeKindId::NumpadEnter, NumpadEnter, NumpadEnter, true, CodePaint::Face, LiveLabel::None, false,
     0, CodeNaming::Own, numpadEnterNames},
    {CodeKindId::MouseButton, MouseLeft, MouseRight, true, CodePaint::Face, LiveLabel::None, true, 1,
     CodeNaming::Own, mainButtonNames},
    {CodeKindId::SpeedIndicator, MouseSpeedIndicator, MouseSpeedIndicator, false, CodePaint::Indicator,
     LiveLabel::None, true, 0, CodeNaming::Own, speedIndicatorNames},
    {CodeKindId::WheelDirection, WheelUp, WheelLeft, true, CodePaint::Face, LiveLabel::WheelCount,
     false, 0, CodeNaming::Own, wheelNames},
    {CodeKindId::MouseButton, MouseMiddle, MouseX2, true, CodePaint::Face, LiveLabel::None, false, 0,
     CodeNaming::Own, otherButtonNames},
    {CodeKindId::Counter, PressesPerSecond, PeakPerSecond, false, CodePaint::Face, LiveLabel::Counter, false, 0,
     CodeNaming::Own, counterNames},
    // The pad's codes are held while the pad poller says so; a trigger from a pull of 30, a
    // stick outside its dead zone, a direction beyond half-way.
    {CodeKindId::PadButton, PadA, PadDpadRight, true, CodePaint::Face, LiveLabel::None, false, 0, CodeNaming::Own,
     padButtonNames},
    {CodeKindId::PadTrigger, PadLeftTrigger, PadRightTrigger, true, CodePaint::TriggerFill, LiveLabel::None, false,
     0, CodeNaming::Own, padTriggerNames},
    {CodeKindId::PadStick, PadLeftStick, PadRightStick, true, CodePaint::StickMarks, LiveLabel::None, false, 0,
     CodeNaming::Own, padStickNames},
    {CodeKindId::PadStickDirection, PadLeftStickUp, PadRightStickRight, true, CodePaint::Face, LiveLabel::None,
     false, 0, CodeNaming::Own, padStickDirectionNames},
};

// The row of codes that no source reports (0, 256 to 1024, and every code past the table):
// a layout key with one is an ordinary face that nothing lights. Such a code that reaches
// the held list anyway is kept like a key.
inline constexpr CodeKind unassignedCodeKind = {CodeKindId::Unassigned, 0, 0, true, CodePaint::Face,
                                                LiveLabel::None, false, 0, CodeNaming::None, nullptr};

constexpr const CodeKind& codeKindOf(int32_t code) {
  for (const CodeKind& row : codeKinds)
    if (code >= row.first && code <= row.last) return row;
  return unassignedCodeKind;
}

// The highest code of the table: per-code sets (held codes, shown codes) reach this far.
constexpr InputCode highestInputCode = [] {
  InputCode highest = 0;
  for (const CodeKind& row : codeKinds)
    if (row.last > highest) highest = row.last;
  return highest;
}();

// The lowest and highest of the codes that the table names itself (the checker quotes them).
constexpr InputCode lowestOwnCode = [] {
  InputCode lowest = highestInputCode;
  for (const CodeKind& row : codeKinds)
    if (row.naming == CodeNaming::Own && row.first < lowest) lowest = row.first;
  return lowest;
}();
constexpr InputCode highestOwnCode = [] {
  InputCode highest = 0;
  for (const CodeKind& row : codeKinds)
    if (row.naming == CodeNaming::Own && row.last > highest) highest = row.last;
  return highest;
}();

constexpr bool paintsIndicator(int32_t code) { return codeKindOf(code).paint == CodePaint::Indicator; }

// Whether presses of the code count: keyboard keys, mouse buttons, pad buttons and pad
// triggers (not the wheel, the pad's sticks or their directions).
constexpr bool countsPresses(int32_t code) {
  switch (codeKindOf(code).kind) {
    case CodeKindId::KeyboardKey:
    case CodeKindId::NumpadEnter:
    case CodeKindId::MouseButton:
    case CodeKindId::PadButton:
    case CodeKindId::PadTrigger: return true;
    default: return false;
  }
}

// The virtual key asked for whether `code` is still down; 0 for a code that is never asked.
constexpr int32_t platformStateKey(int32_t code) {
  const CodeKind& row = codeKindOf(code);
  return row.firstStateKey ? row.firstStateKey + (code - row.first) : 0;
}
