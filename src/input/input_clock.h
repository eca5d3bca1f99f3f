// The millisecond clock of the wheel deadlines, for the input sources and the render
// thread alike. Defined on the Windows side.
#pragma once
#include <cstdint>

int32_t wheelClockMs();
