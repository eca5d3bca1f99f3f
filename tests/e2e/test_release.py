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
# Pixels this close to the label colour (per channel) count as the label's; antialiased
# edges further off do not.
LABEL_TOLERANCE = 48


def key_records(data):
    """[(code, (x, y, w, h), label, shifted, small)] of a layout file, in file order."""
    keys = []
    for line in data.decode("latin-1").splitlines():
        f = line.split()
        if len(f) == 10 and f[0] == "key":
            keys.append((int(f[1]), tuple(float(v) for v in f[2:6]), f[6], f[7], f[9] == "1"))
    return keys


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
        """Screen rectangle (l, t, r, b) of a key face, one pixel in from its edges."""
        x, y, w, h = rect
        left, top = self.screen(window, x, y)
        return left + 1, top + 1, left + int(w) - 1, top + int(h) - 1

    def label_pixels(self, shot, window, rect, colour=FONT):
        """(count, bbox relative to the key's corner) of label-coloured pixels in a key face."""
        box = self.key_box(window, rect)
        count = shot.count(colour, box, LABEL_TOLERANCE)
        bbox = shot.bbox(colour, box, LABEL_TOLERANCE)
        if bbox is not None:
            bbox = (bbox[0] - box[0], bbox[1] - box[1], bbox[2] - box[0], bbox[3] - box[1])
        return count, bbox

    def marks(self, inst):
        return [name for name in inst.files() if name.endswith(".loaded")]


class WithoutD3dx(ReleaseCase):
    def test_window_opens_and_runs_without_d3dx(self):
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, NO_D3DX)
        self.shot("no-d3dx")
        self.assertTrue(program.running, program.output()[-800:])
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertIn("fontSize", settings_dict(inst.read(SETTINGS)))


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
