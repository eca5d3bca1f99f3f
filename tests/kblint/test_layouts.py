#!/usr/bin/env python3
"""The shipped layout library as a whole: kblint finds nothing to warn about in any file
(label widths measured with the default fonts), every key code is a VK_ value of winuser.h
or one of Keyvista's own codes, the files are what kblint write makes of the descriptions of
tools/make_layouts.py, and the pictures in docs/layouts/ show the files as they are now.

  test_layouts.py --kblint build-native/kblint
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
LAYOUTS = sorted(glob.glob(os.path.join(REPO, "layouts", "*.kb")))
WINUSER = "/usr/share/mingw-w64/include/winuser.h"
KBLINT = None


def key_codes(path):
    """The code of each key record of a shipped file (one header entry or record a line)."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    return [int(line.split()[1]) for line in lines if line.startswith("key ")]


class Library(unittest.TestCase):
    def test_kblint_passes_every_file_without_a_warning(self):
        self.assertGreaterEqual(len(LAYOUTS), 12)
        run = subprocess.run([KBLINT, "check"] + LAYOUTS, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.splitlines(), ["%s: ok" % p for p in LAYOUTS])

    def test_every_code_is_a_windows_virtual_key_or_a_keyvista_code(self):
        with open(WINUSER, encoding="latin-1") as f:
            vk = {int(m.group(1), 16) for m in re.finditer(r"#define\s+VK_\w+\s+0x([0-9A-Fa-f]+)", f.read())}
        # Windows names the digit and letter keys by their characters, winuser.h not at all.
        # Keyvista's own: keypad Enter, the mouse and the counters (1025 to 1038), the pad (1040 to 1065).
        allowed = vk | set(range(0x30, 0x3A)) | set(range(0x41, 0x5B)) | set(range(1025, 1039)) | \
            set(range(1040, 1066))
        for path in LAYOUTS:
            with self.subTest(layout=os.path.basename(path)):
                codes = key_codes(path)
                self.assertTrue(codes)
                self.assertEqual(sorted(set(codes) - allowed), [])

    def test_the_files_are_what_the_generator_writes(self):
        run = subprocess.run([sys.executable, os.path.join(REPO, "tools", "make_layouts.py"), "--kblint", KBLINT,
                              "--check"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_the_pictures_are_current(self):
        run = subprocess.run([sys.executable, os.path.join(REPO, "tools", "make_layout_pictures.py"),
                              "--kblint", KBLINT, "--check"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--kblint", required=True)
    args, rest = parser.parse_known_args()
    KBLINT = os.path.abspath(args.kblint)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
