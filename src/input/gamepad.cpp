// XInput pad states as layout codes and picture values; see gamepad.h.
#include "input/gamepad.h"

#include <cmath>

namespace {

// XInput's button bits (XINPUT_GAMEPAD_*) and the codes they light.
struct ButtonBit {
  uint16_t bit;
  int32_t code;
};
constexpr ButtonBit buttonBits[] = {
    {0x1000, PadA},          {0x2000, PadB},           {0x4000, PadX},
    {0x8000, PadY},          {0x0100, PadLeftShoulder}, {0x0200, PadRightShoulder},
    {0x0020, PadBack},       {0x0010, PadStart},       {0x0040, PadLeftStickClick},
    {0x0080, PadRightStickClick}, {0x0001, PadDpadUp}, {0x0002, PadDpadDown},
    {0x0004, PadDpadLeft},   {0x0008, PadDpadRight},
};

// The positive end of the raw range; -32768 comes out slightly beyond -1, which stickPosition
// holds to the circle.
constexpr float fullDeflection = 32767.0f;

int32_t roundedPixels(float value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// The upper limit also keeps the divisor 1 - deadZone in stickPosition at 0.5 or more.
int32_t clampStickDeadZone(int32_t percent) {
  if (percent < 0) return 0;
  return percent > largestStickDeadZonePercent ? largestStickDeadZonePercent : percent;
}

PadCodeSet buttonCodes(uint16_t buttons) {
  PadCodeSet codes = 0;
  for (const ButtonBit& b : buttonBits)
    if (buttons & b.bit) codes |= padCodeBit(b.code);
  return codes;
}

bool triggerPressed(uint8_t pull) { return pull >= triggerPressThreshold; }

// Relies on the codes following `upCode` in the order down, left, right. A diagonal can light two
// of them; exactly 16384 lights none, 16385 does. The dead zone setting plays no part, as the raw
// values are compared.
PadCodeSet stickDirectionCodes(int16_t x, int16_t y, int32_t upCode) {
  PadCodeSet codes = 0;
  if (y > stickDirectionThreshold) codes |= padCodeBit(upCode);
  if (y < -stickDirectionThreshold) codes |= padCodeBit(upCode + 1);
  if (x < -stickDirectionThreshold) codes |= padCodeBit(upCode + 2);
  if (x > stickDirectionThreshold) codes |= padCodeBit(upCode + 3);
  return codes;
}

StickPosition stickPosition(int16_t x, int16_t y, int32_t deadZonePercent) {
  StickPosition position;
  const float dx = x / fullDeflection, dy = y / fullDeflection;
  const float distance = std::sqrt(dx * dx + dy * dy);
  const float deadZone = clampStickDeadZone(deadZonePercent) / 100.0f;
  // With a dead zone of 0 this also catches a centred stick, whose distance of 0 would otherwise
  // be a divisor below.
  if (!(distance > deadZone)) return position;
  const float reach = distance > 1.0f ? 1.0f : distance;
  // Dividing by `distance` leaves only the direction, which the rescaled reach then stretches.
  // With a 10 % dead zone, a distance of 0.55 gives (0.55 - 0.1) / 0.9 = 0.5. A full corner (1, 1)
  // has distance 1.41 but reach 1, so it lands at about (0.71, 0.71).
  const float scale = (reach - deadZone) / (1.0f - deadZone) / distance;
  position.x = dx * scale;
  position.y = dy * scale;
  position.outsideDeadZone = true;
  return position;
}

bool operator==(const PadPicture& a, const PadPicture& b) {
  return a.connected == b.connected && a.held == b.held && a.trigger[0] == b.trigger[0] &&
         a.trigger[1] == b.trigger[1] && a.stick[0] == b.stick[0] && a.stick[1] == b.stick[1];
}

PadPicture padPicture(const PadReading& reading, int32_t deadZonePercent) {
  PadPicture picture;
  picture.connected = true;
  picture.trigger[0] = reading.leftTrigger;
  picture.trigger[1] = reading.rightTrigger;
  picture.stick[0] = stickPosition(reading.leftX, reading.leftY, deadZonePercent);
  picture.stick[1] = stickPosition(reading.rightX, reading.rightY, deadZonePercent);
  PadCodeSet held = buttonCodes(reading.buttons);
  if (triggerPressed(reading.leftTrigger)) held |= padCodeBit(PadLeftTrigger);
  if (triggerPressed(reading.rightTrigger)) held |= padCodeBit(PadRightTrigger);
  // The stick's code follows the same flag as its position, so it is lit exactly when the dot may
  // leave the centre.
  if (picture.stick[0].outsideDeadZone) held |= padCodeBit(PadLeftStick);
  if (picture.stick[1].outsideDeadZone) held |= padCodeBit(PadRightStick);
  held |= stickDirectionCodes(reading.leftX, reading.leftY, PadLeftStickUp);
  held |= stickDirectionCodes(reading.rightX, reading.rightY, PadRightStickUp);
  picture.held = held;
  return picture;
}

bool padPictureChanged(const PadPicture& before, const PadPicture& after, const PadPixels& pixels) {
  // Codes are compared first because they can change without a visible move: a pull from 29 to 30
  // lights the trigger's code, yet on a key 50 pixels high both fills round to 6.
  if (before.connected != after.connected || before.held != after.held) return true;
  for (int side = 0; side < 2; ++side) {
    const float height = pixels.triggerHeight[side];
    // Each fill is rounded before comparing, so crossing a rounding border counts, however small
    // the step: at 100 pixels, pulls of 127 and 128 both give 50, while 129 gives 51. A height of
    // 0, the default, never reports a change here.
    if (roundedPixels(triggerFill(before.trigger[side]) * height) !=
        roundedPixels(triggerFill(after.trigger[side]) * height))
      return true;
    const float radius = pixels.stickRadius[side];
    const StickPosition &a = before.stick[side], &b = after.stick[side];
    if (roundedPixels(a.x * radius) != roundedPixels(b.x * radius) ||
        roundedPixels(a.y * radius) != roundedPixels(b.y * radius))
      return true;
  }
  return false;
}
