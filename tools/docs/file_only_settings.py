#!/usr/bin/env python3
"""The settings that no menu item or dialog control sets, listed in both READMEs from one
source, packaging/file_only_settings.txt (one "key  what it does" line each).

  tools/docs/file_only_settings.py          checks, exit 1 on a difference
  tools/docs/file_only_settings.py --write  rewrites the READMEs' lists from the source

The check: the keys of the source are exactly the settings keys (config/setting_keys.h)
that no file of src/ui/ (or one that a menu item stores through) names, directly, through
an optional-settings row or through a colour's keys; and each README's list, between its two marker lines, is the source."""

import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(REPO, "packaging", "file_only_settings.txt")
# Each README: its path, the indent of a listed line, the line before the list and the one
# after it (README.txt's list ends at its first blank line).
READMES = [
    (os.path.join(REPO, "packaging", "README.txt"), "  ",
     "These settings exist only in the file; change them with Keyvista closed, in Notepad:", ""),
    (os.path.join(REPO, "README.md"), "    ", "<!-- file-only settings: tools/docs/file_only_settings.py -->",
     "<!-- end of the file-only settings -->"),
]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def setting_keys():
    """{identifier: key} of setting_keys.h, and {colour keys identifier: [keys]}."""
    text = read(os.path.join(REPO, "src", "config", "setting_keys.h"))
    names = dict(re.findall(r'constexpr const wchar_t\* (setting\w+) = L"(\w+)";', text))
    colours = {name: [names[p] for p in re.findall(r"\w+", parts)]
               for name, parts in re.findall(r"constexpr ColorSettingKeys (\w+)\{([\w,\s]+?)\}", text)}
    rows = dict(re.findall(r"inline constexpr OptionalSetting (\w+) =\s*\w+\((setting\w+)",
                           read(os.path.join(REPO, "src", "config", "optional_settings.h"))))
    return names, colours, {row: names[ident] for row, ident in rows.items()}


# Files outside src/ui/ whose functions a menu item stores its setting through.
STORED_FOR_THE_MENU = [os.path.join(REPO, "src", "render", "renderer_choice.cpp")]


def set_by_ui():
    names, colours, rows = setting_keys()
    found = set()
    folder = os.path.join(REPO, "src", "ui")
    paths = [os.path.join(folder, name) for name in sorted(os.listdir(folder)) if name.endswith((".cpp", ".h"))]
    for path in paths + STORED_FOR_THE_MENU:
        for ident in re.findall(r"\b\w+\b", read(path)):
            if ident in names:
                found.add(names[ident])
            elif ident in colours:
                found.update(colours[ident])
            elif ident in rows:
                found.add(rows[ident])
    return set(names.values()), found


def source_lines():
    return [line.rstrip() for line in read(SOURCE).splitlines() if line.strip()]


def bounds(lines, before, after):
    """The index of the line before the list and of the line after it; None without them."""
    if before not in lines:
        return None
    first = lines.index(before)
    if after not in lines[first + 1:]:
        return None
    return first, lines.index(after, first + 1)


def listed(path, indent, before, after):
    """The listed lines without their indent; None when the README has no such list."""
    lines = read(path).splitlines()
    found = bounds(lines, before, after)
    if found is None:
        return None
    return [line[len(indent):] if line.startswith(indent) else line for line in lines[found[0] + 1:found[1]]]


def write(path, indent, before, after):
    lines = read(path).splitlines()
    first, last = bounds(lines, before, after)
    lines[first + 1:last] = [indent + line for line in source_lines()]
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines) + "\n")


def problems():
    found = []
    every, ui = set_by_ui()
    file_only = every - ui
    documented = {line.split()[0] for line in source_lines()}
    for key in sorted(file_only - documented):
        found.append("%s: no menu or dialog sets \"%s\", but it is not listed" % (SOURCE, key))
    for key in sorted(documented - file_only):
        found.append("%s: \"%s\" is listed, but %s" % (
            SOURCE, key, "a menu or dialog sets it" if key in every else "no such setting"))
    for path, indent, before, after in READMES:
        shown = listed(path, indent, before, after)
        if shown is None:
            found.append("%s: no list after the line \"%s\"" % (path, before))
        elif shown != source_lines():
            found.append("%s: its list is not %s (run %s --write)" % (path, SOURCE, sys.argv[0]))
    return found


def main():
    if "--write" in sys.argv[1:]:
        for readme in READMES:
            write(*readme)
    found = problems()
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
