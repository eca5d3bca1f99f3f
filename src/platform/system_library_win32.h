// Optional system DLLs and their functions, found in the Windows system folder only.
//
// A function that a supported Windows may lack is looked up rather than imported, so that
// the program still starts there; and a DLL of a system name dropped beside the exe or in
// the working folder is never loaded in its place.
#pragma once
#include <windows.h>

// Loads `name` from the system folder (never the exe's folder, the working folder or the
// PATH); null when it is not there. It stays loaded until the process ends.
HMODULE systemLibrary(const wchar_t* name);

// The function `name` of `module` as the type the caller declares; null when either is missing.
template <typename Function>
Function systemFunction(HMODULE module, const char* name) {
  if (!module) return nullptr;
  // GetProcAddress gives a generic FARPROC; the declared type is the contract.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The same, from the system DLL `library`.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
  return systemFunction<Function>(systemLibrary(library), name);
}
