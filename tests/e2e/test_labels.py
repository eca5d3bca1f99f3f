"""Labels as Keyvista draws them under Wine, through D3DX and through its own glyph path
(D3DX turned off, as on a stock Windows without the DirectX runtime): no label of a shipped
layout reaches the edge of its key."""

import glob
import math
import os

import harness
from harness import wait_until
from keyvista import CLASS, DEFAULT_SETTINGS, TITLE, KeyvistaTestCase, with_settings

NO_D3DX = {"WINEDLLOVERRIDES": "d3dx9_43=d"}

LOOSE = (100, 100, 100)  # a loose face in the default settings
# The speed indicator and the pad's two sticks paint more than a face (a ring, a dot).
NOT_PLAIN_FACES = {1028, 1056, 1057}


def key_records(path):
    """(x, y, width, height) of each key record of a shipped file (one record a line) whose
    key is a plain face."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    records = [line.split() for line in lines if line.startswith("key ")]
    return [tuple(float(v) for v in r[2:6]) for r in records if int(r[1]) not in NOT_PLAIN_FACES]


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
