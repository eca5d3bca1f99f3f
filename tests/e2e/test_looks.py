"""The looks and the badges on the real exe: every pixel of the "Green screen" look, keys
held, loose and paused with both badges, lies outside OBS's default chroma key or is the key
colour itself; the badges go where they cover no key, in their own colours, "No controller"
only while no pad is connected. Screenshots of each look land in the artifacts (and docs/)."""

import math
import os
import time

import harness
from harness import poll, wait_until
from keyvista import SETTINGS, layout, settings_dict, with_settings
from test_input import InputTestCase, layout_keys, x_keycode
from test_pad import PadTestCase, shipped_pad_layout

# Background, loose face, held face, loose label, held label, speed 1 and 2, outline, held outline.
LOOKS = {
    "classic": [(0, 0, 100), (100, 100, 100), (255, 255, 255), (0, 0, 0), (0, 0, 0), (100, 100, 100),
                (255, 255, 255), (0, 255, 0), (0, 255, 0)],
    "green-screen": [(0, 255, 0), (48, 48, 48), (255, 255, 255), (255, 255, 255), (0, 0, 0), (96, 96, 96),
                     (255, 176, 0), (0, 0, 0), (0, 0, 0)],
    "dark": [(18, 18, 22), (52, 54, 60), (90, 170, 255), (232, 232, 232), (0, 0, 0), (80, 80, 90),
             (90, 170, 255), (100, 100, 110), (255, 255, 255)],
    "light": [(245, 245, 245), (222, 222, 228), (36, 86, 196), (20, 20, 20), (255, 255, 255), (160, 160, 170),
              (36, 86, 196), (120, 120, 130), (20, 20, 20)],
}
KEYS = ["back", "loose", "pressed", "font", "pressedFont", "mouseSpeed1", "mouseSpeed2", "outline", "outlinePressed"]
BADGE_FACE, BADGE_TEXT = (0x20, 0x20, 0x20), (0xFF, 0xB0, 0x00)
IDM_LOOK_CLASSIC, IDM_LOOK_GREEN_SCREEN, IDM_LOOK_DARK, IDM_LOOK_LIGHT = 5030, 5031, 5032, 5033
DOCS = os.environ.get("KEYVISTA_DOCS_SHOTS")  # a folder: the pictures are also written there


def chroma(rgb):
    """OBS's chroma-key filter: Cr and Cb of the sampled colour (BT.709, studio range)."""
    r, g, b = (c / 255.0 for c in rgb)
    return (0.439216 * r - 0.398942 * g - 0.040274 * b + 0.501961,
            -0.100644 * r - 0.338572 * g + 0.439216 * b + 0.501961)


GREEN = chroma((0, 255, 0))
CUT = 0.40 + 0.08  # OBS's default similarity plus smoothness


def keyed(rgb):
    return math.dist(chroma(rgb), GREEN)


def client_rect(window):
    (x, y), (w, h) = window["client_origin"], window["client_size"]
    return x, y, x + w, y + h


def save(image, name):
    if DOCS:
        image.save_png(os.path.join(DOCS, name))


# Labels, both fonts, a counter, a mouse button and the speed indicator, each label well
# inside its key. (A label as wide as its key reaches a pixel past the face's left edge under
# Wine and so blends with the background there: that is the fit of labels, not a colour.)
STREAM = layout(420, 230, [
    (65, 10, 10, 60, 60, "a", "A", 1, 0), (87, 80, 10, 60, 60, "W", "W", 1, 0),
    (160, 10, 80, 130, 60, "Shift", "Shift", 0, 1), (162, 150, 80, 80, 60, "Ctrl", "Ctrl", 0, 1),
    (1050, 150, 10, 120, 60, "KPS%20%#", "KPS%20%#", 0, 1), (1026, 240, 80, 60, 60, "L", "L", 0, 0),
    (1028, 310, 80, 90, 90, "%0%", "%0%", 0, 0)])


class GreenScreen(InputTestCase):
    def test_every_pixel_is_the_key_colour_or_clear_of_the_chroma_key(self):
        # The classic look with outlines, then "Green screen" from the menu.
        inst = self.install(layouts={"us_intl.kb": STREAM}, settings=with_settings(x=0, y=0, outline=1, outlinePressed=1))
        program, window = self.start_drawn(inst, layout_keys(STREAM))
        self.choose_menu_item(window, IDM_LOOK_GREEN_SCREEN)
        self.pointer_to_blank()
        loose = LOOKS["green-screen"][1]
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(65)) == loose, 2,
                   message="the Green screen look never showed")
        # Held keys with their labels, loose ones, the indicator moved, then the pause and its badge.
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        self.wine.move(ox + 355, oy + 125)
        self.wine.move(ox + cw - 5, oy + ch - 5)
        self.wine.key_down("a")
        self.wine.key_down("Shift_L")
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(65)) == LOOKS["green-screen"][2], 2)
        held = self.wine.screenshot("green-screen-held")
        self.wine.key_up("Shift_L")
        self.wine.key_up("a")
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        self.wine.key_up(ctrl_r)
        self.wine.key_up("Control_L")
        paused = wait_until(lambda: (lambda s: s.count(BADGE_TEXT, client_rect(window)) and s)(self.wine.screenshot()),
                            2, message="no Paused badge")
        for name, shot in [("held", held), ("paused", paused)]:
            with self.subTest(name):
                colours = shot.colours(client_rect(window))
                self.assertGreater(colours[(0, 255, 0)], 0)
                inside = {c: n for c, n in colours.items() if c != (0, 255, 0) and keyed(c) <= CUT}
                self.assertEqual(inside, {}, "colours OBS would key out, fully or in part")
                nearest = min(keyed(c) for c in colours if c != (0, 255, 0))
                print("green screen, %s: %d colours, nearest %.3f from the key" % (name, len(colours) - 1, nearest))
        save(held.crop(client_rect(window)), "look-green-screen.png")
        self.close_and_wait(program, window)
        # Stored as the dialog stores colours.
        stored = settings_dict(inst.read(SETTINGS))
        for key, rgb in zip(KEYS, LOOKS["green-screen"]):
            self.assertEqual(tuple(int(stored[key + part]) for part in "RGB"), rgb, key)


class Looks(InputTestCase):
    def test_each_look_shows_its_faces_held_and_loose(self):
        with open(os.path.join(harness.layouts_dir(), "us_60.kb"), "rb") as f:
            data = f.read()
        keys = layout_keys(data)
        for name in ("classic", "dark", "light"):
            with self.subTest(name):
                inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
                program, window = self.start_drawn(inst, keys)
                command = {"classic": IDM_LOOK_CLASSIC, "dark": IDM_LOOK_DARK, "light": IDM_LOOK_LIGHT}[name]
                self.choose_menu_item(window, command)
                self.pointer_to_blank()
                back, loose, pressed = LOOKS[name][:3]
                wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(65)) == loose, 10,
                           message="%s: loose face never showed" % name)
                self.wine.key_down("a")
                shot = wait_until(lambda: (lambda s: s.pixel(*self.face_point(65)) == pressed and s)(
                    self.wine.screenshot()), 2, message="%s: held face never showed" % name)
                self.wine.key_up("a")
                self.assertEqual(shot.pixel(*self.face_point(66)), loose)
                self.assertEqual(shot.pixel(*self.screen(2, 2)), back)
                save(shot.crop(client_rect(window)), "look-%s.png" % name)
                self.close_and_wait(program, window)
                # Classic chosen on a classic file writes nothing new: the file is the default one.
                if name == "classic":
                    self.assertEqual(inst.read(SETTINGS), with_settings(x=0, y=0))


class Badges(PadTestCase):
    def badge_boxes(self, shot):
        """The badges as boxes (left, top, right, bottom) in client pixels: the amber outlines,
        each one connected run of pixels at least 40 x 15 around."""
        (ox, oy), (w, h) = self.window["client_origin"], self.window["client_size"]
        amber = {(x, y) for y in range(h) for x in range(w) if shot.pixel(ox + x, oy + y) == BADGE_TEXT}
        boxes = []
        while amber:
            todo = [amber.pop()]
            xs, ys = [], []
            while todo:
                x, y = todo.pop()
                xs.append(x)
                ys.append(y)
                for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if n in amber:
                        amber.remove(n)
                        todo.append(n)
            if max(xs) - min(xs) >= 40 and max(ys) - min(ys) >= 15:
                boxes.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
        return sorted(boxes)

    def test_no_controller_shows_only_while_no_pad_is_connected_and_no_badge_covers_a_key(self):
        program, inst = self.start_pad()
        client = client_rect(self.window)
        shot = wait_until(lambda: (lambda s: s.count(BADGE_TEXT, client) and s)(self.wine.screenshot()), 2,
                          message="no No controller badge without a pad")
        self.assertEqual(len(self.badge_boxes(shot)), 1)
        self.pads.set(0)
        wait_until(lambda: not self.wine.screenshot().count(BADGE_TEXT, client), 2,
                   message="No controller stayed with a pad connected")
        self.pads.unplug(0)
        shot = wait_until(lambda: (lambda s: s.count(BADGE_TEXT, client) and s)(self.wine.screenshot()), 3,
                          message="No controller did not come back when the pad went")
        # Paused as well: two badges, apart, neither on a key, each on its own plate.
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        self.wine.key_up(ctrl_r)
        self.wine.key_up("Control_L")
        shot = wait_until(lambda: (lambda s: len(self.badge_boxes(s)) == 2 and s)(self.wine.screenshot()), 2,
                          message="not two badges while paused without a pad")
        boxes = self.badge_boxes(shot)
        a, b = boxes
        self.assertFalse(a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3], "the badges meet: %r" % boxes)
        for box in boxes:
            self.assertGreater(shot.count(BADGE_FACE, (client[0] + box[0], client[1] + box[1],
                                                       client[0] + box[2], client[1] + box[3])), 0)
            for code, (x, y, w, h) in self.keys.items():
                self.assertFalse(box[0] < x + w and x < box[2] and box[1] < y + h and y < box[3],
                                 "a badge %r covers key %d" % (box, code))
        save(shot.crop(client), "badges-paused-no-controller.png")


# The shipped 46 px letter keys, with a count each: 12345 is wider than "a" in the small font.
COUNTED = layout(120, 80, [(65, 11, 11, 46, 46, "a", "A", 1, 0), (77, 61, 11, 46, 46, "M", "M", 1, 0)])


class KeyCounts(InputTestCase):
    def test_a_count_keeps_a_pixel_from_its_key_and_its_label_and_is_shortened_where_it_does_not_fit(self):
        inst = self.install(layouts={"us_intl.kb": COUNTED}, settings=with_settings(x=0, y=0, keyCounts=1),
                            files={"Keyvista.stats": b"total 12350\r\npeak 5\r\nkey 65 12345\r\nkey 77 5\r\n"})
        program, window = self.start_drawn(inst, layout_keys(COUNTED))
        self.pointer_to_blank()
        shot = self.wine.screenshot("counts")
        loose, label = (100, 100, 100), (0, 0, 0)
        for code, (x, y, w, h) in layout_keys(COUNTED).items():
            with self.subTest(code=code):
                left, top = self.screen(x, y)
                rows = [r for r in range(int(h)) if any(shot.pixel(left + c, top + r) != loose for c in range(int(w)))]
                columns = [c for c in range(int(w)) if any(shot.pixel(left + c, top + r) != loose for r in range(int(h)))]
                self.assertTrue(rows)
                # Nothing drawn on the key's outer pixel all round.
                self.assertNotIn(0, rows)
                self.assertNotIn(int(h) - 1, rows)
                self.assertNotIn(0, columns)
                self.assertNotIn(int(w) - 1, columns, "the count or label reaches the key's edge")
                # The label and the count, each a band of rows, with a clear row between them.
                bands = [[rows[0]]]
                for r in rows[1:]:
                    if r == bands[-1][-1] + 1:
                        bands[-1].append(r)
                    else:
                        bands.append([r])
                self.assertEqual(len(bands), 2, "label and count touch: rows %r" % rows)
        self.close_and_wait(program, window)
