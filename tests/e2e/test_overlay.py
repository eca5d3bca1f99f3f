"""The window a streamer puts over a game: always on top, no frame, click-through, opacity,
and the notification icon that leads back to the menu. These run in a prefix set to
Windows 10, where the desktop is always composed; the last class runs in the usual prefix,
which reports Windows 7 with composition off, where Keyvista must stay opaque and clickable."""

import unittest

import harness
from harness import poll, wait_until
from keyvista import (CLASS, DEFAULT_SETTINGS, IDM_ALWAYS_ON_TOP, IDM_CLICK_THROUGH, IDM_HIDE_FRAME, IDM_OPACITY_100,
                      IDM_OPACITY_60, IDM_SEE_THROUGH, SETTINGS, TITLE, KeyvistaTestCase, layout, settings_dict, size,
                      with_settings)

WS_POPUP, WS_CAPTION, WS_THICKFRAME = 0x80000000, 0x00C00000, 0x00040000
WS_EX_TOPMOST, WS_EX_TRANSPARENT, WS_EX_TOOLWINDOW, WS_EX_LAYERED = 0x8, 0x20, 0x80, 0x80000
LWA_ALPHA = 2
WM_NULL, WM_CONTEXTMENU = 0, 0x7B
NIN_SELECT, NIN_KEYSELECT = 0x400, 0x401
TRAY_CALLBACK, TRAY_ID = 0x8000 + 0x58, 1  # WM_APP + 0x58, the icon's uID

LOOSE, PRESSED = (100, 100, 100), (255, 255, 255)
# A left-button key among the keys, so the mouse hook's view of a drag shows.
KEYS = [(65, 10, 10, 70, 75, "A", "A", 1, 0), (1026, 90, 10, 70, 75, "LMB", "LMB", 0, 1),
        (66, 170, 10, 320, 75, "B", "B", 1, 0)]
LAYOUT = layout(500, 110, KEYS)


def client_rect(window):
    (x, y), (w, h) = window["client_origin"], window["client_size"]
    return [x, y, x + w, y + h]


class OverlayCase(KeyvistaTestCase):
    """Each test in the Windows 10 prefix."""

    def setUp(self):
        self.wine = harness.windows10_session()
        self.wine.begin_test(self.id())

    def run_keyvista(self, settings=None, **changes):
        config = with_settings(**changes) if changes else settings
        inst = self.install(layouts={"us_intl.kb": LAYOUT}, settings=config)
        program, window = self.start_window(inst)
        self.wait_drawn(window)
        return inst, program, window

    def wait_drawn(self, window):
        """Until the first key's face shows on the screen: a layered window without its
        attributes would never show."""
        ox, oy = window["client_origin"]
        wait_until(lambda: self.wine.screenshot().pixel(ox + 14, oy + 14) == LOOSE, 10,
                   message="the picture never showed: %r" % (self.wine.window(window["hwnd"]),))

    def current(self, window):
        return self.wine.window(window["hwnd"])

    def layered(self, window):
        rc, out = self.wine.probe("layered", window["hwnd"])
        return out[0] if rc == 0 else None

    def window_at(self, x, y):
        return self.wine.probe("window-at", x, y)[1][0]["root"]

    def post(self, window, message, wparam, lparam):
        self.assertEqual(self.wine.probe("post", window["hwnd"], message, wparam, lparam)[0], 0)

    def tray_icons(self):
        """The icons of Wine's stand-alone notification area (shown while it holds one)."""
        trays = [w for w in self.wine.windows("__winex11_standalone_tray") if w["visible"]]
        return [c for t in trays for c in self.wine.probe("children", t["hwnd"])[1]
                if c["class"] == "__winex11_tray_icon" and c["visible"]]

    def click_icon(self, icon, button=1):
        """Clicks the notification icon as a hand does: the release only after the press has
        been handled. Wine's notification area makes itself the active window on a press and
        sends X its focus request after it has read the events waiting; a release right
        behind the press is read along with it, so the program answering the click (its
        menu, a window brought forward) takes the X focus first and then loses it to the
        area's late request, which closes the menu. Once the area is the active window, the
        release can only be read after that request has gone out."""
        self.wine.move(*harness.client_centre(icon))
        self.wine.mouse_down(button)
        wait_until(lambda: any(t["foreground"] for t in self.wine.windows("__winex11_standalone_tray")), 5,
                   message="the press on the icon did not make the notification area active")
        self.wine.mouse_up(button)

    def saved(self, inst):
        return settings_dict(inst.read(SETTINGS))

    def wait_exstyle(self, window, mask, value, message):
        return wait_until(lambda: (lambda w: w if w["exstyle"] & mask == value else None)(self.current(window)), 5,
                          message=message)


class Windows10Prefix(OverlayCase):
    def test_the_prefix_reports_windows_10_with_composition(self):
        version = self.wine.probe("version")[1][0]
        self.assertEqual((version["major"], version["composition"]), (10, True), version)


class StylesFromTheSettingsFile(OverlayCase):
    def test_each_setting_reads_back_as_asked(self):
        _, program, plain = self.run_keyvista(settings=DEFAULT_SETTINGS)
        self.assertEqual(plain["exstyle"] & (WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT), 0)
        self.assertEqual(plain["style"] & 0xFFFF0000 & ~0x14000000, 0xCE0000)  # visible, clip siblings aside
        self.assertIsNone(self.layered(plain), "a plain window has no layered attributes")
        picture = plain["client_size"]
        self.close_and_wait(program, plain)

        cases = [
            ("topmost", dict(topMost=1), WS_EX_TOPMOST, None),
            ("frameless", dict(frameless=1), 0, None),
            ("click-through", dict(clickThrough=1), WS_EX_LAYERED | WS_EX_TRANSPARENT, 255),
            ("translucent", dict(opacity=60), WS_EX_LAYERED, 153),
            ("below the lowest opacity", dict(opacity=5), WS_EX_LAYERED, 51),
            ("above the highest opacity", dict(opacity=150), 0, None),
            ("all at once", dict(topMost=1, frameless=1, clickThrough=1, opacity=40),
             WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, 102),
        ]
        for name, changes, exstyle, alpha in cases:
            with self.subTest(name):
                inst, program, window = self.run_keyvista(**changes)
                self.assertEqual(window["exstyle"] & (WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT), exstyle)
                self.assertEqual(window["exstyle"] & WS_EX_TOOLWINDOW, 0, "capture programs skip tool windows")
                self.assertTrue(window["visible"])
                frameless = changes.get("frameless") == 1
                if frameless:
                    self.assertTrue(window["style"] & WS_POPUP)
                    self.assertEqual(window["style"] & (WS_CAPTION | WS_THICKFRAME), 0)
                    self.assertEqual(window["rect"], client_rect(window), "a frameless window is all picture")
                else:
                    self.assertEqual(window["style"] & WS_POPUP, 0)
                # The same back buffer in every mode: the picture is not distorted.
                self.assertEqual(window["client_size"], picture)
                self.assertEqual(window["rect"][:2], [300, 300], "x and y stay the outer top-left")
                attributes = self.layered(window)
                if alpha is None:
                    self.assertIsNone(attributes)
                else:
                    self.assertEqual((attributes["alpha"], attributes["flags"] & LWA_ALPHA), (alpha, LWA_ALPHA))
                self.close_and_wait(program, window)
                # The file keeps what it held, and gains nothing.
                self.assertEqual(self.saved(inst), settings_dict(with_settings(**changes)))

    def test_a_default_start_writes_the_same_settings_file_as_before(self):
        inst = self.install(layouts={"us_intl.kb": LAYOUT})
        program, window = self.start_window(inst)
        self.wait_drawn(window)
        self.assertEqual(self.tray_icons(), [])
        self.close_and_wait(program, window)
        self.assertEqual(inst.read(SETTINGS), DEFAULT_SETTINGS)


class AlwaysOnTop(OverlayCase):
    def start_sink(self, rect, topmost=True):
        sink_inst = self.install(exe="kvsink.exe")
        args = [harness.win_path(sink_inst.file("input.log")), "--rect", ",".join(map(str, rect))]
        known = {w["hwnd"] for w in self.wine.windows("KvSinkClass")}
        sink = sink_inst.start("kvsink.exe", args + (["--topmost"] if topmost else []))
        self.addCleanup(sink.kill)
        return wait_until(lambda: next((w for w in self.wine.windows("KvSinkClass")
                                        if w["visible"] and w["hwnd"] not in known), None), 10,
                          message="kvsink did not open")

    def order(self, *hwnds):
        """Positions of the windows in the z-order, topmost first."""
        listed = [w["hwnd"] for w in self.wine.windows()]
        return [listed.index(h) for h in hwnds]

    def above(self, window, other):
        first, second = self.order(window["hwnd"], other["hwnd"])
        return first < second

    def raise_over(self, sink, window):
        """Puts the other program's window on top, as a game does; true when it then lay
        above Keyvista."""
        return self.wine.probe("raise", sink["hwnd"], window["hwnd"])[1][0]["above"]

    def test_back_on_top_within_2_s_without_taking_the_focus(self):
        inst, program, window = self.run_keyvista(topMost=1)
        sink = self.start_sink((250, 250, 500, 300))
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                self.assertTrue(self.raise_over(sink, window), "the other window did not get on top")
                wait_until(lambda: self.current(sink)["foreground"], 5, message="the other window has no focus")
                # Keyvista is above it again within 2 s, and the focus stays there.
                self.assertTrue(poll(lambda: self.above(window, sink), 2.0, 0.1), "Keyvista did not come back on top")
                self.assertTrue(self.current(sink)["foreground"])
                self.assertFalse(self.current(window)["foreground"])
        self.close_and_wait(program, window)
        self.assertEqual(self.saved(inst)["topMost"], "1")

    def test_not_while_the_settings_dialog_is_open(self):
        _, program, window = self.run_keyvista(topMost=1)
        self.assertTrue(self.wine.command(window["hwnd"], 5000))
        dialog = wait_until(lambda: [w for w in self.wine.windows("#32770") if w["visible"] and w["pid"] == window["pid"]],
                            5, message="the settings dialog did not open")[0]
        sink = self.start_sink((250, 250, 500, 300))
        self.assertTrue(self.raise_over(sink, window))
        self.assertIsNone(poll(lambda: self.above(window, sink), 2.5, 0.1),
                          "Keyvista went back on top while its dialog was open")
        self.assertTrue(self.wine.close(dialog["hwnd"]))
        self.assertTrue(poll(lambda: self.above(window, sink), 3.0, 0.1),
                        "Keyvista did not come back on top once the dialog had closed")
        self.close_and_wait(program, window)

    def test_an_ordinary_window_is_not_pushed_away(self):
        """An ordinary window over Keyvista's place keeps the focus and its place, and Keyvista
        does not put itself on top again for it: a topmost window elsewhere, which covers
        nothing of Keyvista, stays above it through several of its once-a-second checks."""
        _, program, window = self.run_keyvista(topMost=1)
        left, top, right, bottom = window["rect"]
        far = self.start_sink((10, bottom + 20, 200, 100))
        self.assertTrue(self.raise_over(far, window), "the far topmost window did not get above Keyvista")
        ordinary = self.start_sink((250, 250, 500, 300), topmost=False)
        self.assertTrue(self.wine.set_foreground(ordinary["hwnd"]))
        wait_until(lambda: self.current(ordinary)["foreground"], 5, message="the ordinary window has no focus")
        place = self.current(ordinary)["rect"]

        def state():
            return dict(keyvista_over_ordinary=self.above(window, ordinary), far_over_keyvista=self.above(far, window),
                        ordinary_focused=self.current(ordinary)["foreground"], ordinary_place=self.current(ordinary)["rect"])
        want = dict(keyvista_over_ordinary=True, far_over_keyvista=True, ordinary_focused=True, ordinary_place=place)
        seen = harness.watch(state, want, 3.5)
        self.assertIsNone(seen, "want %r throughout, saw %r" % (want, seen))
        self.close_and_wait(program, window)


class Frameless(OverlayCase):
    def drag(self, start, end, during=None):
        self.wine.move(*start)
        self.wine.mouse_down(1)
        steps = 8
        for i in range(1, steps + 1):
            self.wine.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        seen = during() if during else None
        self.wine.mouse_up(1)
        return seen

    def test_a_left_drag_moves_the_window_and_the_saved_position_follows(self):
        inst, program, window = self.run_keyvista(frameless=1)
        ox, oy = window["client_origin"]
        start = (ox + 300, oy + 60)  # on the wide key, well inside the resize band

        def lmb_face():
            # The mouse hook still sees the button held while the window moves with the
            # pointer: the left-button key (90, 10, 70 x 75) lights, read away from its label.
            def lit():
                x, y = self.wine.pointer()
                return self.wine.screenshot().pixel(x - 300 + 125, y - 60 + 18) == PRESSED
            return poll(lit, 3, 0.1)
        held = self.drag(start, (start[0] + 120, start[1] + 70), lmb_face)
        moved = wait_until(lambda: (lambda w: w if w["rect"][0] == window["rect"][0] + 120 else None)(
            self.current(window)), 5, message="the drag did not move the window: %r" % (self.current(window),))
        self.assertEqual(moved["rect"][1], window["rect"][1] + 70)
        self.assertEqual(moved["client_size"], window["client_size"])
        self.assertTrue(held, "the held left button did not light its key during the drag")
        self.close_and_wait(program, window)
        saved = self.saved(inst)
        self.assertEqual((int(saved["x"]), int(saved["y"])), tuple(moved["rect"][:2]))

    def test_the_edge_band_resizes_keeping_the_pictures_proportions(self):
        _, program, window = self.run_keyvista(frameless=1)
        left, top, right, bottom = window["rect"]
        picture_w, picture_h = window["client_size"]
        # 3 px from the right edge: inside the 6 px band.
        self.drag((right - 3, (top + bottom) // 2), (right + 97, (top + bottom) // 2))
        resized = wait_until(lambda: (lambda w: w if size(w)[0] != picture_w else None)(self.current(window)), 5,
                             message="dragging the edge band did not resize the window")
        self.assertEqual(resized["rect"], client_rect(resized), "the frame stays hidden")
        width, height = resized["client_size"]
        self.assertAlmostEqual(height, width * picture_h / picture_w, delta=1)
        # Reset window size gives back the picture's own size, frame still hidden.
        self.assertTrue(self.wine.command(window["hwnd"], 5002))
        reset = wait_until(lambda: (lambda w: w if w["client_size"] == [picture_w, picture_h] else None)(
            self.current(window)), 5, message="Reset window size: %r" % (self.current(window),))
        self.assertEqual(reset["rect"], client_rect(reset))
        self.close_and_wait(program, window)

    def test_right_click_shift_f10_and_the_menu_key_open_the_menu(self):
        _, program, window = self.run_keyvista(frameless=1)
        self.open_menu(window)
        self.wine.key("Escape")
        wait_until(lambda: not self.wine.windows("#32768") or not any(m["visible"] for m in self.wine.windows("#32768")),
                   5, message="the menu did not close")
        for keys in (["shift+F10"], ["Menu"]):
            with self.subTest(keys=keys):
                self.wine.set_foreground(window["hwnd"])
                wait_until(lambda: self.current(window)["foreground"], 5)
                self.wine.key(*keys)
                menus = wait_until(lambda: [m for m in self.wine.windows("#32768") if m["visible"]], 5,
                                   message="%s did not open the menu" % keys)
                # By the picture's top-left corner.
                self.assertLess(abs(menus[0]["rect"][0] - window["client_origin"][0]), 40, menus[0])
                self.wine.key("Escape")
                wait_until(lambda: not any(m["visible"] for m in self.wine.windows("#32768")), 5)
        self.close_and_wait(program, window)


class MenuItems(OverlayCase):
    def test_items_toggle_are_stored_and_hiding_the_frame_leaves_the_picture_in_place(self):
        inst, program, window = self.run_keyvista(settings=DEFAULT_SETTINGS)
        self.choose_menu_item(window, IDM_ALWAYS_ON_TOP)
        self.wait_exstyle(window, WS_EX_TOPMOST, WS_EX_TOPMOST, "Always on top did not make the window topmost")

        self.choose_menu_item(window, IDM_HIDE_FRAME)
        hidden = wait_until(lambda: (lambda w: w if w["style"] & WS_POPUP else None)(self.current(window)), 5,
                            message="Hide frame did not hide the frame")
        self.assertEqual(hidden["rect"], client_rect(hidden))
        self.assertEqual(client_rect(hidden), client_rect(window), "the picture moved when the frame went")
        self.wait_drawn(hidden)

        self.choose_menu_item(hidden, IDM_HIDE_FRAME)  # again: the frame comes back
        shown = wait_until(lambda: (lambda w: w if not w["style"] & WS_POPUP else None)(self.current(window)), 5,
                           message="the frame did not come back")
        self.assertEqual(client_rect(shown), client_rect(window), "the picture moved when the frame came back")
        self.assertEqual(shown["rect"], window["rect"])
        self.assertTrue(shown["exstyle"] & WS_EX_TOPMOST)

        self.assertTrue(self.wine.command(window["hwnd"], IDM_OPACITY_60))
        attributes = wait_until(lambda: self.layered(window), 5, message="60 % did not make the window layered")
        self.assertEqual(attributes["alpha"], 153)
        self.wait_drawn(window)
        self.assertTrue(self.wine.command(window["hwnd"], IDM_OPACITY_100))  # back to 100 %
        self.wait_exstyle(window, WS_EX_LAYERED, 0, "100 % left the window layered")
        self.close_and_wait(program, window)
        expected = settings_dict(with_settings(topMost=1, frameless=0, opacity=100))
        self.assertEqual(self.saved(inst), expected)


    def test_hiding_the_frame_while_minimised_keeps_the_picture_for_the_restore(self):
        # From the notification icon's menu the frame can change while the window is minimised.
        _, program, window = self.run_keyvista(settings=DEFAULT_SETTINGS)
        WM_SYSCOMMAND, SC_MINIMIZE, SC_RESTORE = 0x112, 0xF020, 0xF120
        for command in (5006, 5006):
            with self.subTest(command=command):
                before = self.current(window)
                self.post(window, WM_SYSCOMMAND, SC_MINIMIZE, 0)
                wait_until(lambda: self.current(window)["iconic"], 5, message="the window did not minimise")
                self.assertTrue(self.wine.command(window["hwnd"], command))
                wait_until(lambda: bool(self.current(window)["style"] & WS_POPUP) != bool(before["style"] & WS_POPUP),
                           5, message="the frame did not change")
                self.post(window, WM_SYSCOMMAND, SC_RESTORE, 0)
                restored = wait_until(lambda: (lambda w: w if not w["iconic"] else None)(self.current(window)), 5)
                self.assertEqual(client_rect(restored), client_rect(before))
        self.close_and_wait(program, window)


class ClickThrough(OverlayCase):
    # Keyvista opens over the other window: Wine stacks X windows in the order they were
    # mapped, so a real click lands where it would on Windows only in that order.
    SINK = (250, 250, 700, 250)

    def start_sink(self):
        sink_inst = self.install(exe="kvsink.exe")
        self.sink_log = sink_inst.file("input.log")
        sink = sink_inst.start("kvsink.exe", [harness.win_path(self.sink_log), "--rect", ",".join(map(str, self.SINK))])
        self.addCleanup(sink.kill)
        return self.wine.wait_window("KvSinkClass", "kvsink")

    def sink_clicks(self):
        with open(self.sink_log) as f:
            return [line for line in f.read().split("\n") if line.startswith("lbutton")]

    def test_clicks_go_through_and_the_icon_leads_back(self):
        sink = self.start_sink()
        inst, program, window = self.run_keyvista(topMost=1, clickThrough=1)
        centre = harness.client_centre(window)
        self.assertEqual(self.window_at(*centre), sink["hwnd"], "the point under the picture is not the other window's")
        # A real click on the picture reaches the window beneath it.
        self.wine.click(*centre)
        wait_until(lambda: len(self.sink_clicks()) == 2, 5, message="the click did not go through: %r" %
                   self.sink_clicks())
        icons = wait_until(self.tray_icons, 5, message="no notification icon while clicks go through")
        self.assertEqual(len(icons), 1)

        # The icon's own menu, from a right click on it; its Click-through item turns it off.
        # (X sends no keys to a window the pointer passes through, so Escape goes in through
        # Windows' input queue.)
        self.click_icon(icons[0], button=3)
        wait_until(lambda: [m for m in self.wine.windows("#32768") if m["visible"]], 5,
                   message="the icon's right click opened no menu")
        self.assertTrue(self.wine.send_keys(0x1B))
        wait_until(lambda: not any(m["visible"] for m in self.wine.windows("#32768")), 5,
                   message="the icon's menu did not close")
        self.assertTrue(self.wine.command(window["hwnd"], IDM_CLICK_THROUGH))
        self.wait_exstyle(window, WS_EX_LAYERED | WS_EX_TRANSPARENT, 0, "the icon's menu left click-through on")
        wait_until(lambda: not self.tray_icons(), 5, message="the icon stayed")
        self.assertEqual(self.window_at(*centre), window["hwnd"])
        self.wine.click(*centre)
        self.assertIsNone(poll(lambda: len(self.sink_clicks()) != 2, 1.0), "a click went through an ordinary window")

        # The menu item turns it on again (from the right-click menu).
        self.choose_menu_item(window, IDM_CLICK_THROUGH)
        self.wait_exstyle(window, WS_EX_LAYERED | WS_EX_TRANSPARENT, WS_EX_LAYERED | WS_EX_TRANSPARENT,
                          "Click-through did not make the window transparent to clicks")
        self.assertEqual(self.layered(window)["alpha"], 255)
        icons = wait_until(self.tray_icons, 5, message="no icon after Click-through")

        # A left click on the icon turns it off.
        self.click_icon(icons[0])
        self.wait_exstyle(window, WS_EX_LAYERED | WS_EX_TRANSPARENT, 0, "the icon's click left click-through on")
        wait_until(lambda: not self.tray_icons(), 5, message="the icon stayed")

        self.assertTrue(self.wine.command(window["hwnd"], 5007))
        wait_until(self.tray_icons, 5, message="no icon after the Click-through command")
        # NIN_KEYSELECT (Enter on the icon) turns it off too.
        self.post(window, TRAY_CALLBACK, 0, (TRAY_ID << 16) | NIN_KEYSELECT)
        self.wait_exstyle(window, WS_EX_TRANSPARENT, 0, "NIN_KEYSELECT left click-through on")
        self.close_and_wait(program, window)
        self.assertEqual(self.saved(inst)["clickThrough"], "0")

    def test_with_the_dialog_open_the_icon_brings_it_forward(self):
        _, program, window = self.run_keyvista(clickThrough=1)
        self.assertTrue(self.wine.command(window["hwnd"], 5000))
        dialog = wait_until(lambda: [w for w in self.wine.windows("#32770") if w["visible"] and w["pid"] == window["pid"]],
                            5, message="the settings dialog did not open")[0]
        sink = self.start_sink()
        wait_until(lambda: self.current(sink)["foreground"], 5)
        self.click_icon(wait_until(self.tray_icons, 5)[0])
        wait_until(lambda: self.wine.window(dialog["hwnd"])["foreground"], 5,
                   message="the icon's click did not bring the dialog forward")
        self.assertTrue(self.current(window)["exstyle"] & WS_EX_TRANSPARENT, "click-through went off behind the dialog")
        self.assertTrue(self.wine.close(dialog["hwnd"]))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
        self.close_and_wait(program, window)

    def test_the_icon_comes_back_with_a_new_taskbar_and_goes_at_exit(self):
        _, program, window = self.run_keyvista(clickThrough=1)
        wait_until(self.tray_icons, 5, message="no notification icon")
        # What a restart of Explorer does: the icon is gone, then "TaskbarCreated" is sent.
        self.assertEqual(self.wine.probe("tray-delete", window["hwnd"], TRAY_ID)[0], 0)
        wait_until(lambda: not self.tray_icons(), 5, message="the icon could not be taken away")
        created = self.wine.probe("message-id", "TaskbarCreated")[1][0]["id"]
        self.post(window, created, 0, 0)
        self.assertEqual(len(wait_until(self.tray_icons, 5, message="the icon did not come back")), 1)
        # Sent again while the icon is there: still one icon.
        self.post(window, created, 0, 0)
        self.assertIsNone(poll(lambda: len(self.tray_icons()) != 1, 1.0, 0.1))
        self.close_and_wait(program, window)
        self.assertEqual(self.tray_icons(), [], "the icon outlived the program")


class SeeThroughIcon(OverlayCase):
    def test_the_icon_opens_the_menu_while_the_background_lets_clicks_through(self):
        inst, program, window = self.run_keyvista(seeThrough=1)
        icons = wait_until(self.tray_icons, 5, message="no notification icon while see-through")
        self.assertEqual(len(icons), 1)
        # Without click-through a left click on the icon opens the menu too, and turns nothing off.
        for button in (1, 3):
            with self.subTest(button=button):
                self.click_icon(icons[0], button=button)
                wait_until(lambda: [m for m in self.wine.windows("#32768") if m["visible"]], 5,
                           message="the icon's click opened no menu")
                self.assertTrue(self.wine.send_keys(0x1B))
                wait_until(lambda: not any(m["visible"] for m in self.wine.windows("#32768")), 5,
                           message="the icon's menu did not close")
                self.assertEqual(self.layered(self.current(window))["flags"], 3)  # LWA_COLORKEY | LWA_ALPHA
        self.assertTrue(self.wine.command(window["hwnd"], IDM_SEE_THROUGH))
        self.wait_exstyle(window, WS_EX_LAYERED, 0, "See-through did not turn off")
        wait_until(lambda: not self.tray_icons(), 5, message="the icon stayed")
        self.close_and_wait(program, window)
        self.assertEqual(self.saved(inst)["seeThrough"], "0")


class Windows7WithoutComposition(KeyvistaTestCase):
    """The usual prefix: Windows 7 with composition off."""

    @unittest.skipIf(harness.RENDERER == "software", "the software picture shows in a layered window here "
                     "(test_renderers.Windows7WithoutCompositionInSoftware)")
    def test_stays_opaque_and_clickable_and_greys_the_layered_items(self):
        version = self.wine.probe("version")[1][0]
        self.assertEqual((version["major"], version["minor"], version["composition"]), (6, 1, False), version)
        changes = dict(topMost=1, frameless=1, clickThrough=1, opacity=40)
        inst = self.install(layouts={"us_intl.kb": LAYOUT}, settings=with_settings(**changes))
        program, window = self.start_window(inst)
        ox, oy = window["client_origin"]
        wait_until(lambda: self.wine.screenshot().pixel(ox + 14, oy + 14) == LOOSE, 10,
                   message="the picture never showed")
        # Topmost and frameless work as anywhere; layered attributes are left out.
        self.assertEqual(window["exstyle"] & (WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT), WS_EX_TOPMOST)
        self.assertTrue(window["style"] & WS_POPUP)
        self.assertEqual(self.wine.probe("window-at", *harness.client_centre(window))[1][0]["root"], window["hwnd"])
        trays = [w for w in self.wine.windows("__winex11_standalone_tray") if w["visible"]]
        self.assertEqual(trays, [])
        # The greyed items do nothing, also when their commands are posted.
        for command in (5007, 5010, 5013):
            self.assertTrue(self.wine.command(window["hwnd"], command))
        self.assertTrue(self.wine.command(window["hwnd"], 5005))  # Always on top still toggles
        wait_until(lambda: not self.wine.window(window["hwnd"])["exstyle"] & WS_EX_TOPMOST, 5,
                   message="Always on top did not toggle off")
        self.assertEqual(self.wine.window(window["hwnd"])["exstyle"] & (WS_EX_LAYERED | WS_EX_TRANSPARENT), 0)
        self.close_and_wait(program, window)
        changes["topMost"] = 0
        self.assertEqual(settings_dict(inst.read(SETTINGS)), settings_dict(with_settings(**changes)))
