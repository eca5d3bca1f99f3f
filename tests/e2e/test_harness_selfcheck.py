"""Checks the harness itself against kvsink, a window whose behaviour we know exactly."""

import os

import harness
from harness import wait_until, win_path

SINK_COLOUR = (0x33, 0x66, 0xCC)


class SinkTest(harness.WineTestCase):
    def start_sink(self, *extra):
        self.inst = self.install(exe="kvsink.exe")
        self.log = self.inst.file("input.log")
        return self.inst.start("kvsink.exe", [win_path(self.log)] + list(extra))

    def log_lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return f.read().splitlines()

    def wait_log(self, line, timeout=5.0):
        wait_until(lambda: line in self.log_lines(), timeout, message="%r not in log %r" % (line, self.log_lines()))


class WindowInputAndClose(SinkTest):
    def test_window_screen_input_and_close(self):
        program = self.start_sink("--rect", "200,150,400,300", "--color", "3366CC", "--exit", "7")
        win = self.wine.wait_window("KvSinkClass", "kvsink")
        self.assertEqual(win["rect"], [200, 150, 600, 450])
        self.wait_log("ready %d" % win["hwnd"])
        (ox, oy), (cw, ch) = win["client_origin"], win["client_size"]
        self.assertTrue(200 <= ox < 600 and 150 <= oy < 450 and 0 < cw <= 400 and 0 < ch <= 300, win)

        # The first paint may come a little after the window is found.
        cx, cy = harness.client_centre(win)
        shot = wait_until(lambda: (lambda s: s.pixel(cx, cy) == SINK_COLOUR and s)(self.wine.screenshot()),
                          message="client centre never showed the sink colour")
        shot.save_png(os.path.join(self.wine.artifacts, "sink.png"))
        client = (ox, oy, ox + cw, oy + ch)
        self.assertEqual(shot.count(SINK_COLOUR, client), cw * ch)
        self.assertEqual(shot.bbox(SINK_COLOUR), client)
        self.assertEqual(shot.pixel(1000, 800), (0, 0, 0))  # bare root window

        self.wine.click(cx, cy)
        self.assertEqual(self.wine.pointer(), (cx, cy))
        self.assertEqual(self.wine.cursor(), (cx, cy))
        self.wait_log("lbuttondown %d %d" % (cx - ox, cy - oy))
        self.wait_log("lbuttonup %d %d" % (cx - ox, cy - oy))

        self.wine.key("a")
        self.wait_log("keyup 65")
        self.wine.key("KP_Enter")
        self.wait_log("keyup 13 ext")
        self.assertTrue(self.wine.send_keys(0x42, "13:e"))
        keys = lambda: [l for l in self.log_lines() if l.startswith(("key", "char"))]
        wait_until(lambda: len(keys()) >= 12, message="key lines: %r" % keys())
        self.assertEqual(keys(), ["keydown 65", "char 97", "keyup 65",
                                 "keydown 13 ext", "char 13", "keyup 13 ext",
                                 "keydown 66", "char 98", "keyup 66",
                                 "keydown 13 ext", "char 13", "keyup 13 ext"])

        self.assertTrue(self.wine.close(win["hwnd"]))
        self.assertEqual(program.wait(10), 7)
        self.assertEqual(self.log_lines()[-1], "close")
        self.assertIsNone(self.wine.window(win["hwnd"]))
        self.assertEqual(self.inst.processes(), [])


class MessageBoxes(SinkTest):
    def check_box(self, flags, icon):
        program = self.start_sink("--msgbox", flags)
        box = self.wine.msgbox(10)
        self.assertIsNotNone(box, "no message box")
        self.assertEqual(box["class"], "#32770")
        self.assertEqual(box["title"], "kvsink box")
        self.assertEqual(box["text"], "kvsink message")
        self.assertEqual([(b["id"], b["text"]) for b in box["buttons"]], [(1, "OK")])
        self.assertEqual(self.wine.msgbox_icon(box), icon)
        self.shot("box-" + flags)
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        self.assertEqual(program.wait(10), 1)  # IDOK, passed out as the exit code
        self.assertEqual(self.log_lines(), ["msgbox 1"])
        self.assertIsNone(self.wine.msgbox(0.3))

    def test_warning_box(self):
        self.check_box("0x30", "warning")

    def test_error_box(self):
        self.check_box("0x10", "error")

    def test_box_without_icon(self):
        self.check_box("0", None)

    def test_return_key_dismisses_box(self):
        program = self.start_sink("--msgbox", "0x30")
        box = self.wine.msgbox(10)
        self.assertIsNotNone(box)
        self.wine.key("Return")
        self.assertEqual(program.wait(10), 1)


class DialogDump(SinkTest):
    def test_read_and_drive_dialog(self):
        self.start_sink("--dialog")
        self.wine.wait_window("#32770", "kvsink dialog")
        dlg = self.wine.dialog("kvsink")  # caption prefix
        self.assertIsNotNone(dlg)
        self.assertEqual(dlg["title"], "kvsink dialog")
        self.assertEqual([c["id"] for c in dlg["controls"]], [100, 101, 102, 103, 8])
        ids = dlg["by_id"]
        self.assertEqual((ids[100]["class"], ids[100]["text"]), ("Static", "Name:"))
        self.assertEqual((ids[101]["class"], ids[101]["text"]), ("Edit", "hello"))
        self.assertEqual(ids[102]["items"], ["first", "second", "third"])
        self.assertEqual(ids[102]["cursel"], 1)
        self.assertEqual(ids[102]["text"], "second")
        self.assertEqual(ids[103]["check"], 1)
        self.assertEqual(ids[103]["style"] & 0xF, 3)  # BS_AUTOCHECKBOX
        self.assertEqual(ids[8]["text"], "Close")

        self.assertTrue(self.wine.set_text(dlg["hwnd"], 101, "w\u00f6rld 42"))
        self.assertTrue(self.wine.combo_select(dlg["hwnd"], 102, 2))
        self.wait_log("command 102 1")  # CBN_SELCHANGE
        self.assertIn("command 101 768", self.log_lines())  # EN_CHANGE
        self.wine.click(*harness.control_centre(ids[103]))
        self.wait_log("command 103 0")
        again = self.wine.dialog(dlg["hwnd"])["by_id"]
        self.assertEqual(again[101]["text"], "w\u00f6rld 42")
        self.assertEqual(again[102]["cursel"], 2)
        self.assertEqual(again[102]["text"], "third")
        self.assertEqual(again[103]["check"], 0)

        self.shot("dialog")
        self.wine.click(*harness.control_centre(ids[8]))
        self.assertTrue(self.wine.wait_gone(dlg["hwnd"], 5))
        self.assertIn("command 8 0", self.log_lines())


class InstallFolder(harness.WineTestCase):
    def test_files_are_bytes_exact(self):
        every_byte = bytes(range(256)) + b"\r\n\n\r"
        inst = self.install(exe=None, files={"a.kb": every_byte}, settings="x 10 y \xe9\r\n")
        self.assertEqual(inst.read("a.kb"), every_byte)
        self.assertEqual(inst.read("Keyvista.config"), b"x 10 y \xe9\r\n")
        self.assertEqual(inst.files(), ["Keyvista.config", "a.kb"])
        self.assertEqual(inst.win_path, harness.win_path(inst.path) + "\\")
        self.assertTrue(inst.win_path.startswith("Z:\\"))
