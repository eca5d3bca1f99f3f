// XInput pad states turned into what the picture shows: button bits into layout codes, the
// triggers' pull and press, the sticks through their radial dead zone, and the half-way
// direction codes; and whether a new state changes the picture by a whole pixel.
#pragma once
#include <cstdint>

#include "codes/input_codes.h"
#include "codes/pad_levels.h"

constexpr int32_t firstPadCode = PadA;
constexpr int32_t lastPadCode = PadRightStickRight;
constexpr int32_t padCodeCount = lastPadCode - firstPadCode + 1;

constexpr bool isPadCode(int32_t code) { return code >= firstPadCode && code <= lastPadCode; }

// One bit per pad code: bit (code - firstPadCode).
using PadCodeSet = uint32_t;
constexpr PadCodeSet padCodeBit(int32_t code) { return PadCodeSet{1} << (code - firstPadCode); }

// A pad's state as XInput reports it (XINPUT_GAMEPAD with its packet number).
struct PadReading {
  uint32_t packet = 0;
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

// From this pull on (of 255) a trigger counts as pressed: XInput's own suggestion.
constexpr uint8_t triggerPressThreshold = 30;
// A stick's direction code is lit beyond half-way (of 32767) that way.
constexpr int32_t stickDirectionThreshold = 16384;
constexpr int32_t defaultStickDeadZonePercent = 10;
constexpr int32_t largestStickDeadZonePercent = 50;

// The setting's value held to 0..50.
int32_t clampStickDeadZone(int32_t percent);

// The codes of the buttons held in XInput's button word.
PadCodeSet buttonCodes(uint16_t buttons);
bool triggerPressed(uint8_t pull);
// The four direction codes of one stick (the first of them is `upCode`) lit by its raw position.
PadCodeSet stickDirectionCodes(int16_t x, int16_t y, int32_t upCode);

// Radial dead zone: inside `deadZonePercent` of full deflection the stick rests at the
// centre; outside it the distance is rescaled so that it grows from 0 at the dead zone's
// edge to 1 at full deflection, and held to the circle (a corner reading of a square
// stick, or -32768, reaches past 1).
StickPosition stickPosition(int16_t x, int16_t y, int32_t deadZonePercent);

// A stick's full deflection in the pad's input records.
constexpr int32_t padLevelUnit = 65536;

// What the picture shows of the pad in use.
struct PadPicture {
  bool connected = false;
  PadCodeSet held = 0;      // lit pad codes: buttons, pressed triggers, sticks out of their dead zone, directions
  uint8_t trigger[2] = {};  // left, right pull, 0 to 255
  StickPosition stick[2];   // left, right
};
bool operator==(const PadPicture& a, const PadPicture& b);
inline bool operator!=(const PadPicture& a, const PadPicture& b) { return !(a == b); }

// The picture of a connected pad's reading; a default PadPicture is a pad that is not there.
PadPicture padPicture(const PadReading& reading, int32_t deadZonePercent);

// The largest pad keys of the layout in pixels: a change shows first on them.
struct PadPixels {
  float triggerHeight[2] = {};  // left, right trigger key
  float stickRadius[2] = {};    // left, right stick circle
};

// Whether the picture moved by a whole pixel or more anywhere: a code, the connection, a
// trigger's fill rounded to pixels, or the dot's position rounded to pixels.
bool padPictureChanged(const PadPicture& before, const PadPicture& after, const PadPixels& pixels);
