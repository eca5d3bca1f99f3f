"""A whole day on one PC: start-up order, session end, lost monitors, minimised start,
failures the user must see, and the window's proportions, on the real exe."""

import os
import re
import subprocess
import threading
import time
import unittest

import harness
from harness import poll, wait_until
from keyvista import (CLASS, IDM_EXIT, IDM_RESET_SIZE, IDM_RESTART, SETTINGS, TITLE, KeyvistaTestCase, layout,
                      settings_dict, size, with_settings)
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


class FailureMessages(InputTestCase):
    def expect_failure_box(self, text_start):
        box = self.wine.msgbox(20)
        self.assertIsNotNone(box, "no message box")
        self.assertEqual(box["title"], "Keyvista")
        self.assertTrue(box["text"].startswith(text_start), box["text"])
        self.assertEqual([(b["id"], b["text"]) for b in box["buttons"]], [(1, "OK")])
        self.assertEqual(self.wine.msgbox_icon(box), "error")
        # Only the box: no window of the program stays up behind it (it would show nothing).
        self.assertEqual([w for w in self.wine.windows(CLASS) if w["visible"]], [])
        self.shot("box")
        return box

    def test_without_direct3d_the_picture_is_drawn_in_software_and_nothing_is_stored(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=100, y=120))
        program = inst.start(extra_env={"WINEDLLOVERRIDES": "d3d9=d"})
        self.addCleanup(program.kill)
        window = self.wine.wait_window(CLASS, TITLE, 15)
        self.assertIsNotNone(window, "no window; output: %s" % program.output()[-800:])
        self.assertIsNone(self.wine.msgbox(0.5))
        self.window, self.keys = window, layout_keys(PADS_LAYOUT)
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(65)) == LOOSE, 10,
                   message="the first frame never showed")
        self.wine.move(*self.screen(215, 150))
        self.wine.key_down("a")
        self.expect_held({65}, [65, 13])
        self.wine.key_up("a")
        self.expect_held(set(), [65, 13])
        self.shot("drawn-in-software")
        self.assertEqual(self.close_and_wait(program, window), 0)
        # The fallback lasts for the run only: the file keeps no "renderer".
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120))

    @unittest.skipUnless(os.geteuid() == 0, "chattr needs root")
    def test_write_protected_settings_file_says_where_and_ends_with_1(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=100, y=120))
        self.addCleanup(lambda: subprocess.run(["chattr", "-i", inst.file(SETTINGS)], stderr=subprocess.DEVNULL))
        if subprocess.run(["chattr", "+i", inst.file(SETTINGS)], stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("this file system cannot make a file immutable")
        program, window = self.start_window(inst)
        self.choose_menu_item(window, IDM_EXIT)
        box = self.expect_failure_box("Keyvista could not save its settings to\r\n" + inst.win_path + SETTINGS + "\r\n")
        self.assertIn("read-only", box["text"])
        # One box only: after OK the program ends, with 1.
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        self.assertEqual(program.wait(10), 1)
        self.assertIsNone(self.wine.msgbox(0.5))
        self.assertEqual(inst.read(SETTINGS), with_settings(x=100, y=120))
        self.assertEqual(inst.files(), [SETTINGS, "Keyvista.exe", "us_intl.kb"])

    def test_restart_from_a_folder_path_of_350_characters(self):
        base = self.install(exe=None)
        folder = base.path
        while len(harness.win_path(folder)) < 350 - 40:
            folder = os.path.join(folder, "a-rather-long-folder-name")
        folder = os.path.join(folder, "k" * (349 - len(harness.win_path(folder)) - 1))
        os.makedirs(folder)
        inst = harness.InstallDir(self.wine, folder)
        self.assertEqual(len(inst.win_path), 350)  # with its closing backslash
        self.wine._installs.append(inst)
        inst.add_exe()
        inst.add_layout("us_intl.kb", SMALL)
        program, window = self.start_drawn(inst, layout_keys(SMALL))
        # The hooks are in although the module's path is too long to record: a key lights.
        self.pointer_to_blank()
        self.wine.key_down("a")
        try:
            self.expect_held({65}, [65])
        finally:
            self.wine.key_up("a")
        self.choose_menu_item(window, IDM_RESTART)
        found = poll(lambda: self.wine.msgbox(0.1) or [w for w in self.wine.windows(CLASS) if w["pid"] != window["pid"]],
                     15, 0.1)
        self.assertTrue(found, "neither a new instance nor a message after Restart")
        if isinstance(found, dict):
            # The new copy could not be started: say so, with where it was started from.
            self.assertTrue(found["text"].startswith("Keyvista could not start itself again from\r\n" +
                                                     inst.win_path + "Keyvista.exe"), found["text"])
            self.assertTrue(self.wine.msgbox_ok(found["hwnd"]))
            self.assertEqual(program.wait(10), 1)
            print("restart from a 350-character path: refused, message shown")
            return
        # Wine starts it: the new copy runs from the same long folder.
        self.assertEqual(program.wait(10), 0)
        self.assertEqual([p["path"].lower() for p in inst.processes()], [inst.win_path.lower() + "keyvista.exe"])
        print("restart from a 350-character path: the new copy runs")
        again = found[0]
        self.assertTrue(self.wine.close(again["hwnd"]))
        self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))


class Proportions(KeyvistaTestCase):
    def test_400_pixels_wide_keeps_the_client_ratio_and_200_is_the_narrowest(self):
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        program, window = self.start_window(inst)
        layout_w, layout_h = size(window)
        frame_w, frame_h = layout_w - window["client_size"][0], layout_h - window["client_size"][1]
        ratio = (layout_w - frame_w) / (layout_h - frame_h)  # the back buffer's

        def drag_right_edge_to(width):
            now = self.wine.window(window["hwnd"])["rect"]
            middle = (now[1] + now[3]) // 2
            self.drag((now[2] - 2, middle), (now[0] + width - 2, middle))
            return wait_until(lambda: (lambda w: size(w)[0] != now[2] - now[0] and w)(
                self.wine.window(window["hwnd"])), 5, message="dragging the edge did not resize the window")

        narrow = drag_right_edge_to(400)
        self.shot("400-wide")
        self.assertAlmostEqual(size(narrow)[0], 400, delta=1)
        client_w, client_h = narrow["client_size"]
        self.assertAlmostEqual(client_h, client_w / ratio, delta=1)
        self.assertEqual(size(narrow)[1] - client_h, frame_h)

        narrowest = drag_right_edge_to(100)
        self.assertEqual(size(narrowest)[0], 200)
        client_w, client_h = narrowest["client_size"]
        self.assertAlmostEqual(client_h, client_w / ratio, delta=1)

        self.choose_menu_item(narrowest, IDM_RESET_SIZE)  # the layout size exactly
        wait_until(lambda: size(self.wine.window(window["hwnd"])) == (layout_w, layout_h), 5,
                   message="Reset window size did not give %d x %d" % (layout_w, layout_h))
        self.close_and_wait(program, window)
