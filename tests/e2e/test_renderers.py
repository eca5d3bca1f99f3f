"""The same picture either way: every shipped layout with a few keys held, a resized window
and a 150 % display, drawn by Direct3D 9 (with Keyvista's own label text, as without D3DX)
and by the software renderer, compared screenshot against screenshot. The software run
never loads d3d9.dll."""

import os
import time

import harness
from harness import poll, wait_until
from keyvista import (CLASS, IDM_DRAW_IN_SOFTWARE, IDM_SEE_THROUGH, SETTINGS, TITLE, KeyvistaTestCase, settings_dict,
                      size, with_settings)
from test_input import BACK, HELD, LOOSE, PADS, PADS_LAYOUT, InputTestCase, layout_keys

# Wine's D3DX left out: Direct3D then draws its labels with the same GDI glyphs as the
# software renderer.
NO_D3DX = {"WINEDLLOVERRIDES": "d3dx9_43=d"}
# Held where the layout has them: (X keysym, code).
HOLD = [("a", 65), ("d", 68), ("k", 75), ("Shift_L", 160)]
FACE_INSET = 4
# At most this share of the pixels may differ, each channel by at most MOST_PER_CHANNEL.
MOST_DIFFERING = 0.01
MOST_PER_CHANNEL = 2


def loaded_modules(inst):
    """Lower-case file names of the DLLs mapped into the install's running Keyvista.exe."""
    names = set()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if (inst.path + "/Keyvista.exe").encode() not in f.read():
                    continue
            with open("/proc/%s/maps" % pid) as f:
                names.update(line.split()[-1].rsplit("/", 1)[-1].lower() for line in f if "/" in line)
        except OSError:
            continue
    return names


def compare(a, b, beyond=0):
    """(pixels that differ by more than `beyond` in a channel, the largest difference in a
    channel, all pixels)."""
    if (a.width, a.height) != (b.width, b.height):
        return None
    differ = worst = 0
    for pa, pb in zip(a.pixels(), b.pixels()):
        if pa != pb:
            most = max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2]))
            differ += most > beyond
            worst = max(worst, most)
    return differ, worst, a.width * a.height


class SamePicture(KeyvistaTestCase):
    def picture(self, wine, layout_name, renderer, resize_to=None, scale=1.0, settings=None):
        """The client area once the held keys show, and the run's loaded modules."""
        data = open(os.path.join(harness.layouts_dir(), layout_name), "rb").read()
        keys = layout_keys(data)
        held = [(sym, code) for sym, code in HOLD if code in keys]
        inst = wine.install(layouts=[layout_name], settings=with_settings(keyboardFile=layout_name, x=0, y=0,
                                                                          renderer=renderer, **(settings or {})))
        program = inst.start(extra_env=NO_D3DX if renderer == "direct3d" else None)
        self.addCleanup(program.kill)
        window = wine.wait_window(CLASS, TITLE, 15)
        self.assertIsNotNone(window, "%s: no window; output %s" % (renderer, program.output()[-600:]))
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        if resize_to:
            now = window["rect"]
            middle = (now[1] + now[3]) // 2
            self.drag_in(wine, (now[2] - 2, middle), (now[0] + resize_to - 2, middle))
            window = wait_until(lambda: (lambda w: size(w)[0] != now[2] - now[0] and w)(wine.window(window["hwnd"])),
                                5, message="dragging the edge did not resize the window")
            scale *= window["client_size"][0] / float(cw)
            (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]

        def face(code):
            x, y = keys[code][:2]
            return int(ox + (x + FACE_INSET) * scale), int(oy + (y + FACE_INSET) * scale)
        first = next(c for c in keys if c != 1028)
        wine.move(ox + cw - 3, oy + ch - 3)
        if resize_to:
            time.sleep(1.5)  # the speed indicator, moved by the drag, sinks back to rest
        wait_until(lambda: wine.screenshot().pixel(*face(first)) == LOOSE, 10,
                   message="%s: the first frame never showed" % renderer)
        for sym, _ in held:
            wine.key_down(sym)
        wait_until(lambda: (lambda s: all(s.pixel(*face(c)) == HELD for _, c in held))(wine.screenshot()), 5,
                   message="%s: the held keys never showed" % renderer)
        shot = wine.screenshot("%s-%s" % (layout_name, renderer))
        modules = loaded_modules(inst)
        for sym, _ in held:
            wine.key_up(sym)
        self.assertTrue(wine.close(window["hwnd"]))
        self.assertEqual(program.wait(10), 0)
        return shot.crop([ox, oy, ox + cw, oy + ch]), modules

    def drag_in(self, wine, start, end):
        wine.move(*start)
        wine.mouse_down(1)
        for i in range(1, 9):
            wine.move(start[0] + (end[0] - start[0]) * i // 8, start[1] + (end[1] - start[1]) * i // 8)
        wine.mouse_up(1)

    def expect_same(self, wine, layout_name, report, corners=None, **kwargs):
        """At most MOST_DIFFERING of the pixels differ, by at most MOST_PER_CHANNEL each; with
        `corners`, besides those at most that many pixels, by any amount."""
        kwargs_shown = {k: v for k, v in kwargs.items() if k not in ("scale", "settings")}
        kwargs_shown.update(kwargs.get("settings") or {})
        direct, direct_modules = self.picture(wine, layout_name, "direct3d", **kwargs)
        software, software_modules = self.picture(wine, layout_name, "software", **kwargs)
        self.assertIn("d3d9.dll", direct_modules)
        self.assertNotIn("d3d9.dll", software_modules)
        self.assertNotIn("wined3d.dll", software_modules)
        figures = compare(direct, software)
        self.assertIsNotNone(figures, "sizes differ: %dx%d, %dx%d" % (direct.width, direct.height, software.width,
                                                                      software.height))
        differ, worst, total = figures
        report.append("%s%s: %d of %d pixels differ (%.3f %%), by at most %d" % (
            layout_name, " " + repr(kwargs_shown) if kwargs_shown else "", differ, total, 100.0 * differ / total, worst))
        self.assertLessEqual(differ, MOST_DIFFERING * total, report[-1])
        if corners is None:
            self.assertLessEqual(worst, MOST_PER_CHANNEL, report[-1])
        else:
            far = compare(direct, software, MOST_PER_CHANNEL)[0]
            report.append("  of them %d by more than %d" % (far, MOST_PER_CHANNEL))
            self.assertLessEqual(far, corners, report[-2] + report[-1])

    def write_report(self, name, report):
        with open(os.path.join(self.wine.artifacts, name), "w") as f:
            f.write("\n".join(report) + "\n")
        print("\n" + "\n".join(report))

    def test_every_shipped_layout_with_keys_held(self):
        report = []
        for name in sorted(n for n in os.listdir(harness.layouts_dir()) if n.endswith(".kb")):
            with self.subTest(layout=name):
                self.expect_same(self.wine, name, report)
        # Outlines on whole pixels. A corner is where two of a key's lines meet on a pixel centre,
        # which Direct3D 9 leaves to the driver, and Wine's draws some such corners and not others
        # of the same shape: one pixel a key may differ there, none elsewhere.
        with self.subTest(layout="us_intl.kb with outlines"):
            keys = len(layout_keys(open(os.path.join(harness.layouts_dir(), "us_intl.kb"), "rb").read()))
            self.expect_same(self.wine, "us_intl.kb", report, corners=keys,
                             settings={"outline": 1, "outlinePressed": 1})
        self.write_report("same-picture.txt", report)

    def test_a_resized_window(self):
        report = []
        self.expect_same(self.wine, "us_intl.kb", report, resize_to=700)
        self.write_report("same-picture-resized.txt", report)

    def test_at_150_percent(self):
        scaled = harness.dpi_session(144)
        scaled.begin_test(self.id() + "-dpi144")
        failed = True
        try:
            report = ["at 150 %:"]
            self.expect_same(scaled, "us_intl.kb", report, scale=1.5, settings={"outline": 1, "outlinePressed": 1})
            self.expect_same(scaled, "mouse.kb", report, scale=1.5)
            self.write_report("same-picture-150.txt", report)
            failed = False
        finally:
            scaled.end_test(failed)


class DrawInSoftware(InputTestCase):
    def test_the_menu_item_switches_at_once_and_is_stored(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=100, y=120))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        self.assertIn("d3d9.dll", loaded_modules(inst))
        self.wine.move(*self.screen(215, 150))
        for step, renderer in enumerate(["software", "direct3d", "software"]):
            with self.subTest(step=step, renderer=renderer):
                self.choose_menu_item(window, IDM_DRAW_IN_SOFTWARE)
                self.expect_held(set(), [65, 13], timeout=5)
                # Until the new renderer's first frame the old picture stays on the screen,
                # and Direct3D under Wine may take seconds to start on a busy machine: the
                # first press shows once it draws, the next ones at once.
                try:
                    self.wine.key_down("a")
                    self.expect_held({65}, [65, 13], timeout=10)
                finally:
                    self.wine.key_up("a")
                self.expect_held(set(), [65, 13])
                self.wine.key_down("a")
                self.expect_held({65}, [65, 13])
                self.wine.key_up("a")
                self.expect_held(set(), [65, 13])
                self.shot("after-%d-%s" % (step, renderer))
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(settings_dict(inst.read(SETTINGS))["renderer"], "software")
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, renderer="software"))

    def test_a_stored_software_renderer_never_loads_direct3d(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(renderer="software"))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        self.wine.move(*self.screen(215, 150))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        modules = loaded_modules(inst)
        self.assertNotIn("d3d9.dll", modules)
        self.assertNotIn("wined3d.dll", modules)
        self.assertEqual(self.close_and_wait(program, window), 0)


class Windows7WithoutCompositionInSoftware(KeyvistaTestCase):
    """The usual prefix reports Windows 7 with composition off, where Direct3D cannot show in
    a layered window (test_overlay.Windows7WithoutComposition): the software picture can, so
    Click-through and Opacity stay available."""

    def test_click_through_and_opacity_stay_with_the_software_renderer(self):
        version = self.wine.probe("version")[1][0]
        self.assertEqual((version["major"], version["minor"], version["composition"]), (6, 1, False), version)
        changes = dict(topMost=1, frameless=1, clickThrough=1, opacity=40, renderer="software")
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(**changes))
        program, window = self.start_window_of(inst)
        (ox, oy) = window["client_origin"]
        wait_until(lambda: self.wine.screenshot().pixel(ox + 14, oy + 14) == LOOSE, 10,
                   message="the picture never showed")
        layered, transparent, topmost = 0x80000, 0x20, 0x8
        self.assertEqual(window["exstyle"] & (topmost | layered | transparent), topmost | layered | transparent)
        # Clicks pass the window; the notification icon stands in for its menu.
        self.assertNotEqual(self.wine.probe("window-at", *harness.client_centre(window))[1][0]["root"], window["hwnd"])
        wait_until(lambda: [w for w in self.wine.windows("__winex11_standalone_tray") if w["visible"]], 5,
                   message="no notification icon while click-through")
        # Click-through is an item that acts, not a greyed one.
        self.assertTrue(self.wine.command(window["hwnd"], 5007))
        wait_until(lambda: not self.wine.window(window["hwnd"])["exstyle"] & transparent, 5,
                   message="Click-through did not turn off")
        self.assertEqual(self.close_and_wait(program, window), 0)
        changes["clickThrough"] = 0
        self.assertEqual(settings_dict(inst.read(SETTINGS)), settings_dict(with_settings(**changes)))

    def start_window_of(self, inst):
        program = inst.start()
        self.addCleanup(program.kill)
        window = self.wine.wait_window(CLASS, TITLE, 15)
        self.assertIsNotNone(window, "no window; output %s" % program.output()[-600:])
        return program, window


LWA_COLORKEY, LWA_ALPHA = 1, 2
WS_EX_TRANSPARENT, WS_EX_LAYERED = 0x20, 0x80000
# What lies behind Keyvista: another program's window in one plain colour.
BEHIND = (255, 128, 0)
# Client points of PADS_LAYOUT between its keys, where only the background is drawn.
GAPS = [(75, 40), (5, 5), (145, 115), (145, 75)]


class SeeThroughBackground(InputTestCase):
    """The background colour is Keyvista's colour key: a window behind shows through it, not
    through a key. Runs in the usual prefix, which reports Windows 7 with composition off."""

    def start_seen(self, **settings):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=100, y=120, **settings))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        return inst, program, window

    def open_menu(self, window):
        """A right click on a key: on the see-through background it would reach what lies behind."""
        self.wine.click(*self.face_point(65), button=3)
        return wait_until(lambda: self.wine.windows("#32768"), 5, message="the popup menu did not open")

    def layered(self, window):
        rc, out = self.wine.probe("layered", window["hwnd"])
        return out[0] if rc == 0 else None

    def gaps_show(self, colour, shot=None):
        shot = shot or self.wine.screenshot()
        self.last_gaps = [shot.pixel(*self.screen(*p)) for p in GAPS]
        return all(c == colour for c in self.last_gaps)

    def expect_keyed(self, window, alpha=255):
        """The window is layered with the background (0, 0, 100) as its colour key, and the
        window behind shows between the keys while the keys hide it."""
        attributes = self.layered(self.wine.window(window["hwnd"]))
        self.assertIsNotNone(attributes, "no layered attributes")
        self.assertEqual((attributes["flags"], attributes["key"], attributes["alpha"]),
                         (LWA_COLORKEY | LWA_ALPHA, 0x640000, alpha), attributes)
        shot = wait_until(lambda: (lambda s: s if self.gaps_show(BEHIND, s) else None)(self.wine.screenshot()), 5,
                          message="the window behind does not show through the background")
        self.assertEqual(self.faces(shot, PADS), {c: "loose" for c in PADS})
        return shot

    def test_the_window_behind_shows_through_the_background_but_not_through_a_key(self):
        sink, lines = self.start_behind()
        inst, program, window = self.start_seen(seeThrough=1)
        shot = self.expect_keyed(window)
        self.shot("see-through")
        # A held key hides the window behind as well, in its held colour.
        self.wine.move(*self.face_point(65))
        self.wine.key_down("a")
        shot = self.expect_held({65}, [65, 13])
        self.assertTrue(self.gaps_show(BEHIND, shot))
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        # Drawn in software: Direct3D is never loaded.
        modules = loaded_modules(inst)
        self.assertNotIn("d3d9.dll", modules)
        self.assertNotIn("wined3d.dll", modules)
        # The notification icon stands in for the menu, as while click-through is on.
        wait_until(lambda: [w for w in self.wine.windows("__winex11_standalone_tray") if w["visible"]], 5,
                   message="no notification icon while see-through")
        self.check_clicks(window, lines)
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, seeThrough=1))

    def start_behind(self):
        """kvsink in one colour under where Keyvista will be; returns (window, log lines())."""
        return self.start_sink((60, 60, 420, 320), BEHIND)

    def check_clicks(self, window, lines):
        """A right click on a key opens Keyvista's menu and reaches nothing behind; a click on
        the background reaches the window behind (which then comes to the front, as a window
        clicked does)."""
        before = len(lines())
        self.wine.click(*self.screen(40, 40), button=3)
        wait_until(lambda: self.wine.windows("#32768"), 5, message="a right click on a key did not open the menu")
        self.close_menu()
        self.assertEqual([l for l in lines()[before:] if "button" in l], [])
        before = len(lines())
        self.wine.click(*self.screen(*GAPS[0]))
        wait_until(lambda: [l for l in lines()[before:] if l.startswith("lbuttondown")], 3,
                   message="a click on the background did not reach the window behind")

    def test_the_menu_item_turns_it_on_and_off_and_leaves_the_renderer_alone(self):
        sink, _ = self.start_behind()
        inst, program, window = self.start_seen(renderer="software")
        self.assertTrue(self.gaps_show(BACK), self.last_gaps)
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        self.expect_keyed(window)
        self.shot("on-from-the-menu")
        # "Draw in software" is greyed meanwhile: its command does nothing.
        self.choose_menu_item(window, IDM_DRAW_IN_SOFTWARE)
        self.wine.move(*self.face_point(65))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_keyed(window)
        # Off again: the background is drawn, not keyed, the keys still light, and the
        # software renderer stored before still draws.
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        self.expect_background()
        self.assertFalse(self.wine.window(window["hwnd"])["exstyle"] & WS_EX_LAYERED)
        self.wine.move(*self.face_point(65))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        self.assertNotIn("d3d9.dll", loaded_modules(inst))
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, renderer="software", seeThrough=0))

    def test_from_direct3d_the_menu_item_keys_the_window_drawn_in_software(self):
        """Wine keeps the X child window Direct3D drew into once a window has had a device, and
        makes no shape for a colour key then: the holes show only where Direct3D never drew
        (a start with seeThrough 1, or with renderer software). The attributes, the icon and
        the software picture are checked here."""
        inst, program, window = self.start_seen()
        self.assertIn("d3d9.dll", loaded_modules(inst))
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        self.expect_keyed_attributes(window)
        wait_until(lambda: [w for w in self.wine.windows("__winex11_standalone_tray") if w["visible"]], 5,
                   message="no notification icon while see-through")
        self.wine.move(*self.face_point(65))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        wait_until(lambda: not self.wine.window(window["hwnd"])["exstyle"] & WS_EX_LAYERED, 5,
                   message="the window stayed layered")
        self.expect_background()
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, seeThrough=0))

    def test_chosen_from_the_menu_it_is_stored_and_renderer_is_not(self):
        inst, program, window = self.start_seen()
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        self.expect_keyed_attributes(window)
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, seeThrough=1))

    def test_turned_off_it_returns_to_direct3d_which_it_never_loaded(self):
        sink, _ = self.start_behind()
        inst, program, window = self.start_seen(seeThrough=1)
        self.expect_keyed(window)
        self.assertNotIn("d3d9.dll", loaded_modules(inst))
        self.choose_menu_item(window, IDM_SEE_THROUGH)
        self.expect_background()
        wait_until(lambda: "d3d9.dll" in loaded_modules(inst), 5, message="Direct3D did not draw again")
        self.wine.move(*self.face_point(65))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        self.shot("off-direct3d")
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120, seeThrough=0))

    def expect_background(self):
        if not poll(lambda: self.gaps_show(BACK), 5):
            self.shot("no-background")
            self.fail("the background did not come back: %r" % (self.last_gaps,))

    def expect_keyed_attributes(self, window, alpha=255):
        attributes = self.layered(self.wine.window(window["hwnd"]))
        self.assertIsNotNone(attributes, "no layered attributes")
        self.assertEqual((attributes["flags"], attributes["alpha"]), (LWA_COLORKEY | LWA_ALPHA, alpha), attributes)
        return attributes

    def test_with_opacity_click_through_no_frame_and_on_top_the_colour_key_stays(self):
        sink, lines = self.start_behind()
        inst, program, window = self.start_seen(seeThrough=1, opacity=60, clickThrough=1, frameless=1, topMost=1)
        # Without a compositor X shows the translucent window opaque; its holes still go.
        self.expect_keyed(window, alpha=153)
        self.assertEqual(self.wine.window(window["hwnd"])["exstyle"] & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
                         WS_EX_LAYERED | WS_EX_TRANSPARENT)
        self.shot("with-everything")
        # Click-through off from the menu: the key stays, with the alpha.
        self.assertTrue(self.wine.command(window["hwnd"], 5007))
        wait_until(lambda: not self.wine.window(window["hwnd"])["exstyle"] & WS_EX_TRANSPARENT, 5,
                   message="Click-through did not turn off")
        self.expect_keyed(window, alpha=153)
        # Opacity back to 100 %: still keyed.
        self.assertTrue(self.wine.command(window["hwnd"], 5010))
        wait_until(lambda: self.layered(self.wine.window(window["hwnd"]))["alpha"] == 255, 5,
                   message="the opacity did not change")
        self.expect_keyed(window)
        self.assertEqual(self.close_and_wait(program, window), 0)
        self.assertEqual(settings_dict(inst.read(SETTINGS)),
                         settings_dict(with_settings(x=100, y=120, seeThrough=1, opacity=100, clickThrough=0,
                                                     frameless=1, topMost=1)))

    def test_the_key_follows_a_new_background_colour(self):
        sink, _ = self.start_behind()
        inst, program, window = self.start_seen(seeThrough=1)
        self.expect_keyed(window)
        self.choose_menu_item(window, 5031)  # Look: Green screen, background (0, 255, 0)
        wait_until(lambda: self.layered(self.wine.window(window["hwnd"]))["key"] == 0x00FF00, 5,
                   message="the colour key did not follow the background")
        wait_until(lambda: self.gaps_show(BEHIND), 5, message="the new background does not let the window through")
        self.assertEqual(self.wine.screenshot().pixel(*self.face_point(65)), (48, 48, 48))
        self.assertEqual(self.close_and_wait(program, window), 0)

    def test_a_face_in_the_background_colour_still_hides_the_window_behind(self):
        sink, _ = self.start_behind()
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT},
                            settings=with_settings(x=100, y=120, seeThrough=1, looseR=0, looseG=0, looseB=100))
        program, window = self.start_window(inst)
        self.window, self.keys = window, layout_keys(PADS_LAYOUT)
        # Drawn one blue step off the background, so it is no hole.
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(65)) == (0, 0, 101), 10,
                   message="the face in the background colour did not show")
        self.expect_keyed_attributes(window)
        self.assertTrue(self.gaps_show(BEHIND), self.last_gaps)
        self.shot("face-in-the-background-colour")
        self.assertEqual(self.close_and_wait(program, window), 0)

    def test_without_a_frame_a_drag_on_a_key_moves_it_and_a_press_on_the_background_goes_behind(self):
        sink, lines = self.start_behind()
        inst, program, window = self.start_seen(seeThrough=1, frameless=1)
        self.expect_keyed(window)
        before = len(lines())
        start = self.face_point(160)
        self.drag(start, (start[0] + 40, start[1] + 30))
        moved = wait_until(lambda: (lambda w: w if w["rect"][0] == window["rect"][0] + 40 else None)(
            self.wine.window(window["hwnd"])), 5, message="a drag on a key did not move the window")
        self.assertEqual(moved["rect"][1], window["rect"][1] + 30)
        self.assertEqual([l for l in lines()[before:] if "button" in l], [])
        # A press between the keys reaches the window behind; Keyvista stays where it is.
        self.window = moved
        gap = self.screen(*GAPS[0])
        self.drag(gap, (gap[0] + 40, gap[1] + 30))
        wait_until(lambda: [l for l in lines()[before:] if l.startswith("lbuttondown")], 3,
                   message="a press on the background did not reach the window behind")
        self.assertEqual(self.wine.window(window["hwnd"])["rect"], moved["rect"])
        self.assertEqual(self.close_and_wait(program, window), 0)
