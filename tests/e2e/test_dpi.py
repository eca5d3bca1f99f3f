"""The picture at a display scale of 150 %: the same files run in the usual prefix (96 DPI)
and in a second prefix whose LogPixels is 144, as Windows gives an aware program on a
monitor at 150 %; window size, key faces and labels are compared on screenshots."""

import os

import harness
from harness import wait_until
from keyvista import CLASS, TITLE, KeyvistaTestCase, layout, size, with_settings
from test_release import FONT, LOOSE, NO_D3DX, label_pixels_at

SCALE = 1.5
BACK = (0, 0, 100)
# code, x, y, w, h, label, shifted, caps, small: large and small labels, and faces off the
# integer grid at 1.5x (odd positions and sizes). Each label holds a capital: the hinting of
# a lone small letter snaps its x-height to whole pixels, by up to two at these sizes. The
# frame's caption takes more than the 10 pixels of margin, so the keys keep clear of the bottom.
KEYS = [
    (87, 10, 10, 70, 75, "W", "W", 0, 0),
    (65, 85, 10, 61, 75, "Ag", "AG", 1, 0),
    (66, 151, 11, 91, 73, "Bq", "Bq", 0, 0),
    (67, 247, 10, 90, 75, "Ctrl", "Ctrl", 0, 1),
    (68, 342, 10, 121, 75, "Enter", "Enter", 0, 1),
]
LAYOUT = layout(500, 110, KEYS)
# Large fonts, so that a pixel's rounding weighs little in the ratio of label heights.
SETTINGS = with_settings(x=20, y=20, fontSize=40, fontSizeSmall=30)

def face_bounds(shot, window, key, scale):
    """(left, top, right, bottom) of a key's face relative to the client area's corner:
    from a point just inside its expected top-left corner, the run of face colour along
    that row and that column (the label, centred, lies clear of both)."""
    _, x, y, w, h = key[:5]
    ox, oy = window["client_origin"]
    px, py = int(ox + x * scale) + 3, int(oy + y * scale) + 3
    if shot.pixel(px, py) != LOOSE:
        return None

    def run(dx, dy):
        cx, cy = px, py
        while shot.pixel(cx + dx, cy + dy) == LOOSE:
            cx, cy = cx + dx, cy + dy
        return cx, cy
    left, top = run(-1, 0)[0], run(0, -1)[1]
    right, bottom = run(1, 0)[0] + 1, run(0, 1)[1] + 1
    return left - ox, top - oy, right - ox, bottom - oy


class DisplayScale(KeyvistaTestCase):
    def setUp(self):
        super().setUp()
        self.scaled = harness.dpi_session(144)
        self.scaled.begin_test(self.id() + "-dpi144")

    def tearDown(self):
        self.scaled.end_test(self._has_failed())
        super().tearDown()

    def run_in(self, wine, name, extra_env=None):
        inst = wine.install(layouts={"us_intl.kb": LAYOUT}, settings=SETTINGS)
        program = inst.start(extra_env=extra_env)
        self.addCleanup(program.kill)
        window = wine.wait_window(CLASS, TITLE, 15)
        first = KEYS[0]
        ox, oy = window["client_origin"]
        scale = SCALE if wine is self.scaled else 1.0
        probe = (int(ox + (first[1] + 4) * scale), int(oy + (first[2] + 4) * scale))
        shot = wait_until(lambda: (lambda s: s if s.pixel(*probe) == LOOSE else None)(wine.screenshot()), 10,
                          message="%s: the first frame never showed; output %s" % (name, program.output()[-600:]))
        shot = wine.screenshot(name)
        faces = {key[0]: face_bounds(shot, window, key, scale) for key in KEYS}
        labels = {key[0]: label_pixels_at(shot, window, (key[1] * scale, key[2] * scale, key[3] * scale,
                                                         key[4] * scale)) for key in KEYS}
        self.assertTrue(wine.close(window["hwnd"]))
        self.assertEqual(program.wait(10), 0)
        return window, faces, labels

    def test_window_faces_and_labels_at_150_percent(self):
        with open(os.path.join(self.scaled.prefix, "user.reg"), encoding="latin-1") as f:
            self.assertIn('"LogPixels"=dword:00000090', f.read())
        plain_window, plain_faces, plain_labels = self.run_in(self.wine, "dpi96")
        window, faces, labels = self.run_in(self.scaled, "dpi144")

        # 96 DPI: exactly the layout's size plus 10; 144: that times 1.5, rounded.
        self.assertEqual(size(plain_window), (510, 120))
        self.assertEqual(size(window), (765, 180))
        self.assertEqual(window["rect"][:2], [20, 20])  # the saved position is a screen position, unscaled

        report = []
        for key in KEYS:
            code, x, y, w, h = key[:5]
            with self.subTest(code=code):
                self.assertEqual(plain_faces[code], (x, y, x + w, y + h))
                want = (x * SCALE, y * SCALE, (x + w) * SCALE, (y + h) * SCALE)
                self.assertIsNotNone(faces[code], "no face for key %d" % code)
                self.assertLessEqual(max(abs(a - b) for a, b in zip(faces[code], want)), 1.0,
                                     "face %r, want %r" % (faces[code], want))
                before, after = plain_labels[code][1], labels[code][1]
                self.assertIsNotNone(before)
                self.assertIsNotNone(after)
                ratio = (after[3] - after[1]) / float(before[3] - before[1])
                report.append("%d: face %r label %d -> %d px tall (%.3f)" % (
                    code, faces[code], before[3] - before[1], after[3] - after[1], ratio))
                self.assertAlmostEqual(ratio, SCALE, delta=0.1)
        # Keyvista's own text scales the same way.
        _, own_faces, own_labels = self.run_in(self.scaled, "dpi144-without-d3dx", NO_D3DX)
        for key in KEYS:
            code = key[0]
            with self.subTest(code=code, d3dx=False):
                self.assertEqual(own_faces[code], faces[code])
                self.assertIsNotNone(own_labels[code][1])
                self.assertLessEqual(max(abs(a - b) for a, b in zip(own_labels[code][1], labels[code][1])), 2,
                                     "label %r without D3DX, %r with" % (own_labels[code][1], labels[code][1]))
                report.append("%d without D3DX: label %d px tall" % (code, own_labels[code][1][3] - own_labels[code][1][1]))
        with open(os.path.join(self.wine.artifacts, "dpi144.txt"), "w") as f:
            f.write("window %r -> %r\n" % (size(plain_window), size(window)))
            f.write("\n".join(report) + "\n")
