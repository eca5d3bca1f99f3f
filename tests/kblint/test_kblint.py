#!/usr/bin/env python3
"""Tests of the kblint program as a user runs it: exit codes, what it prints, the files its
write command makes, and the pictures its render command makes (pixel colours where the
settings say).

  test_kblint.py --kblint build-native/kblint             the native build, everything
  test_kblint.py --kblint WRAPPER... kblint.exe --windows  the Windows build: check only,
                                                            and render refuses with 2
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools"))
from make_layout_pictures import read_png  # noqa: E402

KBLINT = []
WINDOWS = False
# GDI's advances of a few labels, the table the Windows-side test checks under Wine.
ADVANCES = os.path.join(REPO, "tests", "label_advances.txt")


def advance_rows():
    """(font, height, label, advance) for each row of the table."""
    rows = []
    with open(ADVANCES, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                font, rest = line.rstrip("\n").split("\t")
                height, label, advance = rest.split()
                rows.append((font, int(height), label, int(advance)))
    return rows

HEADER = "width 300\r\nheight 120\r\nnKeysDefined {n}\r\nKBVersion 3\r\ncategory Example\r\n"


def layout(*records):
    return HEADER.format(n=len(records)) + "".join(r + "\r\n" for r in records)


class KblintCase(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="kblint-test-")
        self.addCleanup(self.dir.cleanup)

    def write(self, name, text, encoding="latin-1"):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(text.encode(encoding) if isinstance(text, str) else text)
        return path

    def kblint(self, *args):
        # The Windows build gets paths it can open through Wine's Z: drive.
        args = [("Z:" + a.replace("/", "\\")) if WINDOWS and a.startswith("/") else a for a in args]
        run = subprocess.run(KBLINT + list(args), capture_output=True, timeout=120)
        return run.returncode, run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace")


class Check(KblintCase):
    def test_exit_codes(self):
        good = self.write("good.kb", layout("key 65 10 10 50 50 a A 1 0"))
        warned = self.write("warned.kb", layout("key 7 10 10 50 50 a A 1 0"))
        bad = self.write("bad.kb", layout("key 65 ten 10 50 50 a A 1 0"))
        for args, code in [
            (["check", good], 0),
            (["check", good, warned], 0),
            (["check", good, bad, warned], 1),
            (["check", os.path.join(self.dir.name, "missing.kb")], 1),
            ([], 2),
            (["check"], 2),
            (["lint", good], 2),
            (["check", "--frobnicate", good], 2),
            (["check", "--settings"], 2),
        ]:
            with self.subTest(args=args):
                rc, out, err = self.kblint(*args)
                self.assertEqual(rc, code, out + err)
                if code == 2:
                    self.assertIn("usage: kblint check", err)

    def test_every_file_is_reported_in_order(self):
        good = self.write("good.kb", layout("key 65 10 10 50 50 a A 1 0"))
        bad = self.write("bad.kb", layout("key 65 ten 10 50 50 a A 1 0"))
        rc, out, _ = self.kblint("check", bad, good)
        lines = out.splitlines()
        self.assertEqual(rc, 1)
        self.assertEqual(len(lines), 2, out)
        self.assertTrue(lines[0].endswith('line 6, token 3: error: "ten" is not a number for the left edge of the '
                                          'key, the third token of key record 1, which starts on line 6'), lines[0])
        self.assertTrue(lines[1].endswith("good.kb: ok"), lines[1])

    def test_warnings_are_printed_and_counted(self):
        upper = self.write("UPPER.KB", HEADER.format(n=1).replace("KBVersion 3", "KBVersion 2") +
                           "key 65 10 10 80 50 %xyz% A 1 0\r\n")
        rc, out, _ = self.kblint("check", upper)
        self.assertEqual(rc, 0, out)
        self.assertIn('UPPER.KB: warning: the file name does not end in ".kb"', out)
        self.assertIn('UPPER.KB: line 4, token 1: warning: "KBVersion" is 2, not 3', out)
        self.assertIn("holds %xyz%, which is not an escape", out)
        self.assertTrue(out.splitlines()[-1].endswith("UPPER.KB: ok, 3 warnings"), out)

    def test_file_names_beyond_latin1_are_opened_and_printed_as_utf8(self):
        # U+1F600 is a surrogate pair in a Windows argument and one character natively.
        named = self.write("caf\u00e9 \u263a\U0001F600.kb", layout("key 65 10 10 50 50 a A 1 0"))
        rc, out, _ = self.kblint("check", named)
        self.assertEqual(rc, 0, out)
        self.assertTrue(out.splitlines()[-1].endswith("caf\u00e9 \u263a\U0001F600.kb: ok"), ascii(out))

    def test_label_width_follows_the_settings_fonts(self):
        if WINDOWS:
            self.skipTest("the Windows build measures no text")
        wide = self.write("wide.kb", layout("key 8 10 10 50 50 Backspace Backspace 0 0"))
        rc, out, _ = self.kblint("check", wide)
        self.assertEqual(rc, 0)
        self.assertRegex(out, r"the label \"Backspace\" is \d+ px wide in the large font \(Arial 24\), "
                              r"wider than its key \(50 px\)")
        tiny = self.write("Keyvista.config", "fontSize 6\r\n")
        rc, out, _ = self.kblint("check", "--settings", tiny, wide)
        self.assertEqual(out.strip().splitlines(), [wide + ": ok"])


    def test_label_advances_are_gdis(self):
        # Each label of the table on a key one pixel narrower than its advance is cut, and
        # the warning names that advance; on a key four pixels wider it fits.
        if WINDOWS:
            self.skipTest("the Windows build measures no text")
        rows = advance_rows()
        self.assertGreaterEqual(len(rows), 3)
        for font, height, label, advance in rows:
            with self.subTest(font=font, height=height, label=label):
                config = self.write("Keyvista.config", "fontNameSmall %s\r\nfontSizeSmall %d\r\n" % (font, height))
                kb = self.write("advance.kb", layout("key 65 10 10 %d 46 %s %s 0 1" % (advance - 1, label, label),
                                                     "key 66 100 10 %d 46 %s %s 0 1" % (advance + 4, label, label)))
                rc, out, _ = self.kblint("check", "--settings", config, kb)
                self.assertEqual(out.strip().splitlines(), [
                    '%s: line 6, token 7: warning: the label "%s" is %d px wide in the small font (%s %d), wider '
                    'than its key (%d px)' % (kb, label, advance, font, height, advance - 1),
                    kb + ": ok, 1 warning"])

    def test_ink_closer_than_a_pixel_to_an_edge_is_warned_of(self):
        # The small font's default, Arial at 20 (an em of 18 px): "ScrLk" is as wide as its
        # 46 px key and its k crosses the right edge; "ScLk" leaves room. "W" in a key 13 px
        # high sits on the bottom edge; 16 px high leaves it room.
        if WINDOWS:
            self.skipTest("the Windows build measures no text")
        cases = [
            ("key 145 10 10 46 46 ScrLk ScrLk 0 1", "the label \"ScrLk\"'s ink crosses its key's right edge and is cut"),
            ("key 145 10 10 46 46 ScLk ScLk 0 1", None),
            ("key 87 10 10 46 13 W W 0 1", "the label \"W\"'s ink is 0.0 px from its key's bottom edge"),
            ("key 87 10 10 46 16 W W 0 1", None),
        ]
        for record, says in cases:
            with self.subTest(record=record):
                kb = self.write("edge.kb", layout(record))
                rc, out, _ = self.kblint("check", kb)
                self.assertEqual(rc, 0, out)
                lines = out.strip().splitlines()
                if says is None:
                    self.assertEqual(lines, [kb + ": ok"])
                    continue
                self.assertEqual(len(lines), 2, out)
                self.assertIn(says, lines[0])
                self.assertTrue(lines[0].endswith("in the small font (Arial 20): shorten it or give it a larger key"),
                                lines[0])

    def test_a_character_no_font_has_is_warned_of_with_the_fonts_looked_in(self):
        # "%shift%" (U+21D1) is not in Liberation Sans, the Arial here, but in the fallback
        # fonts' stand-in (DejaVu Sans through fontconfig); U+0081 is in no font.
        if WINDOWS:
            self.skipTest("the Windows build measures no text")
        kb = self.write("glyphs.kb", layout("key 160 10 10 58 46 Shift %shift% 0 1", "key 65 80 10 46 46 a \x81 0 1"))
        rc, out, _ = self.kblint("check", kb)
        self.assertEqual(rc, 0, out)
        lines = out.strip().splitlines()
        self.assertEqual(len(lines), 2, out)
        self.assertRegex(lines[0], r"^%s: line 7, token 8: warning: the shifted label \".\" holds U\+0081, which none of "
                                   r"the fonts looked in has \(Arial \(.+ here\), Segoe UI Symbol( \(.+ here\))?, "
                                   r"Segoe UI.*, Lucida Sans Unicode.*\): it shows as an empty box$" % re.escape(kb))

    def test_measure_prints_each_label_as_the_check_measures_it(self):
        kb = self.write("measure.kb", layout("key 112 10 10 46 46 F1 F1 0 1", "key 1037 80 10 120 40 Total%20%# T 0 0"))
        rc, out, err = self.kblint("measure", kb)
        if WINDOWS:
            self.assertEqual(rc, 2, out + err)
            self.assertIn("measure is not available", err)
            return
        self.assertEqual(rc, 0, out + err)
        # Arial 20 (an em of 18 px): F 11 and 1 10. The counter with four digits in Arial 24
        # (an em of 21 px): T 13, the space 6, each 9 12.
        lines = out.splitlines()
        self.assertEqual(lines[:2], ["small\t21\tF1", "small\t21\tF1"])
        self.assertRegex(lines[2], r"^large\t\d+\tTotal 9999$")
        self.assertEqual(lines[3:], ["large\t67\tT 9999"])

    def test_counter_labels_are_measured_with_four_digits_and_their_codes_are_known(self):
        # "KPS%20%#" is short, but shows up to four digits: too wide for 60 px; the same label
        # on an ordinary key (its "#" shown as it is) fits in 64 px (in 60 its ink would come
        # within a pixel of the edge).
        kb = self.write("counters.kb", layout("key 1036 10 10 60 40 KPS%20%# KPS%20%# 0 0",
                                              "key 75 80 10 64 40 KPS%20%# KPS%20%# 0 0",
                                              "key 1037 150 10 120 40 Total Total 0 1",
                                              "key 1038 10 55 100 20 # # 0 1"))
        rc, out, _ = self.kblint("check", kb)
        self.assertEqual(rc, 0, out)
        self.assertNotIn("nothing ever lights", out)
        if WINDOWS:
            return
        lines = out.strip().splitlines()
        self.assertEqual([line for line in lines if "line 7" in line], [], out)  # the K key
        self.assertRegex(out, r"line 6, token 7: warning: the label \"KPS%20%#\" is \d+ px wide in the large "
                              r"font \(Arial 24\), wider than its key \(60 px\)")
        self.assertEqual(lines[-1], kb + ": ok, 1 warning")

class Write(KblintCase):
    DESCRIPTION = {"category": "Sets", "margin": [17, 11], "keys": [
        {"code": 65, "x": 11, "y": 11, "w": 46, "h": 42.67, "label": "a", "shifted": "A", "caps": 1, "small": 0},
        # The speed indicator reaches down by its width, so the canvas does too.
        {"code": 1028, "x": 59.5, "y": 11, "w": 70, "h": 10, "label": "%0%", "shifted": "\u00ac", "caps": 0,
         "small": 1}]}
    WRITTEN = ("width 156\r\nheight 132\r\nnKeysDefined 2\r\nKBVersion 3\r\ncategory Sets\r\n"
               "key 65 11 11 46 42.67 a A 1 0\r\n"
               "key 1028 59.5 11 70 10 %0% \xac 0 1\r\n").encode("latin-1")

    def write_layout(self, description, *args):
        args = [("Z:" + a.replace("/", "\\")) if WINDOWS and a.startswith("/") else a for a in args]
        text = description if isinstance(description, str) else json.dumps(description)
        return subprocess.run(KBLINT + ["write"] + args, input=text.encode("utf-8"), capture_output=True, timeout=120)

    def test_a_description_is_written_in_the_canonical_form_with_the_canvas_around_it(self):
        run = self.write_layout(self.DESCRIPTION)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, self.WRITTEN)
        path = os.path.join(self.dir.name, "sets.kb")
        run = self.write_layout(self.DESCRIPTION, "-o", path)
        self.assertEqual((run.returncode, run.stdout), (0, b""), run.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.WRITTEN)
        rc, out, _ = self.kblint("check", path)
        self.assertEqual(rc, 0, out)
        self.assertEqual(len(out.splitlines()), 1, out)
        self.assertTrue(out.splitlines()[0].endswith("sets.kb: ok"), out)

    def test_what_no_file_can_hold_is_refused(self):
        key = self.DESCRIPTION["keys"][0]
        for description, says in [
            ("{\"category\": \"Sets\"", "',' or '}' should be at byte 19"),
            ("[]", "not an object"),
            (dict(self.DESCRIPTION, category="Two words"), "\"category\""),
            (dict(self.DESCRIPTION, category="\u20ac"), "\"category\""),
            (dict(self.DESCRIPTION, margin=[17]), "\"margin\""),
            (dict(self.DESCRIPTION, keys=[dict(key, label="a b")]), "key 1: \"label\""),
            (dict(self.DESCRIPTION, keys=[key, dict(key, shifted="")]), "key 2: \"label\""),
            (dict(self.DESCRIPTION, keys=[dict(key, code=65536)]), "key 1: \"code\""),
            (dict(self.DESCRIPTION, keys=[dict(key, code=6.5)]), "key 1: \"code\""),
            (dict(self.DESCRIPTION, keys=[dict(key, caps=2)]), "key 1: \"caps\""),
            (dict(self.DESCRIPTION, keys=[dict(key, w="wide")]), "key 1: \"x\""),
            (dict(self.DESCRIPTION, keys=[dict(key, x=1e39)]), "key 1: \"x\""),
        ]:
            with self.subTest(says=says, description=description):
                path = os.path.join(self.dir.name, "refused.kb")
                run = self.write_layout(description, "-o", path)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("kblint: the description: ", run.stderr.decode("utf-8"))
                self.assertIn(says, run.stderr.decode("utf-8"))
                self.assertFalse(os.path.exists(path))
        run = self.write_layout(self.DESCRIPTION, "layout.kb")
        self.assertEqual(run.returncode, 2)
        self.assertIn("usage: kblint check", run.stderr.decode("utf-8"))


COLOURS = {"back": (1, 2, 3), "loose": (40, 50, 60), "pressed": (200, 100, 50), "font": (250, 250, 0),
           "pressedFont": (0, 250, 250), "outline": (255, 0, 0), "outlinePressed": (0, 0, 255),
           "mouseSpeed1": (0, 255, 0)}


def settings_text(outline=1, outline_pressed=0):
    lines = ["%s%s %d" % (name, c, value) for name, rgb in COLOURS.items() for c, value in zip("RGB", rgb)]
    lines += ["outline %d" % outline, "outlinePressed %d" % outline_pressed]
    return "\r\n".join(lines) + "\r\n"


class Render(KblintCase):
    KEYS = layout("key 65 10 10 60 60 W M 0 0",         # plain key: W, M with Shift
                  "key 66 80 10 60 60 %0% W 1 0",       # Caps Lock key: nothing, W when shifted
                  "key 1028 150 10 60 60 %0% %0% 0 0")  # the speed indicator, at rest

    def render(self, *extra, outline=1, outline_pressed=0):
        kb = self.write("three.kb", self.KEYS)
        config = self.write("Keyvista.config", settings_text(outline, outline_pressed))
        out = os.path.join(self.dir.name, "out.png")
        rc, stdout, err = self.kblint("render", kb, "-o", out, "--settings", config, *extra)
        self.assertEqual(rc, 0, stdout + err)
        return read_png(out)

    def label_pixels(self, rows, left, top, size, colour_of_face):
        """Pixels inside the key, away from its edges, that are not the face colour."""
        return [(x, y) for y in range(top + 2, top + size - 2) for x in range(left + 2, left + size - 2)
                if rows[y][x] != colour_of_face]

    def test_faces_outlines_and_background(self):
        for held, outline_pressed in [("", 0), ("65", 0), ("65", 1)]:
            with self.subTest(held=held, outline_pressed=outline_pressed):
                width, height, rows = self.render(*(["--held", held] if held else []),
                                                  outline_pressed=outline_pressed)
                self.assertEqual((width, height), (300, 120))
                self.assertEqual(rows[100][290], COLOURS["back"])
                face = COLOURS["pressed"] if held else COLOURS["loose"]
                self.assertEqual(rows[14][14], face)          # inside the A key, off its label
                self.assertEqual(rows[14][84], COLOURS["loose"])  # the B key stays loose
                # Left edge of each key: the outline of its state, or the face without one.
                edge = (COLOURS["outlinePressed"] if outline_pressed else COLOURS["pressed"]) if held \
                    else COLOURS["outline"]
                self.assertEqual(rows[40][10], edge)
                self.assertEqual(rows[40][80], COLOURS["outline"])
                # The label, in the colour of the key's state, lies inside the key.
                label = self.label_pixels(rows, 10, 10, 60, face)
                self.assertTrue(label, "no label drawn in the A key")
                label_colour = COLOURS["pressedFont"] if held else COLOURS["font"]
                self.assertIn(label_colour, [rows[y][x] for x, y in label])
                xs, ys = [x for x, _ in label], [y for _, y in label]
                self.assertTrue(20 < (min(xs) + max(xs)) / 2 < 60 and 20 < (min(ys) + max(ys)) / 2 < 60,
                                "label not centred in its key")
                # No label pixels outside the keys: the gap between A and B is background.
                self.assertEqual({rows[y][75] for y in range(0, 120)}, {COLOURS["back"]})

    def test_shift_and_caps_choose_the_label(self):
        for extra, shows_w in [((), False), (("--shift",), True), (("--caps",), True), (("--shift", "--caps"), False)]:
            with self.subTest(extra=extra):
                _, _, rows = self.render(*extra)
                self.assertEqual(bool(self.label_pixels(rows, 80, 10, 60, COLOURS["loose"])), shows_w)

    def test_speed_indicator_at_rest(self):
        _, _, rows = self.render()
        # Ring and centre dot in the rest colour; the key gets no face.
        self.assertEqual(rows[40][180], COLOURS["mouseSpeed1"])
        self.assertEqual(rows[40][165], COLOURS["back"])
        self.assertIn(COLOURS["mouseSpeed1"], [rows[y][180] for y in range(66, 72)])

    def test_scale(self):
        width, height, rows = self.render("--scale", "2")
        self.assertEqual((width, height), (600, 240))
        self.assertEqual(rows[28][28], COLOURS["loose"])

    def test_a_layout_that_does_not_parse_makes_no_picture(self):
        bad = self.write("bad.kb", layout("key 65 ten 10 50 50 a A 1 0"))
        out = os.path.join(self.dir.name, "bad.png")
        rc, _, err = self.kblint("render", bad, "-o", out)
        self.assertEqual(rc, 1)
        self.assertIn("kblint check tells where and why", err)
        self.assertFalse(os.path.exists(out))


class WindowsRender(KblintCase):
    def test_render_is_not_available(self):
        kb = self.write("one.kb", layout("key 65 10 10 50 50 a A 1 0"))
        rc, _, err = self.kblint("render", kb, "-o", os.path.join(self.dir.name, "x.png"))
        self.assertEqual(rc, 2)
        self.assertIn("render is not available", err)


def main():
    global KBLINT, WINDOWS
    parser = argparse.ArgumentParser()
    parser.add_argument("--kblint", nargs="+", required=True, help="the command that runs kblint")
    parser.add_argument("--windows", action="store_true", help="the Windows build: no render, no text measuring")
    args, rest = parser.parse_known_args()
    KBLINT, WINDOWS = args.kblint, args.windows
    if WINDOWS:
        # The wineserver and the helper processes the first program starts stay on, holding
        # whatever output pipes that program had, and each later run would wait for them:
        # start them here with no pipes, and keep them up for the whole run.
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        subprocess.run(["wineserver", "-p"], **quiet)
        subprocess.run(KBLINT, timeout=120, **quiet)
    loader = unittest.TestLoader()
    suite = unittest.TestSuite()
    suite.addTests(loader.loadTestsFromTestCase(Check))
    suite.addTests(loader.loadTestsFromTestCase(Write))
    suite.addTests(loader.loadTestsFromTestCase(WindowsRender if WINDOWS else Render))
    try:
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        if WINDOWS:
            subprocess.run(["wineserver", "-k"], check=False)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
