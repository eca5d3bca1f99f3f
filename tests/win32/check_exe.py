#!/usr/bin/python3
"""Checks what a Windows user's PC must provide for Keyvista.exe to start, and what
Windows reads from the exe before it runs, from the exe itself.

  python3 tests/win32/check_exe.py [--release VERSION] EXE [EXE ...]

Fails (exit code 1, one line per problem) when an exe imports a DLL that not every
Windows 7 SP1 to 11 has (D3DX, a MinGW runtime DLL, anything unknown), or imports
directly a function that Windows 7 SP1 lacks: those must be looked up at run time.
With --release, each exe must also carry the manifest (asInvoker, Common Controls 6,
Windows 7 to 11, per-monitor v2 DPI awareness) and a version resource of that release
with a copyright line.
"""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys

# DLLs that every Windows from 7 SP1 on has in its system folder and that are KnownDLLs
# or side-by-side assemblies, so none is looked for beside the exe.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "comctl32.dll", "shell32.dll",
               "advapi32.dll", "ole32.dll", "msvcrt.dll", "ws2_32.dll"}

# Imports that need saying why they are refused.
REFUSED_DLLS = {
    "d3dx9_43.dll": "only the optional DirectX runtime installs it; load it at run time",
    "d3d9.dll": "not a KnownDLL, so a copy beside the exe would be loaded first; load it from the system folder",
    "mswsock.dll": "not a KnownDLL, so a copy beside the exe would be loaded first; get AcceptEx and "
                   "GetAcceptExSockaddrs through WSAIoctl(SIO_GET_EXTENSION_FUNCTION_POINTER)",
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


_FAULTY_MANIFEST = b"""<?xml version="1.0" encoding="UTF-8"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>
    <requestedExecutionLevel level="requireAdministrator"/></requestedPrivileges></security></trustInfo>
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1"><application>
    <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/></application></compatibility>
  <application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>
    <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">System</dpiAwareness>
  </windowsSettings></application>
</assembly>"""


def self_check():
    found = " | ".join(import_problems(_FAULTY_SAMPLE))
    for needle in ("SetDefaultDllDirectories", "d3dx9_43.dll", "libwinpthread-1.dll", "GetDpiForWindow",
                   "dwmapi.dll"):
        if needle not in found:
            raise SystemExit("check_exe: the import check misses %s in its own faulty sample" % needle)
    if "CloseHandle" in found:
        raise SystemExit("check_exe: the import check refuses CloseHandle")
    faulty = " | ".join(manifest_problems(_FAULTY_MANIFEST))
    for needle in ("asInvoker", "Common Controls", "Windows 7", "Windows 10 and 11", "PerMonitorV2", "true/pm"):
        if needle not in faulty:
            raise SystemExit("check_exe: the manifest check misses %s in its own faulty sample" % needle)


# ---- resources ------------------------------------------------------------------------

RT_VERSION, RT_MANIFEST = 16, 24


def pe_resources(data):
    """{(type id, name id): bytes} of a PE file's resources (first language of each)."""
    if data[:2] != b"MZ":
        raise ValueError("not an exe")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    sections, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", data, pe + 6)
    magic = struct.unpack_from("<H", data, pe + 24)[0]
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rsrc_rva:
        return {}
    table = pe + 24 + optional_size

    def offset(rva):
        for i in range(sections):
            _, vsize, vaddr, rawsize, rawptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            if vaddr <= rva < vaddr + max(vsize, rawsize):
                return rawptr + rva - vaddr
        raise ValueError("address %#x in no section" % rva)

    base = offset(rsrc_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield ident, target

    found = {}
    for kind, kind_dir in entries(0):
        if not kind_dir & 0x80000000:
            continue
        for name, name_dir in entries(kind_dir & 0x7FFFFFFF):
            if not name_dir & 0x80000000 or kind & 0x80000000 or name & 0x80000000:
                continue
            for _, leaf in entries(name_dir & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(kind, name)] = data[offset(rva):offset(rva) + size]
                break
    return found


WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def manifest_problems(xml_bytes):
    import xml.etree.ElementTree as ET
    try:
        root = ET.fromstring(xml_bytes)
    except ET.ParseError as e:
        return ["the manifest is not well-formed XML: %s" % e]
    problems = []
    # Namespaces differ between the manifest's parts; match on local names.
    def local(tag):
        return tag.rsplit("}", 1)[-1]
    elements = list(root.iter())

    def all_named(name):
        return [e for e in elements if local(e.tag) == name]
    levels = [e.get("level") for e in all_named("requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        problems.append("requestedExecutionLevel is %r, not asInvoker" % levels)
    controls = [e for e in all_named("assemblyIdentity") if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0" or controls[0].get("publicKeyToken") != "6595b64144ccf1df":
        problems.append("no dependency on Common Controls 6.0.0.0")
    ids = {e.get("Id", "").lower() for e in all_named("supportedOS")}
    for guid, name in WINDOWS_7_TO_11.items():
        if guid not in ids:
            problems.append("supportedOS lacks %s" % name)
    awareness = [e.text or "" for e in all_named("dpiAwareness")]
    if not awareness or awareness[0].replace(" ", "").split(",")[0] != "PerMonitorV2":
        problems.append("dpiAwareness does not ask for PerMonitorV2 first: %r" % awareness)
    aware = [(e.text or "").strip().lower() for e in all_named("dpiAware")]
    if aware != ["true/pm"]:
        problems.append("dpiAware (Windows 8.1) is %r, not true/pm" % aware)
    return problems


def version_blocks(data, start, end):
    """(key, value, children start, children end) of each block of a VS_VERSIONINFO tree."""
    def align(n):
        return (n + 3) & ~3
    pos = start
    while pos + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", data, pos)
        if length == 0:
            break
        key_end = pos + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[pos + 6:key_end].decode("utf-16-le")
        value_start = align(key_end + 2)
        value_bytes = value_length * 2 if kind == 1 else value_length
        value = data[value_start:value_start + value_bytes]
        if kind == 1:
            value = value.decode("utf-16-le").rstrip("\0")
        yield key, value, align(value_start + value_bytes), pos + length
        pos = align(pos + length)


def version_info(data):
    """(file version, product version, {string name: value}) of a version resource."""
    root = next(version_blocks(data, 0, len(data)))
    key, fixed, children, end = root
    if key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed, 0)[0] != 0xFEEF04BD:
        raise ValueError("no VS_VERSION_INFO")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", fixed, 8)

    def dotted(ms, ls):
        return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    strings = {}
    for key, _, start, stop in version_blocks(data, children, end):
        if key == "StringFileInfo":
            for _, _, table_start, table_end in version_blocks(data, start, stop):
                for name, value, _, _ in version_blocks(data, table_start, table_end):
                    strings[name] = value
    return dotted(file_ms, file_ls), dotted(product_ms, product_ls), strings


def numeric_version(release):
    """'0.17b' -> '0.17.0.0': the numbers of a release name, padded to four."""
    numbers = re.findall(r"\d+", release)[:4]
    return ".".join(numbers + ["0"] * (4 - len(numbers)))


def resource_problems(exe_bytes, release):
    problems = []
    resources = pe_resources(exe_bytes)
    manifest = resources.get((RT_MANIFEST, 1))
    if manifest is None:
        problems.append("no manifest (resource type 24, id 1)")
    else:
        problems += manifest_problems(manifest)
    version = resources.get((RT_VERSION, 1))
    if version is None:
        problems.append("no version resource")
        return problems
    file_version, product_version, strings = version_info(version)
    want = numeric_version(release)
    if (file_version, product_version) != (want, want):
        problems.append("FILEVERSION %s and PRODUCTVERSION %s, not %s" % (file_version, product_version, want))
    for name in ("FileVersion", "ProductVersion"):
        if strings.get(name) != release:
            problems.append("%s is %r, not %r" % (name, strings.get(name), release))
    if "Copyright" not in strings.get("LegalCopyright", ""):
        problems.append("no LegalCopyright")
    # The window title names the release too; the two must not drift apart.
    if ("Keyvista v" + release).encode("utf-16-le") not in exe_bytes:
        problems.append("the window title is not \"Keyvista v%s\"" % release)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description="Checks a Windows exe's imports and resources.")
    parser.add_argument("--release", help="release name (such as 0.17b): also check manifest and version")
    parser.add_argument("exes", nargs="+")
    args = parser.parse_args(argv[1:])
    self_check()
    tool = objdump_tool()
    failed = False
    for exe in args.exes:
        if not os.path.isfile(exe):
            print("%s: missing" % exe)
            failed = True
            continue
        text = subprocess.run([tool, "-p", exe], capture_output=True, text=True, check=True).stdout
        problems = import_problems(text)
        if args.release:
            with open(exe, "rb") as f:
                problems += resource_problems(f.read(), args.release)
        name = os.path.basename(exe)
        for problem in problems:
            print("%s: %s" % (name, problem))
        if problems:
            failed = True
        else:
            dlls = ", ".join(sorted(imports(text)))
            print("%s: imports only %s%s" % (name, dlls, "; manifest and version %s present" % args.release
                                              if args.release else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
