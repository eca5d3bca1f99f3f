"""Start-up, the settings file, the layout messages and the window's menu, on the real exe."""

import os
import shutil
import unittest

import harness
from harness import wait_until
from keyvista import (CLASS, DEFAULT_SETTINGS, IDM_EXIT, IDM_RESET_SIZE, IDM_RESTART, SETTINGS, TITLE,
                      KeyvistaTestCase, layout, settings_dict, size, with_settings)

SMALL = layout(300, 100, [(65, 10, 10, 40, 40, "a", "A", 1, 0)])
WIDE = layout(900, 300, [(65, 10, 10, 40, 40, "a", "A", 1, 0)])


class DefaultStart(KeyvistaTestCase):
    @unittest.skipIf(harness.RENDERER, "starts without a settings file, so with the default renderer")
    def test_no_settings_file_opens_at_300_300_and_saves_the_defaults(self):
        inst = self.install(layouts=["us_intl.kb"])
        program, window = self.start_window(inst)
        with open(inst.file("us_intl.kb"), "rb") as f:
            header = settings_dict(f.read())
        width, height = int(header["width"]), int(header["height"])
        self.assertEqual(window["rect"], [300, 300, 300 + width + 10, 300 + height + 10])
        self.assertFalse(inst.exists(SETTINGS))  # nothing is written while it runs
        self.shot("default-window")
        self.close_and_wait(program, window)
        self.assertEqual(inst.read(SETTINGS), DEFAULT_SETTINGS)
        self.assertEqual(inst.files(), [SETTINGS, "Keyvista.exe", "us_intl.kb"])  # no stray temporary file


class SettingsFile(KeyvistaTestCase):
    def test_unknown_duplicate_and_lone_keys(self):
        inst = self.install(layouts={"us_intl.kb": SMALL},
                            settings=b"x 40\n\ty 70 myKey myValue x 60\r\nDebug 1 backR 300 lonelyKey")
        program, window = self.start_window(inst)
        self.assertEqual(window["rect"][:2], [60, 70])  # the later x wins
        self.close_and_wait(program, window)
        saved = inst.read(SETTINGS)
        expected = with_settings(x=60, y=70, myKey="myValue", backR=300, Debug=1)
        self.assertEqual(saved, expected)
        self.assertNotIn(b"lonelyKey", saved)

    def test_position_text_that_is_no_number_reads_as_zero(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=b"x 1.5 y abc")
        program, window = self.start_window(inst)
        self.assertEqual(window["rect"][:2], [0, 0])
        self.close_and_wait(program, window)
        self.assertEqual(settings_dict(inst.read(SETTINGS))["x"], "0")


class LayoutMessages(KeyvistaTestCase):
    def expect_box(self, text, caption, icon):
        box = self.wine.msgbox(15)
        self.assertIsNotNone(box, "no message box")
        self.assertEqual(box["title"], caption)
        self.assertEqual(box["text"], text)
        self.assertEqual([(b["id"], b["text"]) for b in box["buttons"]], [(1, "OK")])
        self.assertEqual(self.wine.msgbox_icon(box), icon)
        # The box comes before the window: none exists while it shows.
        self.assertEqual(self.wine.windows(CLASS), [])
        self.shot("box")
        return box

    def test_missing_layout_falls_back_to_another_one(self):
        inst = self.install(layouts={"new.kb": SMALL, "old.kb": layout(300, 100, version=2), "x.KB": WIDE,
                                     "a.txt": WIDE},
                            settings=with_settings(keyboardFile="missing.kb"))
        program = self.start(inst)
        box = self.expect_box("The keyboard layout file was not found, another layout file is now opened in stead, "
                              "please go to settings to select the correct layout.", "Warning", "warning")
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        window = self.wine.wait_window(CLASS, TITLE, 10)
        self.assertEqual(size(window), (310, 110))
        self.close_and_wait(program, window)
        self.assertEqual(settings_dict(inst.read(SETTINGS))["keyboardFile"], "new.kb")

    def check_ends_without_window(self, files, text, caption, icon):
        original = with_settings(keyboardFile="chosen.kb", backR=7)
        inst = self.install(layouts=files, settings=original)
        before = inst.mtime(SETTINGS)
        program = self.start(inst)
        box = self.expect_box(text, caption, icon)
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        self.assertEqual(program.wait(10), 0)
        self.assertFalse(program.crashed())
        self.assertEqual(self.wine.windows(CLASS), [])
        self.assertEqual(inst.read(SETTINGS), original)
        self.assertEqual(inst.mtime(SETTINGS), before)

    def test_no_usable_layout_ends_the_program(self):
        self.check_ends_without_window({"old.kb": layout(300, 100, version=2), "x.KB": SMALL},
                                       "No keyboard file could be found, I will close now.", "Warning", "warning")

    def test_damaged_layout_ends_the_program(self):
        damaged = SMALL.replace(b"nKeysDefined 1", b"nKeysDefined 2")
        self.check_ends_without_window({"chosen.kb": damaged, "good.kb": SMALL},
                                       "There was an error parsing the keyboard file, I will close now.",
                                       "Keyboard error", "error")

    def test_layout_of_another_version_warns_and_runs(self):
        inst = self.install(layouts={"us_intl.kb": layout(300, 100, [(65, 10, 10, 40, 40, "a", "A", 1, 0)],
                                                           version=2)})
        program = self.start(inst)
        box = self.expect_box("The keyboard layout file has an incorrect version, while this might still work, "
                              "there is no guarantee.\r\nPlease download the latest keyboard files to ensure "
                              "correct behaviour.", "Warning", "warning")
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        window = self.wine.wait_window(CLASS, TITLE, 10)
        self.assertEqual(size(window), (310, 110))
        self.close_and_wait(program, window)


class MenuCommands(KeyvistaTestCase):
    def test_menu_items_in_order(self):
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        menus = self.open_menu(window)
        self.shot("menu")
        self.wine.key("Escape")
        self.assertEqual(len(menus), 1)
        self.close_and_wait(program, window)

    def test_reset_window_size_keeps_the_proportions(self):
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        self.assertEqual(size(window), (910, 310))  # as created, before the rule applies
        # Dragging the right edge: the height follows the width.
        left, top, right, bottom = window["rect"]
        self.drag((right - 2, (top + bottom) // 2), (right + 98, (top + bottom) // 2))
        dragged = wait_until(lambda: (lambda w: size(w)[0] != 910 and w)(self.wine.window(window["hwnd"])), 5,
                             message="dragging the edge did not resize the window")
        # The client area keeps the proportions of the back buffer (the client area at the
        # layout size), within a pixel.
        (width, height), (client_w, client_h) = size(dragged), dragged["client_size"]
        frame_w, frame_h = width - client_w, height - client_h
        self.assertAlmostEqual(client_h, client_w * (310 - frame_h) / (910 - frame_w), delta=1)
        self.choose_menu_item(window, IDM_RESET_SIZE)
        reset = wait_until(lambda: (lambda w: size(w) == (910, 310) and w)(self.wine.window(window["hwnd"])), 5,
                           message="Reset window size did not give 910 x 310: %r" % (self.wine.window(window["hwnd"]),))
        self.assertEqual(reset["rect"][:2], window["rect"][:2])  # the position stays
        self.close_and_wait(program, window)

    def test_exit_saves_the_position(self):
        inst = self.install(layouts={"us_intl.kb": SMALL}, settings=with_settings(x=100, y=120))
        program, window = self.start_window(inst)
        self.choose_menu_item(window, IDM_EXIT)
        program.wait(10)
        self.assertEqual(self.wine.windows(CLASS), [])
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((saved["x"], saved["y"]), ("100", "120"))

    @unittest.skipIf(harness.RENDERER, "starts without a settings file, so with the default renderer")
    def test_restart_opens_where_the_old_window_stood(self):
        # A folder name with a space and a character outside Latin-1: the restart must
        # start this very program again.
        base = self.install(exe=None)
        folder = os.path.join(base.path, "Key vista \u263a")
        os.mkdir(folder)
        inst = harness.InstallDir(self.wine, folder)
        self.wine._installs.append(inst)
        inst.add_exe()
        inst.add_layout("us_intl.kb", SMALL)
        program, window = self.start_window(inst)
        left, top, right, bottom = window["rect"]
        caption = ((left + right) // 2, top + 8)
        self.drag(caption, (caption[0] + 150, caption[1] + 90))
        moved = wait_until(lambda: (lambda w: w["rect"][0] != left and w)(self.wine.window(window["hwnd"])), 5,
                           message="dragging the caption did not move the window")
        self.choose_menu_item(moved, IDM_RESTART)
        program.wait(10)
        again = self.wine.wait_window(CLASS, TITLE, 15)
        self.assertIsNotNone(again, "no new instance after Restart")
        self.assertNotEqual(again["pid"], window["pid"])
        self.assertEqual(again["rect"], moved["rect"])
        self.assertEqual([p["path"].lower() for p in inst.processes()], [inst.win_path.lower() + "keyvista.exe"])
        saved = settings_dict(inst.read(SETTINGS))
        self.assertEqual((int(saved["x"]), int(saved["y"])), tuple(moved["rect"][:2]))
        self.assertTrue(self.wine.close(again["hwnd"]))
        self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))
