// The pad's levels compared; see pad_levels.h.
#include "codes/pad_levels.h"

bool operator==(const StickPosition& a, const StickPosition& b) {
  return a.x == b.x && a.y == b.y && a.outsideDeadZone == b.outsideDeadZone;
}

bool operator==(const PadLevels& a, const PadLevels& b) {
  return a.trigger[0] == b.trigger[0] && a.trigger[1] == b.trigger[1] && a.stick[0] == b.stick[0] &&
         a.stick[1] == b.stick[1];
}
