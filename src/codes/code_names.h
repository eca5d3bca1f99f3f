// Names of the Windows virtual-key codes a layout's key records may carry.
#pragma once
#include <cstdint>

// The name winuser.h gives the code (the first of its aliases), or the digit or letter in
// quotes for the codes 0x30 to 0x39 and 0x41 to 0x5A, which it leaves unnamed; null for a
// code Windows does not define.
const char* virtualKeyName(int32_t code);

// The name of a layout key code: a virtual key as above, or one of the codes above 1024
// ("NumpadEnter", "MouseLeft", ...); null for a code nothing reports.
const char* inputCodeName(int32_t code);
