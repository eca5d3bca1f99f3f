#!/usr/bin/python3
"""Checks what a Windows user's PC must provide for Keyvista.exe to start, from the exe
itself (its import table as objdump reads it).

  python3 tests/win32/check_exe.py EXE [EXE ...]

Fails (exit code 1, one line per problem) when an exe imports a DLL that not every
Windows 7 SP1 to 11 has (D3DX, a MinGW runtime DLL, anything unknown), or imports
directly a function that Windows 7 SP1 lacks: those must be looked up at run time.
"""

import os
import re
import shutil
import subprocess
import sys

# DLLs that every Windows from 7 SP1 on has in its system folder and that are KnownDLLs
# or side-by-side assemblies, so none is looked for beside the exe.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "comctl32.dll", "shell32.dll",
               "advapi32.dll", "ole32.dll", "msvcrt.dll"}

# Imports that need saying why they are refused.
REFUSED_DLLS = {
    "d3dx9_43.dll": "only the optional DirectX runtime installs it; load it at run time",
    "d3d9.dll": "not a KnownDLL, so a copy beside the exe would be loaded first; load it from the system folder",
    "libstdc++-6.dll": "MinGW runtime: link statically",
    "libgcc_s_dw2-1.dll": "MinGW runtime: link statically",
    "libgcc_s_seh-1.dll": "MinGW runtime: link statically",
    "libwinpthread-1.dll": "MinGW runtime: link statically",
}

# Functions newer than Windows 7 SP1 (or only there with an optional update): a direct
# import stops the program from starting on such a PC.
NEWER_THAN_WINDOWS_7 = {
    # DPI, Windows 8.1 and 10
    "GetDpiForWindow", "GetDpiForMonitor", "GetDpiForSystem", "GetSystemDpiForProcess",
    "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi", "SystemParametersInfoForDpi",
    "EnableNonClientDpiScaling", "SetThreadDpiAwarenessContext", "GetThreadDpiAwarenessContext",
    "SetProcessDpiAwarenessContext", "GetWindowDpiAwarenessContext", "GetAwarenessFromDpiAwarenessContext",
    "AreDpiAwarenessContextsEqual", "IsValidDpiAwarenessContext", "SetProcessDpiAwareness",
    "GetProcessDpiAwareness", "SetThreadDpiHostingBehavior", "LogicalToPhysicalPointForPerMonitorDPI",
    "PhysicalToLogicalPointForPerMonitorDPI", "GetDpiForShellUIComponent",
    # DLL search, Windows 8 (Windows 7 only with KB2533623)
    "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory",
    # kernel, Windows 8 and later
    "GetSystemTimePreciseAsFileTime", "CreateFile2", "GetCurrentThreadStackLimits", "SetThreadDescription",
    "GetThreadDescription", "WaitOnAddress", "WakeByAddressSingle", "WakeByAddressAll",
    "InitializeSynchronizationBarrier", "EnterSynchronizationBarrier", "PrefetchVirtualMemory",
    "GetPackageFamilyName", "GetCurrentPackageFullName", "CreateFileMappingFromApp", "MapViewOfFileFromApp",
    "SetCoalescableTimer", "GetPointerType", "GetPointerInfo", "EnableMouseInPointer",
}


def objdump_tool():
    for name in ("i686-w64-mingw32-objdump", "objdump"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("check_exe: no objdump found")


def imports(objdump_text):
    """{dll name: [function names]} from the text of `objdump -p`."""
    table, current = {}, None
    for line in objdump_text.splitlines():
        match = re.match(r"\s*DLL Name:\s*(\S+)", line)
        if match:
            current = table.setdefault(match.group(1), [])
            continue
        if current is None:
            continue
        # "	69e34	   13  AppendMenuW" (by name) or "	69e34	   13  <none>" style lines
        entry = re.match(r"\s*[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$", line)
        if entry:
            current.append(entry.group(1))
        elif not line.strip():
            current = None
    return table


def import_problems(objdump_text):
    """One text per import a stock Windows 7 SP1 to 11 cannot satisfy."""
    problems = []
    table = imports(objdump_text)
    if not table:
        problems.append("no import table found")
    for dll, functions in sorted(table.items()):
        key = dll.lower()
        if key in REFUSED_DLLS:
            problems.append("imports %s: %s" % (dll, REFUSED_DLLS[key]))
        elif key not in SYSTEM_DLLS:
            problems.append("imports %s, which is not one of the DLLs every Windows has" % dll)
        for function in functions:
            if function in NEWER_THAN_WINDOWS_7:
                problems.append("imports %s from %s, which Windows 7 SP1 lacks: look it up with GetProcAddress"
                                % (function, dll))
    return problems


# A table with every kind of fault: the check must find each, or it proves nothing.
_FAULTY_SAMPLE = """
	DLL Name: KERNEL32.dll
	vma:  Hint/Ord Member-Name Bound-To
	69e34	   13  SetDefaultDllDirectories
	69e42	   33  CloseHandle

	DLL Name: d3dx9_43.dll
	vma:  Hint/Ord Member-Name Bound-To
	69e54	   68  D3DXCreateFontW

	DLL Name: libwinpthread-1.dll
	vma:  Hint/Ord Member-Name Bound-To
	69e66	    1  pthread_create

	DLL Name: USER32.dll
	vma:  Hint/Ord Member-Name Bound-To
	69e78	  170  GetDpiForWindow

	DLL Name: dwmapi.dll
	vma:  Hint/Ord Member-Name Bound-To
	69e88	  170  DwmFlush
"""


def self_check():
    found = " | ".join(import_problems(_FAULTY_SAMPLE))
    for needle in ("SetDefaultDllDirectories", "d3dx9_43.dll", "libwinpthread-1.dll", "GetDpiForWindow",
                   "dwmapi.dll"):
        if needle not in found:
            raise SystemExit("check_exe: the import check misses %s in its own faulty sample" % needle)
    if "CloseHandle" in found:
        raise SystemExit("check_exe: the import check refuses CloseHandle")


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    self_check()
    tool = objdump_tool()
    failed = False
    for exe in argv[1:]:
        if not os.path.isfile(exe):
            print("%s: missing" % exe)
            failed = True
            continue
        text = subprocess.run([tool, "-p", exe], capture_output=True, text=True, check=True).stdout
        problems = import_problems(text)
        name = os.path.basename(exe)
        for problem in problems:
            print("%s: %s" % (name, problem))
        if problems:
            failed = True
        else:
            dlls = ", ".join(sorted(imports(text)))
            print("%s: imports only %s" % (name, dlls))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
