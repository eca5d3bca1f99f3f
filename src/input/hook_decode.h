// How the low-level Windows hooks turn one event into an InputRecord. Only the Windows
// side defines these: the message numbers and the event records' encodings stay there.
#pragma once
#include <cstdint>

#include "input/input_record.h"

// `message` is the hook's wParam; `vkCode` and `flags` are the KBDLLHOOKSTRUCT's.
InputRecord decodeKeyboardEvent(uint32_t message, uint32_t vkCode, uint32_t flags);
// `data` and `time` are the MSLLHOOKSTRUCT's two fields of that meaning, as delivered; how
// `data` is encoded is known to the Windows side alone.
InputRecord decodeMouseEvent(uint32_t message, int32_t x, int32_t y, uint32_t data, uint32_t time);
