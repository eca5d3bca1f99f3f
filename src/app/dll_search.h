// Keeps every DLL the program loads after start-up to the Windows system folder.
#pragma once

// Called first thing in WinMain: a DLL dropped beside the exe or in the working folder is
// then never picked up by a later load, by this program or by a system DLL on its behalf.
void restrictDllSearchToSystemFolder();
