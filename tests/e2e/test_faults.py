"""Faults a user's machine can throw at the real exe under Wine: a kill at any moment of the
exit and the save, a full disk, a write-protected folder, a storm of input, and hostile
settings and layout files. Each test states its pass rule in its docstring."""

import os
import random
import subprocess
import time
import unittest

import harness
from harness import poll, wait_until
from keyvista import CLASS, IDM_SETTINGS, SETTINGS, TITLE, KeyvistaTestCase, layout, settings_dict, with_settings

PARSE_ERROR = "There was an error parsing the keyboard file, I will close now."
WRONG_VERSION = ("The keyboard layout file has an incorrect version, while this might still work, there is no "
                 "guarantee.\r\nPlease download the latest keyboard files to ensure correct behaviour.")
SAVE_FAILURE = "Keyvista could not save its settings to"
LOOSE = (100, 100, 100)
HELD = (255, 255, 255)
SMALL = layout(300, 100, [(65, 10, 10, 40, 40, "a", "A", 1, 0)])
# Randomness with a fixed seed, so a failing run can be repeated; KEYVISTA_FAULT_SEED picks another.
SEED = int(os.environ.get("KEYVISTA_FAULT_SEED", "20261222"))


class FaultTestCase(KeyvistaTestCase):
    def settle_box_or_none(self, timeout):
        """The first message box within timeout (dismissed), or None."""
        box = self.wine.msgbox(timeout)
        if box:
            self.wine.msgbox_ok(box["hwnd"])
        return box

    def expect_save_failure_box(self, inst, program):
        """The save-failure message (caption "Keyvista", error icon, the file's path on its
        second line), read and dismissed; then the program ends."""
        box = self.wine.msgbox(15)
        self.assertIsNotNone(box, "no save-failure message; output: %s" % program.output()[-800:])
        self.assertEqual(box["title"], "Keyvista")
        self.assertTrue(box["text"].startswith(SAVE_FAILURE + "\r\n" + inst.win_path + SETTINGS + "\r\n"),
                        box["text"])
        self.assertEqual(self.wine.msgbox_icon(box), "error")
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        program.wait(15)


class KillDuringExitAndSave(FaultTestCase):
    KILLS = int(os.environ.get("KEYVISTA_FAULT_KILLS", "50"))

    def test_settings_file_is_always_the_old_or_the_new_one_whole(self):
        """Pass rule: after each of the kills (SIGKILL at a random moment between WM_CLOSE and
        the process's end, half of them aimed at the moment the new file appears), the
        settings file holds exactly the old bytes or exactly the bytes a clean exit writes."""
        rng = random.Random(SEED)
        # The old file holds the same values as the new one, written differently, so the
        # two can be told apart byte for byte.
        pairs = settings_dict(with_settings(x=20, y=30, backR=9))
        old = b"\n".join(b"%s\t%s" % (k.encode(), v.encode()) for k, v in sorted(pairs.items(), reverse=True))
        new = with_settings(x=20, y=30, backR=9)
        inst = self.install(layouts={"us_intl.kb": SMALL})
        # A clean exit first: the time from WM_CLOSE to the end sets the range of the kills.
        inst.write(SETTINGS, old)
        program, window = self.start_window(inst)
        closed = time.monotonic()
        self.close_and_wait(program, window)
        exit_time = time.monotonic() - closed
        self.assertEqual(inst.read(SETTINGS), new)

        outcomes = {"old": 0, "new": 0, "ended before the kill": 0}
        for n in range(self.KILLS):
            inst.write(SETTINGS, old)
            if inst.exists(SETTINGS + ".new"):
                inst.remove(SETTINGS + ".new")
            program, window = self.start_window(inst)
            self.assertTrue(self.wine.close(window["hwnd"]))
            if n % 2:
                # Aimed at the save: the moment the new text appears beside the file.
                poll(lambda: inst.exists(SETTINGS + ".new") or not program.running, 10, 0.0005)
                time.sleep(rng.uniform(0, 0.002))
            else:
                time.sleep(rng.uniform(0, exit_time * 1.2))
            if program.running:
                program.kill()
            else:
                outcomes["ended before the kill"] += 1
                program.kill()
            data = inst.read(SETTINGS)
            with self.subTest(kill=n):
                self.assertIn(data, (old, new), "kill %d left a settings file of %d bytes" % (n, len(data)))
            outcomes["old" if data == old else "new"] += 1
        print("\nkill runs: %d, file afterwards: %d old, %d new; %d ended before their kill; clean exit %.2f s"
              % (self.KILLS, outcomes["old"], outcomes["new"], outcomes["ended before the kill"], exit_time))
        # The next start reads whatever the kills left.
        program, window = self.start_window(inst)
        self.close_and_wait(program, window)
        self.assertEqual(inst.read(SETTINGS), new)


@unittest.skipUnless(os.geteuid() == 0, "mount and chattr need root")
class SaveFailures(FaultTestCase):
    def change_a_setting_and_exit(self, inst):
        """Starts, moves nothing but posts WM_CLOSE: the save writes the position and the
        normalised file, so it differs from the old bytes below."""
        program, window = self.start_window(inst)
        self.assertTrue(self.wine.close(window["hwnd"]))
        return program

    def test_disk_full_keeps_the_old_file_whole(self):
        """Pass rule: on a full disk (a small tmpfs filled up), the old settings file is
        byte for byte the same after the exit, and the save-failure message shows."""
        mount = self.wine.scratch_dir()
        exe = os.path.join(harness.build_dir(), "Keyvista.exe")
        size = "size=%d" % (os.path.getsize(exe) + 256 * 1024)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", size, "tmpfs", mount], stderr=subprocess.DEVNULL).returncode:
            self.skipTest("no tmpfs can be mounted here")
        self.addCleanup(lambda: subprocess.run(["umount", "-l", mount], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        inst = harness.InstallDir(self.wine, mount)
        self.wine._installs.append(inst)
        inst.add_exe()
        inst.add_layout("us_intl.kb", SMALL)
        old = b"x 10 y 20 backR 3"
        inst.write(SETTINGS, old)
        # Fill the rest of the disk, down to the last byte it takes.
        filler = os.open(inst.file("filler"), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            for chunk in (65536, 4096, 512, 1):
                try:
                    while os.write(filler, b"\0" * chunk):
                        pass
                except OSError:
                    pass
        finally:
            os.close(filler)
        self.assertEqual(os.statvfs(mount).f_bavail, 0, "the disk is not full")
        program = self.change_a_setting_and_exit(inst)
        self.expect_save_failure_box(inst, program)
        self.assertFalse(program.crashed(), program.output()[-800:])
        self.assertEqual(inst.read(SETTINGS), old)
        self.assertFalse(inst.exists(SETTINGS + ".new"))

    def test_write_protected_folder_keeps_the_old_file_whole(self):
        """Pass rule: in a folder nothing may be written to (chattr +i, undone afterwards),
        the old settings file is unchanged after the exit and the save-failure message shows."""
        inst = self.install(layouts={"us_intl.kb": SMALL})
        old = b"x 10 y 20 backR 3"
        inst.write(SETTINGS, old)
        self.addCleanup(lambda: subprocess.run(["chattr", "-i", inst.path], stderr=subprocess.DEVNULL))
        if subprocess.run(["chattr", "+i", inst.path], stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("this file system cannot make a folder immutable")
        program = self.change_a_setting_and_exit(inst)
        self.expect_save_failure_box(inst, program)
        self.assertFalse(program.crashed(), program.output()[-800:])
        self.assertEqual(inst.read(SETTINGS), old)
        self.assertEqual(inst.files(), [SETTINGS, "Keyvista.exe", "us_intl.kb"])


class InputStorm(FaultTestCase):
    EVENTS = 10000

    def test_ten_thousand_events_leave_nothing_held(self):
        """Pass rule: after 10,000 random presses, releases, button presses and releases,
        wheel notches and Scroll Lock toggles (trapping on and off), every key shows loose,
        and the process still runs and closes cleanly."""
        keys = {65: "a", 66: "b", 160: "Shift_L", 162: "Control_L", 13: "Return", 1025: "KP_Enter", 32: "space"}
        buttons = {1026: 1, 1027: 3, 1033: 2}
        wheels = {1029: 4, 1030: 5, 1032: 6, 1031: 7}
        codes = list(keys) + list(buttons) + list(wheels)
        pads = [(code, 10 + 50 * (i % 7), 10 + 50 * (i // 7), 40, 40, "%0%", "%0%", 0, 0) for i, code in enumerate(codes)]
        pads_layout = layout(370, 110, pads)
        places = {p[0]: (p[1], p[2]) for p in pads}
        inst = self.install(layouts={"us_intl.kb": pads_layout},
                            settings=with_settings(x=0, y=0, trapKB=1, trapMouse=1, scrollHold=50))
        program, window = self.start_window(inst)
        ox, oy = window["client_origin"]

        def faces():
            shot = self.wine.screenshot()
            return {c: shot.pixel(ox + x + 4, oy + y + 4) for c, (x, y) in places.items()}
        wait_until(lambda: set(faces().values()) == {LOOSE}, 10, message="the first frame never showed")
        # Every event lands on another program's window: a right click on Keyvista's own
        # window would open its menu.
        sink_inst = self.install(exe="kvsink.exe")
        sink_program = sink_inst.start("kvsink.exe", [harness.win_path(sink_inst.file("input.log")),
                                                      "--rect", "0,400,600,300"])
        self.addCleanup(sink_program.kill)
        sink = self.wine.wait_window("KvSinkClass", "kvsink")
        self.wine.move(*harness.client_centre(sink))

        rng = random.Random(SEED)
        held_keys, held_buttons, events, scroll_toggles, count = set(), set(), [], 0, 0
        while True:
            # What is still to send once the held keys and buttons are released and trapping is off.
            left = self.EVENTS - count - len(held_keys) - len(held_buttons) - scroll_toggles % 2
            if left <= 0:
                break
            kind = rng.random() if left > 2 else 0.9  # near the end only wheel notches, which hold nothing
            if kind < 0.45:
                key = rng.choice(list(keys.values()))
                events += ["keyup" if key in held_keys else "keydown", "--delay", "0", key]
                held_keys ^= {key}
            elif kind < 0.75:
                button = rng.choice(list(buttons.values()))
                events += ["mouseup" if button in held_buttons else "mousedown", str(button)]
                held_buttons ^= {button}
            elif kind < 0.97:
                events += ["click", "--delay", "0", str(rng.choice(list(wheels.values())))]
            else:
                events += ["key", "--delay", "0", "Scroll_Lock"]
                scroll_toggles += 1
            count += 1
        # Release what is still held, and leave trapping off.
        for key in held_keys:
            events += ["keyup", "--delay", "0", key]
            count += 1
        for button in held_buttons:
            events += ["mouseup", str(button)]
            count += 1
        if scroll_toggles % 2:
            events += ["key", "--delay", "0", "Scroll_Lock"]
            scroll_toggles += 1
            count += 1
        started = time.monotonic()
        # One xdotool run takes a few hundred commands; the events go out as fast as X takes them.
        batch = []
        for word in events:
            if word in ("keydown", "keyup", "mousedown", "mouseup", "click", "key") and len(batch) > 2000:
                self.wine.xdotool(*batch)
                batch = []
            batch.append(word)
        if batch:
            self.wine.xdotool(*batch)
        sent_time = time.monotonic() - started
        self.assertTrue(program.running, "Keyvista ended during the storm: %s" % program.output()[-800:])
        seen = set()

        def all_loose():
            f = faces()
            seen.update(c for c, colour in f.items() if colour == HELD)
            return set(f.values()) == {LOOSE}
        wait_until(all_loose, 60, 0.2, message="keys still shown held after the storm: %r" % (faces(),))
        print("\ninput storm: %d events (%d Scroll Lock toggles) sent in %.1f s, all keys loose %.1f s later; "
              "keys seen held meanwhile: %d of %d" % (count, scroll_toggles, sent_time,
                                                      time.monotonic() - started - sent_time, len(seen), len(codes)))
        self.assertEqual(count, self.EVENTS)
        self.assertTrue(program.running and self.wine.window(window["hwnd"]))
        # The hooks are still in place: one more press lights its key, its release darkens it.
        self.wine.key_down("a")
        wait_until(lambda: faces()[65] == HELD, 5, 0.05, message="a press after the storm does not show")
        self.wine.key_up("a")
        wait_until(lambda: faces()[65] == LOOSE, 5, 0.05, message="its release does not show")
        self.close_and_wait(program, window)


def sparse(size, head=b""):
    return ("sparse", size, head)


def key_records(count, label="%0%"):
    return b"".join(b"key 65 %d %d 8 8 %s A 0 0\r\n" % (i % 64 * 9, i // 64 * 9, label.encode()) for i in range(count))


def header(n_keys, width=580, height=580):
    return b"width %d height %d nKeysDefined %d KBVersion 3 category Hostile\r\n" % (width, height, n_keys)


# (name, settings bytes or None, layout bytes (or sparse(...)) or None for the small one,
#  what must happen: "starts", the text of the message box the program ends with, or
#  (text, "starts") for a warning after which it starts)
HOSTILE = [
    ("face name of 40 characters", with_settings(fontName="N" * 40, fontNameSmall="S" * 200), None, "starts"),
    ("font size 2000", with_settings(fontSize=2000), None, "starts"),
    ("font size 5000 and small -5000", with_settings(fontSize=5000, fontSizeSmall=-5000), None, "starts"),
    ("font width 2147483647", with_settings(fontWidth=2147483647, fontWidthSmall=-2147483648), None, "starts"),
    ("absurd numbers", with_settings(x=99999999999, y=-2147483648, scrollHold=2147483647, mouseSensitivity=-2147483648,
                                     backR=99999999999, scrollCounter=-1, hookMouse=2147483647), None, "starts"),
    ("NUL bytes in the settings", b"trapKB\x001 fontName A\x00rial\x00\x00 x 0 y 0 \x00", None, "starts"),
    ("binary settings file", bytes(random.Random(1).randrange(256) for _ in range(65536)), None, "starts"),
    ("settings file of 2 MiB", b"x 0 y 0 " + b"k" * (2 * 1024 * 1024), None, "starts"),
    ("overlong settings token", with_settings(fontName="F" * 500000, keyboardFile="us_intl.kb"), None, "starts"),
    ("layout of 300 MB", None, sparse(300 * 1024 * 1024, header(1) + key_records(1)), PARSE_ERROR),
    ("layout of 16 MiB and one byte", None, header(1) + key_records(1) + b" " * (16 * 1024 * 1024), PARSE_ERROR),
    ("binary layout", None, bytes(random.Random(2).randrange(256) for _ in range(65536)), PARSE_ERROR),
    ("layout with NUL bytes", None, header(1).replace(b" 3 ", b" 3\x00 ") + key_records(1), (WRONG_VERSION, "starts")),
    ("NUL bytes in a key record", None, header(1) + b"key 65\x00 10 10 40 40 a A 0 0\r\n", PARSE_ERROR),
    ("4,097 keys", None, header(4097) + key_records(4097), PARSE_ERROR),
    ("nKeysDefined 2147483647", None, header(2147483647) + key_records(10), PARSE_ERROR),
    ("4,096 keys", None, header(4096) + key_records(4096, "W"), "starts"),
    ("label of 1 MB of %0%", None, header(1) + b"key 65 10 10 40 40 " + b"%0%" * 350000 + b" A 0 0\r\n", "starts"),
    ("label of 1 MB", None, header(1) + b"key 65 10 10 40 40 " + b"W" * 1000000 + b" A 0 0\r\n", "starts"),
    ("label of 16 MB", None, header(1) + b"key 65 10 10 40 40 " + b"W" * 16000000 + b" A 0 0\r\n", "starts"),
    ("absurd key numbers", None,
     header(4) + b"key 65 1e38 -1e38 1e38 1e38 a A 0 0\r\nkey 0 -99999 0 0 0 b B 2147483647 -2147483648\r\n"
     b"key 65535 10 10 1e-45 -1e30 c C 1 1\r\nkey 1028 0 0 99999999 99999999 d D 0 0\r\n", "starts"),
    ("canvas of 2147483647 pixels", None, header(1, 2147483647, 2147483647) + key_records(1), "starts"),
    ("canvas of -5 pixels", None, header(1, -5, -5) + key_records(1), "starts"),
]


class HostileFiles(FaultTestCase):
    def test_each_file_starts_or_ends_with_its_message(self):
        """Pass rule, per file: the program either shows its window (and then ends by itself
        within 10 s of WM_CLOSE, without a crash) or shows the given message box and ends
        after OK; it never crashes and never hangs."""
        outcomes = []
        for name, settings, layout_data, expected in HOSTILE:
            with self.subTest(file=name):
                outcomes.append((name, self.check_hostile(settings, layout_data, expected)))
            self.wine.end_test()
            self.wine.begin_test(self.id())
        print("\nhostile files:\n" + "\n".join("  %-34s %s" % o for o in outcomes))

    def check_hostile(self, settings, layout_data, expected):
        inst = self.install(layouts={"us_intl.kb": SMALL} if layout_data is None else {},
                            settings=settings if settings is not None else with_settings(x=0, y=0))
        if isinstance(layout_data, tuple):
            _, size, head = layout_data
            with open(inst.file("us_intl.kb"), "wb") as f:
                f.write(head)
                f.truncate(size)
        elif layout_data is not None:
            inst.write("us_intl.kb", layout_data)
        program = self.start(inst)
        started = time.monotonic()
        warning = None
        if isinstance(expected, tuple):
            warning, expected = expected
            box = self.wine.msgbox(30)
            self.assertIsNotNone(box, "no warning; output: %s" % program.output()[-800:])
            self.assertEqual(box["text"], warning)
            self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        if expected == "starts":
            found = poll(lambda: self.wine.find_window(CLASS, TITLE) or self.wine.msgbox(0.1) or not program.running,
                         30, 0.1)
            self.assertTrue(found, "neither a window nor a message within 30 s")
            self.assertFalse(program.crashed(), program.output()[-800:])
            self.assertTrue(program.running, "ended without a window: %s" % program.output()[-800:])
            if "text" in found:
                self.fail("a message instead of the window: %r" % found["text"])
            window = found
            shown = time.monotonic() - started
            time.sleep(0.5)  # frames drawn with what the files hold
            self.assertTrue(program.running and not program.crashed(), program.output()[-800:])
            self.assertTrue(self.wine.close(window["hwnd"]))
            closed = time.monotonic()
            # A settings message at the end (the file could not be saved) is read and dismissed.
            deadline = closed + 10
            while program.running and time.monotonic() < deadline:
                self.settle_box_or_none(0.2)
            self.assertFalse(program.running, "still running 10 s after WM_CLOSE")
            self.assertFalse(program.crashed(), program.output()[-800:])
            return "%sstarted (window after %.1f s), ended %.1f s after WM_CLOSE" % (
                "warned, " if warning else "", shown, time.monotonic() - closed)
        box = self.wine.msgbox(30)
        self.assertIsNotNone(box, "no message box; output: %s" % program.output()[-800:])
        self.assertEqual(box["text"], expected)
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        program.wait(10)
        self.assertFalse(program.crashed(), program.output()[-800:])
        self.assertEqual(self.wine.windows(CLASS), [])
        return "ended with its message after %.1f s" % (time.monotonic() - started)


class FontValuesTypedIntoTheDialog(FaultTestCase):
    def test_values_the_fonts_cannot_take_are_stored_at_their_limits_and_the_restart_lives(self):
        """Pass rule: a font size of 2000, a width of 2147483647 and a face name of 40
        characters typed into the settings dialog are stored as 500, 500 and the first 31
        characters; the restart they ask for brings up a window that draws and ends cleanly."""
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=0, y=0))
        program, window = self.start_window(inst)
        self.choose_menu_item(window, IDM_SETTINGS)
        dialog = wait_until(lambda: self.wine.dialog("Keyvista settings"), 10, message="no settings dialog")
        for ident, text in [(1025, "2000"), (1027, "2147483647"), (1030, "N" * 40), (1026, "-5000")]:
            self.assertTrue(self.wine.set_text(dialog["hwnd"], ident, text))
        wait_until(lambda: self.wine.dialog(dialog["hwnd"])["title"] == "Keyvista settings (restart required)", 5,
                   message="the dialog does not ask for a restart")
        self.assertTrue(self.wine.click_control(dialog["hwnd"], 8))
        program.wait(15)
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((saved["fontSize"], saved["fontWidth"], saved["fontName"], saved["fontSizeSmall"]),
                         ("500", "500", "N" * 31, "-500"))
        again = self.wine.wait_window(CLASS, TITLE, 15)
        self.assertNotEqual(again["pid"], window["pid"])
        time.sleep(1.0)  # frames drawn with the large fonts
        self.assertEqual(len(inst.processes()), 1)  # the restarted program still runs
        self.assertTrue(self.wine.close(again["hwnd"]))
        self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))
        poll(lambda: not inst.processes(), 10, 0.2)
        self.assertEqual(inst.processes(), [])
        self.assertEqual(settings_dict(inst.read(SETTINGS))["fontSize"], "500")


    def test_opening_the_dialog_leaves_values_beyond_the_limits_in_the_file(self):
        """Pass rule: with a file holding a font size of 2000 and a face name of 40 characters,
        opening and closing the dialog asks for no restart and the file keeps both values."""
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=0, y=0, fontSize=2000,
                                                                                  fontName="N" * 40))
        program, window = self.start_window(inst)
        self.choose_menu_item(window, IDM_SETTINGS)
        dialog = wait_until(lambda: self.wine.dialog("Keyvista settings"), 10, message="no settings dialog")
        time.sleep(0.3)
        dialog = self.wine.dialog(dialog["hwnd"])
        self.assertEqual((dialog["title"], dialog["by_id"][1025]["text"]), ("Keyvista settings", "2000"))
        self.assertTrue(self.wine.click_control(dialog["hwnd"], 8))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
        self.close_and_wait(program, window)
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((saved["fontSize"], saved["fontName"]), ("2000", "N" * 40))


class ExitAtTheLargestLayout(FaultTestCase):
    def test_exit_within_two_seconds_at_4096_keys(self):
        """Pass rule: with the largest layout allowed (4,096 keys whose labels fill the file
        to nearly 16 MiB), the program ends (settings saved) within 2 s of WM_CLOSE."""
        largest = header(4096) + key_records(4096, "W" * 4000)
        self.assertLess(len(largest), 16 * 1024 * 1024)
        inst = self.install(layouts={"us_intl.kb": largest}, settings=with_settings(x=0, y=0))
        program, window = self.start_window(inst, timeout=30)
        time.sleep(1.0)  # frames under way
        self.assertTrue(self.wine.close(window["hwnd"]))
        closed = time.monotonic()
        program.wait(30)
        took = time.monotonic() - closed
        print("\nexit at 4,096 keys: %.2f s after WM_CLOSE" % took)
        self.assertFalse(program.crashed(), program.output()[-800:])
        self.assertEqual(settings_dict(inst.read(SETTINGS))["x"], "0")
        self.assertLess(took, 2.0)
