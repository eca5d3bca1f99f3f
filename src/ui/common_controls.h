// The dialog controls of Common Controls 6, which the exe's manifest asks for.
#pragma once

// Registers the standard control classes of the version 6 library once at start-up, so the
// settings dialog shows today's controls rather than the Windows 95 ones.
void initCommonControls();
