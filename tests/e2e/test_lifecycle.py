"""A whole day on one PC: start-up order, session end, lost monitors, minimised start,
failures the user must see, and the window's proportions, on the real exe."""

import re
import threading
import time

import harness
from harness import poll, wait_until
from keyvista import CLASS, SETTINGS, TITLE, KeyvistaTestCase, layout, settings_dict, size, with_settings
from test_input import LOOSE, PADS, PADS_LAYOUT, InputTestCase, layout_keys

SMALL = layout(300, 100, [(65, 10, 10, 40, 40, "a", "A", 1, 0)])

WM_QUERYENDSESSION = 0x11
WM_ENDSESSION = 0x16
WM_SYSCOMMAND = 0x112
SC_RESTORE = 0xF120

# Wine's own trace of the hook calls, with a millisecond time stamp on each line.
HOOK_TRACE = {"WINEDEBUG": "+timestamp,+hook"}
INSTALL_LINE = re.compile(r"^(\d+\.\d+):[0-9a-f]+:trace:hook:NtUserSetWindowsHookEx WH_KEYBOARD_LL ", re.M)
CALL_LINE = re.compile(r"^(\d+\.\d+):[0-9a-f]+:trace:hook:call_hook calling hook \w+ WH_(KEYBOARD|MOUSE)_LL ", re.M)


def post(wine, hwnd, message, wparam=0, lparam=0):
    return wine.probe("post", hwnd, message, wparam, lparam)[0] == 0


class HookStart(KeyvistaTestCase):
    def test_first_hook_call_follows_the_installation_at_once(self):
        # Keys go on all the time while the program starts; the first one after the
        # installation reaches the hook as soon as the installing thread pumps messages.
        # Before the order was mended that took 430 to 850 ms (the renderer was made in between).
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        self.wine.move(200, 150)
        typing = threading.Event()

        def press_shift():
            while not typing.is_set():
                self.wine.xdotool("key", "shift", check=False)

        typist = threading.Thread(target=press_shift)
        typist.start()
        try:
            program = inst.start(extra_env=HOOK_TRACE)
            self.addCleanup(program.kill)
            window = self.wine.wait_window(CLASS, TITLE, 15)
            output = wait_until(lambda: (lambda o: CALL_LINE.search(o) and o)(program.output()), 10,
                                message="no hook call was traced")
        finally:
            typing.set()
            typist.join()
        installed = INSTALL_LINE.search(output)
        self.assertIsNotNone(installed, "the installation was not traced")
        first_call = next(m for m in CALL_LINE.finditer(output) if m.start() > installed.start())
        delay_ms = (float(first_call.group(1)) - float(installed.group(1))) * 1000
        print("hook installation to first call: %.0f ms" % delay_ms)
        self.assertLess(delay_ms, 50)
        self.close_and_wait(program, window)


class SessionEnd(KeyvistaTestCase):
    def test_sign_out_saves_the_changed_settings_and_ends(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=100, y=120))
        program, window = self.start_window(inst)
        left, top, right, bottom = window["rect"]
        caption = ((left + right) // 2, top + 8)
        self.drag(caption, (caption[0] + 150, caption[1] + 90))
        moved = wait_until(lambda: (lambda w: w["rect"][0] != left and w)(self.wine.window(window["hwnd"])), 5,
                           message="dragging the caption did not move the window")
        # As Windows does at sign-out: ask, then tell. No close, no menu: the loop would
        # never end by itself.
        self.assertTrue(post(self.wine, window["hwnd"], WM_QUERYENDSESSION, 0, 0))
        self.assertTrue(post(self.wine, window["hwnd"], WM_ENDSESSION, 1, 0))
        self.assertEqual(program.wait(10), 0)
        self.assertFalse(program.crashed(), program.output()[-800:])
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((int(saved["x"]), int(saved["y"])), tuple(moved["rect"][:2]))

    def test_a_session_end_that_is_called_off_changes_nothing(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=100, y=120))
        program, window = self.start_window(inst)
        self.assertTrue(post(self.wine, window["hwnd"], WM_QUERYENDSESSION, 0, 0))
        self.assertTrue(post(self.wine, window["hwnd"], WM_ENDSESSION, 0, 0))
        time.sleep(0.5)
        self.assertTrue(program.running)
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120))
        self.close_and_wait(program, window)


class OffScreen(KeyvistaTestCase):
    def test_position_beyond_the_monitors_opens_on_screen_and_is_saved_corrected(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=5000, y=200))
        program, window = self.start_window(inst)
        width, height = size(window)
        # Moved in just as far as needed: against the right edge, the height kept.
        self.assertEqual(window["rect"], [harness.SCREEN_W - width, 200, harness.SCREEN_W, 200 + height])
        self.shot("on-screen")
        self.close_and_wait(program, window)
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((int(saved["x"]), int(saved["y"])), (harness.SCREEN_W - width, 200))

    def test_position_mostly_on_screen_is_kept(self):
        # 300 of the 310 pixels of width lie on the screen: more than half, so it stays.
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=-10, y=harness.SCREEN_H - 100))
        program, window = self.start_window(inst)
        self.assertEqual(window["rect"][:2], [-10, harness.SCREEN_H - 100])
        self.close_and_wait(program, window)


class MinimisedStart(InputTestCase):
    def test_started_minimised_then_restored_shows_the_layout_and_lights_a_held_key(self):
        # As a shortcut set to "Run: Minimized" starts it: the client area is 0 x 0 at first.
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0))
        starter = self.wine.launch("start", ["/min", harness.win_path(inst.file("Keyvista.exe"))])
        self.addCleanup(starter.kill)
        window = self.wine.wait_window(CLASS, TITLE, 15, visible=False)
        self.assertTrue(window["iconic"], window)
        time.sleep(0.5)  # render passes go by while it is minimised
        self.assertTrue(post(self.wine, window["hwnd"], WM_SYSCOMMAND, SC_RESTORE, 0))
        self.keys = layout_keys(PADS_LAYOUT)

        def restored_and_drawn():
            # Read afresh each time: the geometry settles a moment after the restore.
            self.window = self.wine.window(window["hwnd"])
            return self.window and not self.window["iconic"] and \
                self.wine.screenshot().pixel(*self.face_point(65)) == LOOSE
        wait_until(restored_and_drawn, 5, message="the restored window does not show the layout: %r" % (window,))
        self.pointer_to_blank()
        self.wine.key_down("a")
        try:
            self.expect_held({65}, [65])
        finally:
            self.wine.key_up("a")
        self.expect_held(set(), [65])
        self.shot("restored")
        self.assertTrue(self.wine.close(window["hwnd"]))
        self.assertTrue(self.wine.wait_gone(window["hwnd"], 10))


class CapsLock(InputTestCase):
    def test_label_follows_caps_lock_pressed_anywhere(self):
        # One key whose label Caps Lock turns around: "a", or "A" with Caps Lock on.
        data = layout(120, 80, [(65, 10, 10, 100, 60, "a", "A", 1, 0), (66, 0, 75, 5, 5, "%0%", "%0%", 0, 0)])
        inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(data))
        self.pointer_to_blank()
        x, y = self.screen(10, 10)
        face = lambda: self.wine.screenshot().crop((x, y, x + 100, y + 60)).rgb
        before = face()
        self.wine.key("Caps_Lock")
        after = wait_until(lambda: (lambda f: f != before and f)(face()), 2,
                           message="the label did not change with Caps Lock on")
        self.wine.key("Caps_Lock")
        wait_until(lambda: face() == before, 2, message="the label did not return with Caps Lock off")
        self.assertNotEqual(after, before)
        self.close_and_wait(program, window)
