// The wheel deadlines' clock on Windows.
#include <windows.h>

#include "input/input_clock.h"

// GetTickCount rather than clock(): it keeps counting modulo 2^32 where clock() may stop
// at -1 once its 32-bit range is used up, and deadlines are compared across the wrap.
int32_t wheelClockMs() { return static_cast<int32_t>(GetTickCount()); }
