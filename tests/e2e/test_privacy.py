"""The pause that hides every key, the automatic pause for password managers, the session
lock, and the press counters, as a user sees them: real key presses into the real exe under
Wine, judged by the screen, the window title, the message box and the files written."""

import os
import shutil
import time

import harness
from harness import poll, wait_until
from keyvista import IDM_PAUSE, IDM_RESET_COUNTERS, SETTINGS, TITLE, layout, with_settings
from test_input import HELD, LOOSE, InputTestCase, layout_keys, plain_key, x_keycode

PAUSED_TITLE = TITLE + " (paused)"
WM_WTSSESSION_CHANGE = 0x2B1
WTS_SESSION_LOCK = 7
IDYES, IDNO = 6, 7
BS_DEFPUSHBUTTON = 0x1

# A, both Ctrl keys and the Pause key as label-less pads, clear of the "Paused" badge,
# which takes the free top-left corner; a spot of the badge's own plate, unlike a held key.
PAUSE_PADS = {65: (110, 40), 162: (180, 40), 163: (250, 40)}
PAUSE_LAYOUT = layout(330, 140, [plain_key(code, x, y) for code, (x, y) in PAUSE_PADS.items()])
BADGE_POINT = (6, 6)
BADGE_FACE = (0x20, 0x20, 0x20)


def counter_layout(code, label):
    """A pad for A and one wide counter key below it."""
    return layout(300, 170, [plain_key(65, 10, 10), (code, 10, 80, 200, 50, label, label, 0, 0)])


class PrivacyTestCase(InputTestCase):
    def title(self):
        return self.wine.window(self.window["hwnd"])["title"]

    def wait_title(self, want, timeout=2.0):
        if not poll(lambda: self.title() == want, timeout, 0.02):
            self.fail("title %r, want %r" % (self.title(), want))

    def expect_a_lights(self, codes):
        """A press of A lights it (and nothing else) while held."""
        self.wine.key_down("a")
        self.expect_held({65}, codes)
        self.wine.key_up("a")

    def badge_shown(self, shot):
        return shot.pixel(*self.screen(*BADGE_POINT)) == BADGE_FACE

    def key_rect(self, code):
        x, y, w, h = self.keys[code]
        return self.screen(x, y) + self.screen(x + w, y + h)

    def crop(self, code, shot=None):
        return (shot or self.wine.screenshot()).crop(self.key_rect(code))

    def start_counted(self, code, label, presses):
        """Starts Keyvista with a counter key, presses A; returns (install, program, window,
        the counter key's first picture, its picture after the presses)."""
        data = counter_layout(code, label)
        inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(data))
        self.pointer_to_blank()
        first = self.crop(code)
        for _ in range(presses):
            self.wine.key("a")
        wait_until(lambda: self.crop(code).rgb != first.rgb, 1.0, 0.02, message="the counter never changed")
        time.sleep(0.3)
        return inst, program, window, first, self.crop(code)


class Pause(PrivacyTestCase):
    def test_both_ctrl_keys_pause_a_held_key_stays_unlit_and_both_again_resume(self):
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        self.pointer_to_blank()
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        codes = list(PAUSE_PADS)
        self.wine.key_down("a")
        self.expect_held({65}, codes)
        self.wine.key_down("Control_L")
        self.expect_held({65, 162}, codes)
        self.wine.key_down(ctrl_r)
        shot = self.expect_held(set(), codes)  # paused: every key loose, A held or not
        self.wait_title(PAUSED_TITLE)
        self.assertTrue(poll(lambda: self.badge_shown(self.wine.screenshot()), 1.0, 0.02), "no Paused badge")
        # Keys pressed while paused stay dark, and so does the held A.
        self.wine.key_up("a")
        self.wine.key_down("a")
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        self.expect_held_throughout(set(), codes, 0.6)
        self.assertEqual(self.title(), PAUSED_TITLE)
        # Both again: resumed; the A held through it and both Ctrl keys stay dark until
        # pressed again.
        self.wine.key_down(ctrl_r)
        self.wine.key_down("Control_L")
        self.wait_title(TITLE)
        self.assertTrue(poll(lambda: not self.badge_shown(self.wine.screenshot()), 1.0, 0.02), "badge stayed")
        self.expect_held_throughout(set(), codes, 1.0)
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        self.wine.key_up("a")
        self.expect_a_lights(codes)
        self.expect_held(set(), codes)
        self.close_and_wait(program, window)
        # Never stored: the settings file is the default one.
        self.assertNotIn(b"pause", inst.read(SETTINGS))

    def test_in_debug_mode_the_pause_keeps_codes_off_the_title_and_the_key_ending_it_too(self):
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=0, y=0, debug=1))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        self.pointer_to_blank()
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        self.wine.key("a")
        self.wait_title("65")
        self.wine.key_down("Control_L")
        self.wait_title("162")
        self.wine.key_down(ctrl_r)  # completes the combination: its code never shows
        self.wait_title(PAUSED_TITLE)
        self.wine.key_up(ctrl_r)
        self.wine.key_up("Control_L")
        self.wine.key("a")
        time.sleep(0.3)
        self.assertEqual(self.title(), PAUSED_TITLE)
        # The key that ends the pause leaves the program's own title, not its code.
        self.wine.key_down(ctrl_r)
        self.wine.key_down("Control_L")
        self.wait_title(TITLE)
        time.sleep(0.3)
        self.assertEqual(self.title(), TITLE)
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        self.wine.key("a")
        self.wait_title("65")
        self.close_and_wait(program, window)

    def test_the_menu_item_pauses_and_resumes(self):
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        self.pointer_to_blank()
        self.assertTrue(self.wine.command(window["hwnd"], IDM_PAUSE))
        self.wait_title(PAUSED_TITLE)
        self.wine.key_down("a")
        self.expect_held_throughout(set(), [65], 0.6)
        self.wine.key_up("a")
        self.assertTrue(self.wine.command(window["hwnd"], IDM_PAUSE))
        self.wait_title(TITLE)
        self.expect_a_lights([65])
        self.close_and_wait(program, window)

    def test_locking_the_session_lets_go_of_a_held_key(self):
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        self.pointer_to_blank()
        codes = list(PAUSE_PADS)
        self.wine.key_down("a")
        self.expect_held({65}, codes)
        rc, _ = self.wine.probe("post", window["hwnd"], WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0)
        self.assertEqual(rc, 0)
        self.expect_held(set(), codes)
        # Through the render thread's clean-up of released keys: A stays dark while held.
        self.expect_held_throughout(set(), codes, 1.2)
        # The release went to the lock screen; the next press lights A again.
        self.wine.key_up("a")
        self.expect_a_lights(codes)
        self.close_and_wait(program, window)


class AutomaticPause(PrivacyTestCase):
    def test_a_program_named_in_pause_for_pauses_while_it_has_the_focus(self):
        # Away from the top-left corner, where the editor's window opens.
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=850, y=700))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        # Wine's notepad under the name of a password manager that the default list names.
        notepad = os.path.join(self.wine.prefix, "drive_c", "windows", "system32", "notepad.exe")
        manager = inst.file("KeePassXC.exe")
        shutil.copyfile(notepad, manager)
        other = inst.file("notes.exe")
        shutil.copyfile(notepad, other)
        codes = list(PAUSE_PADS)
        for name, path, paused in [("named", manager, True), ("not named", other, False)]:
            with self.subTest(program=name):
                editor = self.wine.launch(path)
                self.addCleanup(editor.kill)
                editor_window = self.wine.wait_window("Notepad", "*", 15)
                self.wine.move(*harness.client_centre(editor_window))
                self.wine.set_foreground(editor_window["hwnd"])
                wait_until(lambda: self.wine.window(editor_window["hwnd"])["foreground"], 5,
                           message="the editor never had the focus")
                self.wine.key_down("a")
                if paused:
                    self.expect_held_throughout(set(), codes, 0.6)
                    self.wait_title(PAUSED_TITLE)
                else:
                    self.expect_held({65}, codes)
                    self.assertEqual(self.title(), TITLE)
                self.wine.key_up("a")
                editor.kill()
                self.wine.wait_gone(editor_window["hwnd"], 5)
                # With Keyvista in front again the pause ends by itself.
                self.wine.move(*self.screen(5, 130))
                self.wine.set_foreground(window["hwnd"])
                self.wait_title(TITLE, 3.0)
                self.expect_a_lights(codes)
        self.close_and_wait(program, window)


class Counters(PrivacyTestCase):
    def test_the_keys_per_second_key_counts_while_typing_and_rests_two_seconds_after(self):
        data = counter_layout(1036, "KPS%20%#")
        inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(data))
        self.pointer_to_blank()
        time.sleep(0.5)
        rest = self.crop(1036)
        self.wine.key(*["a"] * 6)  # one xdotool run: all six within a second
        changed = poll(lambda: self.crop(1036).rgb != rest.rgb, 1.0, 0.02)
        self.assertTrue(changed, "the counter key did not change while typing")
        # Two seconds after the last press the number is 0 again: the resting picture,
        # pixel for pixel, with no input in between.
        back = poll(lambda: self.crop(1036).rgb == rest.rgb, 2.0, 0.05)
        self.assertTrue(back, "the counter key did not come back to rest")
        self.close_and_wait(program, window)
        # The counts of this run lie beside the settings.
        self.assertEqual(inst.read("Keyvista.stats"), b"total 6\r\npeak 6\r\nkey 65 6\r\n")

    def test_the_total_survives_a_restart_pixel_for_pixel(self):
        inst, program, window, _, counted = self.start_counted(1037, "Total%20%#", 3)
        self.close_and_wait(program, window)
        self.assertEqual(inst.read("Keyvista.stats"), b"total 3\r\npeak 3\r\nkey 65 3\r\n")
        program, window = self.start_drawn(inst, layout_keys(counter_layout(1037, "Total%20%#")))
        shown = poll(lambda: self.crop(1037).rgb == counted.rgb, 3.0, 0.05)
        self.assertTrue(shown, "the restarted program does not show the counted total")
        self.close_and_wait(program, window)
        # Nothing changed in the second run: the file is as the first one left it.
        self.assertEqual(inst.read("Keyvista.stats"), b"total 3\r\npeak 3\r\nkey 65 3\r\n")

    def test_the_pause_combination_counts_for_nothing_unless_it_never_completes(self):
        inst, program, window, _, counted = self.start_counted(1037, "Total%20%#", 3)
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        # Both Ctrl keys: paused, and the total is the three presses of A again, pixel for pixel.
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        self.wait_title(PAUSED_TITLE)
        self.assertTrue(poll(lambda: self.crop(1037).rgb == counted.rgb, 1.0, 0.02),
                        "the paused picture counts the pause combination")
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        # Both again, pressed while paused: resumed, nothing counted.
        self.wine.key_down(ctrl_r)
        self.wine.key_down("Control_L")
        self.wait_title(TITLE)
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        time.sleep(0.3)
        self.assertEqual(self.crop(1037).rgb, counted.rgb)
        # One Ctrl alone is an ordinary press.
        self.wine.key("Control_L")
        wait_until(lambda: self.crop(1037).rgb != counted.rgb, 1.0, 0.02, message="a lone Ctrl was not counted")
        self.close_and_wait(program, window)
        self.assertEqual(inst.read("Keyvista.stats"), b"total 4\r\npeak 3\r\nkey 65 3\r\nkey 162 1\r\n")

    def test_reset_answered_no_keeps_the_counts_and_yes_brings_back_the_first_picture(self):
        inst, program, window, first, counted = self.start_counted(1037, "Total%20%#", 2)
        for answer in ("no", "yes"):
            with self.subTest(answer=answer):
                self.assertTrue(self.wine.command(window["hwnd"], IDM_RESET_COUNTERS))
                box = self.wine.msgbox(5)
                self.assertIsNotNone(box, "no question was asked")
                self.assertEqual(box["title"], "Keyvista")
                self.assertEqual(box["text"], "Set every counter to 0?")
                self.assertEqual(box["owner"], window["hwnd"])
                self.assertEqual(sorted((b["id"], b["text"].replace("&", "")) for b in box["buttons"]),
                                 [(IDYES, "Yes"), (IDNO, "No")])
                default = self.wine.dialog(box["hwnd"])["by_id"][IDNO]
                self.assertTrue(default["style"] & BS_DEFPUSHBUTTON, "No is not the default button")
                # Clicked, not typed: a key typed to answer would be counted itself.
                self.assertTrue(self.wine.click_control(box["hwnd"], IDNO if answer == "no" else IDYES))
                self.assertTrue(self.wine.wait_gone(box["hwnd"], 5))
                self.pointer_to_blank()
                want = counted if answer == "no" else first
                self.assertTrue(poll(lambda: self.crop(1037).rgb == want.rgb, 2.0, 0.05),
                                "after %s the total key does not show what it should" % answer)
        self.close_and_wait(program, window)
        self.assertEqual(inst.read("Keyvista.stats"), b"total 0\r\npeak 0\r\n")

    def test_a_default_layout_neither_counts_nor_writes_a_stats_file(self):
        inst = self.install(layouts={"us_intl.kb": PAUSE_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PAUSE_LAYOUT))
        self.pointer_to_blank()
        self.wine.key("a")
        self.close_and_wait(program, window)
        self.assertFalse(inst.exists("Keyvista.stats"))

    def test_a_damaged_stats_file_is_kept_aside_and_counting_starts_at_zero(self):
        data = counter_layout(1037, "Total%20%#")
        # A line of no kind, and a count of a code no run keeps (it would be dropped unsaid).
        for damaged in (b"total 12\r\nnonsense\r\n", b"total 12\r\nkey 5000 7\r\n"):
            with self.subTest(damaged=damaged):
                inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0),
                                    files={"Keyvista.stats": damaged})
                program, window = self.start_drawn(inst, layout_keys(data))
                self.pointer_to_blank()
                self.wine.key("a")
                time.sleep(0.3)
                self.close_and_wait(program, window)
                self.assertEqual(inst.read("Keyvista.stats.bad"), damaged)
                self.assertEqual(inst.read("Keyvista.stats"), b"total 1\r\npeak 1\r\nkey 65 1\r\n")

    def test_key_counts_show_in_the_lower_third_of_each_key(self):
        data = layout(300, 170, [(65, 10, 10, 90, 90, "A", "A", 0, 0), (66, 110, 10, 90, 90, "B", "B", 0, 0)])
        inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0, keyCounts=1))
        program, window = self.start_drawn(inst, layout_keys(data))
        self.pointer_to_blank()

        def thirds(code):
            x, y, w, h = self.keys[code]
            shot = self.wine.screenshot()
            upper = shot.crop(self.screen(x, y) + self.screen(x + w, y + h * 2 // 3))
            lower = shot.crop(self.screen(x, y + h * 2 // 3) + self.screen(x + w, y + h))
            return upper.rgb, lower.rgb
        # A and B show the same count (0), so their lower thirds look alike; their labels differ.
        a_upper, a_lower = thirds(65)
        b_upper, b_lower = thirds(66)
        self.assertEqual(a_lower, b_lower)
        self.assertNotEqual(a_upper, b_upper)
        self.assertGreater(sum(1 for i in range(0, len(a_lower), 3) if a_lower[i:i + 3] != bytes(LOOSE)), 0,
                           "no number in the lower third")
        self.wine.key("a", "a", "a")
        wait_until(lambda: thirds(65)[1] != a_lower, 1.0, 0.02, message="the count of A never changed")
        time.sleep(0.3)
        # Only the lower third changed: the label keeps its place.
        upper, lower = thirds(65)
        self.assertEqual(upper, a_upper)
        self.assertEqual(thirds(66), (b_upper, b_lower))
        self.close_and_wait(program, window)
        self.assertEqual(inst.read("Keyvista.stats"), b"total 3\r\npeak 3\r\nkey 65 3\r\n")
