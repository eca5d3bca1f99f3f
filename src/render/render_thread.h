// The render thread's body, for WinMain's CreateThread.
#pragma once

#if defined(_WIN32)
// DWORD WINAPI (LPVOID): the argument is ignored; returns 0 once `app.exitRequested` is seen.
unsigned long __stdcall renderThreadMain(void* unused);
#endif
