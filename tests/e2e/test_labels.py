"""Labels as Keyvista draws them under Wine, through D3DX and through its own glyph path
(D3DX turned off, as on a stock Windows without the DirectX runtime).

No label of a shipped layout reaches the edge of its key. And a character the label font
has no glyph for comes from a fallback font: the Shift keys' shifted label, ⇑ (U+21D1), is
not in Liberation Sans (Arial under Wine); the test prefix maps "Segoe UI Symbol", the first
fallback font, to DejaVu Sans with Windows' FontSubstitutes key."""

import glob
import math
import os

import harness
from harness import wait_until
from keyvista import CLASS, DEFAULT_SETTINGS, TITLE, KeyvistaTestCase, with_settings

NO_D3DX = {"WINEDLLOVERRIDES": "d3dx9_43=d"}

# us_intl.kb's left Shift: x, y, width, height in the client area.
LEFT_SHIFT = (11, 215, 106, 46)
LOOSE, PRESSED = (100, 100, 100), (255, 255, 255)  # the faces in the default settings
# .reg text, lines ending in CRLF.
SUBSTITUTES = ("\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n"
               "\"Segoe UI Symbol\"=\"DejaVu Sans\"\r\n")


# The speed indicator and the pad's two sticks paint more than a face (a ring, a dot).
NOT_PLAIN_FACES = {1028, 1056, 1057}


def key_records(path):
    """(x, y, width, height) of each key record of a shipped file (one record a line) whose
    key is a plain face."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    records = [line.split() for line in lines if line.startswith("key ")]
    return [tuple(float(v) for v in r[2:6]) for r in records if int(r[1]) not in NOT_PLAIN_FACES]


def is_dark(pixel):
    return sum(pixel) < 300  # more than half way from the held face, white, to the black label


def is_ink(pixel):
    # At least a quarter of the way from the loose face, grey 100, to the label, black; the
    # background, dark blue, is not.
    return max(pixel) <= 75


class NoLabelAtAnEdge(KeyvistaTestCase):
    def test_no_shipped_label_reaches_the_edge_of_its_key(self):
        # The window at the screen's top left, so that the widest layout is all on screen. A
        # face fills the pixels whose centres (whole coordinates in Direct3D 9) lie in its
        # key, so its outermost rows and columns show the face colour unless a label's ink
        # reaches them (a label cut at an edge always does). Wine's d3dx9 draws each glyph
        # a pixel left of where GDI places it, so through D3DX the left column is not looked at.
        layouts = sorted(glob.glob(os.path.join(harness.layouts_dir(), "*.kb")))
        self.assertGreaterEqual(len(layouts), 12)
        for path in layouts:
            for drawn_by, env, sides in (("D3DX", None, ("right", "top", "bottom")),
                                         ("own glyphs", NO_D3DX, ("left", "right", "top", "bottom"))):
                name = os.path.basename(path)
                with self.subTest(layout=name, drawn_by=drawn_by):
                    inst = self.install(layouts=[name], settings=with_settings(keyboardFile=name, x=0, y=0))
                    program = inst.start(extra_env=env)
                    try:
                        window = self.wine.wait_window(CLASS, TITLE, 15)
                        ox, oy = window["client_origin"]
                        boxes = [(ox + math.ceil(x), oy + math.ceil(y), ox + math.ceil(x + w) - 1,
                                  oy + math.ceil(y + h) - 1) for x, y, w, h in key_records(path) if w >= 4 and h >= 4]

                        def drawn():
                            shot = self.wine.screenshot()
                            faces = [shot.pixel(l + 1, t + 1) for l, t, r, b in boxes if r < shot.width]
                            return shot if faces and all(f == LOOSE for f in faces) else None
                        shot = wait_until(drawn, 15, message="%s: the picture never showed" % name)
                        touching = []
                        for left, top, right, bottom in boxes:
                            if right >= shot.width or bottom >= shot.height:
                                continue
                            edges = {"left": [(left, y) for y in range(top, bottom + 1)],
                                     "right": [(right, y) for y in range(top, bottom + 1)],
                                     "top": [(x, top) for x in range(left, right + 1)],
                                     "bottom": [(x, bottom) for x in range(left, right + 1)]}
                            reached = [side for side in sides if any(is_ink(shot.pixel(*p)) for p in edges[side])]
                            if reached:
                                touching.append((left - ox, top - oy, reached))
                        if touching:
                            self.wine.screenshot("%s-%s" % (name, drawn_by.replace(" ", "-")))
                        self.assertEqual(touching, [], "keys (client x, y) whose label ink reaches an edge")
                    finally:
                        program.kill()


def dark_rows(image, rect):
    """For each row of rect, the x of its dark pixels (the pressed key's black label)."""
    left, top, right, bottom = rect
    return [[x for x in range(left, right) if is_dark(image.pixel(x, y))] for y in range(top, bottom)]


class GlyphFallback(KeyvistaTestCase):
    def setUp(self):
        # Not the run's own session: one whose prefix holds the font substitute.
        self.wine = harness.font_substitutes_session(SUBSTITUTES)
        self.wine.begin_test(self.id())

    def test_the_shift_keys_arrow_is_drawn_from_a_fallback_font(self):
        inst = self.install(layouts=["us_intl.kb"], settings=DEFAULT_SETTINGS)
        program = inst.start(extra_env={"WINEDLLOVERRIDES": "d3dx9_43=d"})
        self.addCleanup(program.kill)
        window = self.wine.wait_window(CLASS, TITLE, 15)
        self.assertIsNotNone(window, program.output()[-800:])
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        x, y, w, h = LEFT_SHIFT
        key = (ox + x, oy + y, ox + x + w, oy + y + h)
        # Keys count from the first frame on.
        wait_until(lambda: self.wine.screenshot().pixel(key[0] + 3, key[1] + 3) == LOOSE, 10,
                   message="the first frame never showed; output: %s" % program.output()[-800:])
        self.wine.move(ox + cw // 2, oy + ch // 2)
        self.wine.key_down("Shift_L")
        try:
            def held_label_rows():
                shot = self.wine.screenshot()
                # The held face (the default pressed colour) near the key's corner, then its label.
                if shot.pixel(key[0] + 3, key[1] + 3) != PRESSED:
                    return None
                rows = [r for r in dark_rows(shot, key) if r]
                return rows if len(rows) >= 8 else None
            rows = wait_until(held_label_rows, 10, message="the Shift key did not show held with a label")
            self.wine.screenshot("shift-held")
        finally:
            self.wine.key_up("Shift_L")
        left = min(min(r) for r in rows)
        right = max(max(r) for r in rows)
        width = right - left + 1
        # An arrow starts at its tip: its first row of ink is narrow. The empty box GDI draws
        # for a missing glyph starts with a bar across its whole width.
        self.assertLess(len(rows[0]), width * 0.4, "the top of the label's ink spans %d of %d px: a box, "
                        "not an arrow (rows %s)" % (len(rows[0]), width, [len(r) for r in rows]))
        # And it widens: its widest row is further down, with ink across most of its width.
        widest = max(range(len(rows)), key=lambda i: max(rows[i]) - min(rows[i]))
        self.assertGreater(widest, 0)
        self.assertGreater(max(rows[widest]) - min(rows[widest]) + 1, width * 0.8)
