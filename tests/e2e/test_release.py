"""What a Windows user with nothing installed gets: the exe runs without D3DX, draws its
labels either way, and never loads a DLL dropped beside it."""

import os
import shutil

import harness
from harness import wait_until
from keyvista import SETTINGS, KeyvistaTestCase, settings_dict, with_settings

LOOSE = (100, 100, 100)
BACK = (0, 0, 100)
FONT = (0, 0, 0)
NO_D3DX = {"WINEDLLOVERRIDES": "d3dx9_43=d"}
SMALL_LABEL_SLACK = 3.0


def key_records(data):
    """[(code, (x, y, w, h), label, shifted, small)] of a layout file, in file order."""
    keys = []
    for line in data.decode("latin-1").splitlines():
        f = line.split()
        if len(f) == 10 and f[0] == "key":
            keys.append((int(f[1]), tuple(float(v) for v in f[2:6]), f[6], f[7], f[9] == "1"))
    return keys


def key_box(window, rect):
    """Screen rectangle (l, t, r, b) of a key face, one pixel in from its edges."""
    x, y, w, h = rect
    ox, oy = window["client_origin"]
    left, top = int(ox + x), int(oy + y)
    return left + 1, top + 1, left + int(w) - 1, top + int(h) - 1


def label_pixels_at(shot, window, rect, colour=FONT, face=LOOSE):
    """(count, bbox relative to the key's corner) of the label in a key face. Each pixel
    counts by how far it lies from the face colour towards the label colour (0 to 1), so
    an antialiased edge pixel counts in part and smoothing, which only spreads the colour,
    keeps the count; the bbox holds the pixels at least a quarter of the way."""
    left, top, right, bottom = key_box(window, rect)
    span = [a - b for a, b in zip(colour, face)]
    norm = float(sum(d * d for d in span))
    count, xs, ys = 0.0, [], []
    for y in range(top, bottom):
        for x in range(left, right):
            p = shot.pixel(x, y)
            share = min(1.0, max(0.0, sum((a - b) * d for a, b, d in zip(p, face, span)) / norm))
            count += share
            if share >= 0.25:
                xs.append(x - left)
                ys.append(y - top)
    bbox = (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None
    return count, bbox


class ReleaseCase(KeyvistaTestCase):
    def start_drawn(self, inst, extra_env=None, probe=(15, 15)):
        """Starts Keyvista and waits for the first frame (a loose face at probe, client
        coordinates); returns (program, window)."""
        program = inst.start(extra_env=extra_env)
        self.addCleanup(program.kill)
        window = self.wine.wait_window("KeyvistaClass", "Keyvista v0.17b", 15)
        point = self.screen(window, *probe)
        wait_until(lambda: self.wine.screenshot().pixel(*point) == LOOSE, 10,
                   message="the first frame never showed; output: %s" % program.output()[-800:])
        return program, window

    def screen(self, window, x, y):
        ox, oy = window["client_origin"]
        return int(ox + x), int(oy + y)

    def key_box(self, window, rect):
        return key_box(window, rect)

    def label_pixels(self, shot, window, rect, colour=FONT, face=LOOSE):
        return label_pixels_at(shot, window, rect, colour, face)

    def marks(self, inst):
        return [name for name in inst.files() if name.endswith(".loaded")]


class WithoutD3dx(ReleaseCase):
    PRESSED_FONT = (200, 0, 0)
    HELD = (255, 255, 255)

    def labels(self, shot, window, keys):
        return {code: self.label_pixels(shot, window, rect) for code, rect, *_ in keys}

    def run_and_measure(self, extra_env, name):
        """Starts the default layout, measures every label, holds A and checks its label's
        colour, then closes; returns ({code: (count, bbox)}, the program's exit code)."""
        inst = self.install(layouts=["us_intl.kb"],
                            settings=with_settings(x=0, y=0, pressedFontR=self.PRESSED_FONT[0],
                                                   pressedFontG=self.PRESSED_FONT[1],
                                                   pressedFontB=self.PRESSED_FONT[2]))
        with open(inst.file("us_intl.kb"), "rb") as f:
            keys = [k for k in key_records(f.read()) if k[0] != 1028 and k[2] != "%0%"]
        program, window = self.start_drawn(inst, extra_env)
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        self.wine.move(ox + cw - 5, oy + ch - 5)  # over the window, away from every key
        shot = self.shot(name)
        labels = self.labels(shot, window, keys)
        a_rect = next(rect for code, rect, *_ in keys if code == 65)
        face = self.screen(window, a_rect[0] + 4, a_rect[1] + 4)
        self.wine.key_down("a")
        try:
            held = wait_until(lambda: (lambda s: s if s.pixel(*face) == self.HELD else None)(self.wine.screenshot()),
                              2, 0.02, "A never showed held")
            self.shot(name + "-a-held")
            pressed = self.label_pixels(held, window, a_rect, self.PRESSED_FONT, self.HELD)
            # The loose label colour, black, would be near every dark red pixel: exact-ish only.
            plain = held.count(FONT, self.key_box(window, a_rect), 48)
        finally:
            self.wine.key_up("a")
        self.assertGreater(pressed[0], 0.5 * labels[65][0], "the held A's label is not in the pressed font colour")
        self.assertEqual(plain, 0, "the held A's label shows in the loose font colour")
        return labels, self.close_and_wait(program, window)

    def test_labels_without_d3dx_match_those_drawn_by_d3dx(self):
        with_d3dx, code_with = self.run_and_measure(None, "with-d3dx")
        without, code_without = self.run_and_measure(NO_D3DX, "without-d3dx")
        self.assertEqual((code_with, code_without), (0, 0))
        counts = []
        for code, (count, bbox) in sorted(with_d3dx.items()):
            other_count, other_bbox = without[code]
            counts.append((code, count, other_count))
            with self.subTest(code=code):
                self.assertGreater(count, 0, "D3DX drew no label")
                self.assertIsNotNone(other_bbox, "no label without D3DX")
                self.assertLessEqual(max(abs(a - b) for a, b in zip(bbox, other_bbox)), 2,
                                     "label bounds %r with D3DX, %r without" % (bbox, other_bbox))
                # Wine's D3DX smooths its glyphs and loses part of their edges, so a label of
                # a few pixels (".", "'") cannot be held to a fifth: there 3 pixels may differ.
                self.assertLessEqual(abs(other_count - count), max(0.2 * count, SMALL_LABEL_SLACK),
                                     "%.1f label pixels with D3DX, %.1f without" % (count, other_count))
        with open(os.path.join(self.wine.artifacts, "label-pixels.txt"), "w") as f:
            f.write("code with-d3dx without-d3dx\n")
            f.writelines("%d %.1f %.1f\n" % c for c in counts)
            f.write("total %.1f %.1f\n" % (sum(c[1] for c in counts), sum(c[2] for c in counts)))


class DllsBesideTheExe(ReleaseCase):
    def test_decoy_d3dx_and_d3d9_beside_the_exe_are_not_loaded(self):
        decoy = os.path.join(harness.build_dir(), "kvdecoy.dll")
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        for name in ("d3dx9_43.dll", "d3d9.dll"):
            shutil.copyfile(decoy, inst.file(name))
        program, window = self.start_drawn(inst)
        self.shot("decoys")
        self.assertEqual(self.marks(inst), [])
        # Its own D3DX in the system folder drew the labels: the decoy's fonts would fail.
        shot = self.wine.screenshot()
        with open(inst.file("us_intl.kb"), "rb") as f:
            first = key_records(f.read())[0]
        self.assertGreater(self.label_pixels(shot, window, first[1])[0], 0, "no label on key %d" % first[0])
        self.close_and_wait(program, window)
        self.assertEqual(self.marks(inst), [])


class RestartAsAdministrator(ReleaseCase):
    def test_not_offered_nor_carried_out_when_already_elevated(self):
        # Wine runs every program with a full administrator token, as Windows does with UAC off.
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst)
        self.assertTrue(self.wine.command(window["hwnd"], 5004))
        self.assertIsNone(harness.poll(lambda: not program.running, 1.5), "the command ended the program")
        self.assertEqual(len(inst.processes()), 1)
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(len(inst.processes()), 0)
