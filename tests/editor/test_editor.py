"""The layout editor page in headless Chromium: what a user does with it, checked by the
files it saves (read back by kblint, the program's own checker) and by what it shows.

  /usr/bin/python3 tests/editor/test_editor.py [-k PATTERN]

Needs build-editor/editor (scripts/build.sh editor) and build-native/kblint."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import REPO, EditorPage, time_to_first_picture  # noqa: E402

# The W3C WebDriver key for the right Shift, which Selenium's Keys does not name.
RIGHT_SHIFT = "\ue050"
KBLINT = os.path.join(REPO, "build-native", "kblint")
LAYOUTS = sorted(glob.glob(os.path.join(REPO, "layouts", "*.kb")))
# GDI's advances of a few labels, the table the Windows-side test checks under Wine.
ADVANCES = os.path.join(REPO, "tests", "label_advances.txt")


def advance_rows():
    """(font, height, label, advance) for each row of the table."""
    rows = []
    with open(ADVANCES, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                font, rest = line.rstrip("\n").split("\t")
                height, label, advance = rest.split()
                rows.append((font, int(height), label, int(advance)))
    return rows


def records(data):
    """The key records of a file in canonical form, as lists of tokens."""
    return [line.split(" ") for line in data.decode("latin-1").split("\r\n") if line.startswith("key ")]


def header(data):
    lines = data.decode("latin-1").split("\r\n")
    return dict(line.split(" ", 1) for line in lines[:5])


def kblint_check(folder, name):
    """kblint's verdict on a file, run where the file is so it names it as the page does."""
    result = subprocess.run([KBLINT, "check", name], cwd=folder, capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


def write_file(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def layout_text(width, height, keys, category="Test"):
    lines = ["width %d" % width, "height %d" % height, "nKeysDefined %d" % len(keys), "KBVersion 3",
             "category " + category] + ["key " + k for k in keys]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


class EditorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = EditorPage()
        cls.folder = tempfile.mkdtemp(prefix="keyvista-editor-files-")

    @classmethod
    def tearDownClass(cls):
        cls.page.close()

    def setUp(self):
        self.page.load()

    def click_canvas(self, x, y):
        ox, oy = self.page.canvas_offset(x, y)
        ActionChains(self.page.driver).move_to_element_with_offset(self.page.element("picture"), ox, oy).click().perform()

    def select_key_at(self, x, y, expected_code):
        self.click_canvas(x, y)
        self.assertEqual(self.page.element("key-code").get_attribute("value"), str(expected_code))

    def press_for_code(self, keymap, keys):
        Select(self.page.element("keymap")).select_by_visible_text(keymap)
        self.page.element("press-key").click()
        self.assertIn("Waiting", self.page.text("press-key"))
        ActionChains(self.page.driver).send_keys(keys).perform()
        return int(self.page.element("key-code").get_attribute("value"))

    def type_label(self, text):
        """Empties the label field and types the text, key by key."""
        field = self.page.element("key-label")
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.BACKSPACE)
        if text:
            field.send_keys(text)

    def set_text(self, element_id, text):
        field = self.page.element(element_id)
        field.clear()
        field.send_keys(text)
        field.send_keys(Keys.TAB)

    # ---- round trips ---------------------------------------------------------------------

    def test_every_shipped_layout_saves_byte_for_byte(self):
        # The files looked at here are the page's own list of shipped layouts, all of them.
        shipped = [o.text for o in Select(self.page.element("shipped")).options]
        self.assertEqual([os.path.basename(p) for p in LAYOUTS], shipped)
        for path in LAYOUTS:
            name = os.path.basename(path)
            with self.subTest(layout=name):
                self.page.open_file(path)
                self.assertEqual(self.page.notice(), "Opened %s." % name)
                saved_name, data = self.page.save()
                self.assertEqual(saved_name, name)
                with open(path, "rb") as f:
                    self.assertEqual(data, f.read())

    def test_shipped_layout_started_from_the_list_is_the_file(self):
        Select(self.page.element("shipped")).select_by_visible_text("de_iso.kb")
        self.page.element("start-shipped").click()
        self.page.wait_for(lambda: "de_iso.kb" in self.page.notice())
        _, data = self.page.save()
        with open(os.path.join(REPO, "layouts", "de_iso.kb"), "rb") as f:
            self.assertEqual(data, f.read())

    def test_file_dropped_on_the_picture_opens(self):
        path = os.path.join(REPO, "layouts", "numpad.kb")
        with open(path, "rb") as f:
            data = f.read()
        self.page.driver.execute_script(
            "var files = new DataTransfer();"
            "files.items.add(new File([new Uint8Array(arguments[0])], 'numpad.kb'));"
            "document.getElementById('picture').dispatchEvent("
            "  new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));", list(data))
        self.page.wait_for(lambda: self.page.notice() == "Opened numpad.kb.", what="the dropped file")
        self.assertEqual(self.page.save(), ("numpad.kb", data))

    def test_file_not_in_canonical_form_is_saved_in_it_with_the_same_keys(self):
        # Extra spaces and tabs, a header entry Keyvista ignores, a record it skips, and
        # records beyond the declared count, which it never reads.
        messy = (b"height   120\n\twidth 300\r\nauthor Somebody\nnKeysDefined 2 KBVersion 3 category Mine\n"
                 b"key 65  10.0 10 46 46 a A 1 0\nKEY 66 60 10 46 46 b B 1 0\n"
                 b"key 160 60 10 1e2 46 Shift %shift% 0 1\n"
                 b"key 67 200 10 46 46 c C 1 0\n")
        path = write_file(self.folder, "messy.kb", messy)
        self.page.open_file(path)
        self.assertIn("not written in the canonical form (from line 1 on)", self.page.notice())
        self.assertIn("with the same 2 keys", self.page.notice())
        _, data = self.page.save()
        self.assertEqual(data, layout_text(300, 120, ["65 10 10 46 46 a A 1 0", "160 60 10 100 46 Shift %shift% 0 1"],
                                           "Mine"))
        write_file(self.folder, "saved.kb", data)
        self.assertEqual(kblint_check(self.folder, "saved.kb")[0], 0)

    # ---- editing -------------------------------------------------------------------------

    def test_key_dragged_20_px_is_20_px_further_in_the_file(self):
        path = os.path.join(REPO, "layouts", "us_intl.kb")
        self.page.open_file(path)
        with open(path, "rb") as f:
            original = f.read()
        rows = records(original)
        q = next(i for i, r in enumerate(rows) if r[1] == "81")
        x, y, w, h = (float(v) for v in rows[q][2:6])
        ox, oy = self.page.canvas_offset(x + w / 2, y + h / 2)
        ActionChains(self.page.driver).move_to_element_with_offset(self.page.element("picture"), ox, oy) \
            .click_and_hold().move_by_offset(7, 0).move_by_offset(13, 0).release().perform()
        _, data = self.page.save()
        moved = records(data)
        self.assertEqual(float(moved[q][2]), x + 20)
        self.assertEqual(moved[q][3:], rows[q][3:])
        self.assertEqual(moved[:q] + moved[q + 1:], rows[:q] + rows[q + 1:])

    def test_arrow_keys_move_the_selected_key(self):
        self.page.open_file(os.path.join(REPO, "layouts", "numpad.kb"))
        with open(os.path.join(REPO, "layouts", "numpad.kb"), "rb") as f:
            rows = records(f.read())
        five = next(i for i, r in enumerate(rows) if r[1] == "101")
        x, y = float(rows[five][2]), float(rows[five][3])
        self.select_key_at(x + 20, y + 20, 101)
        ActionChains(self.page.driver).send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN) \
            .key_down(Keys.SHIFT).send_keys(Keys.ARROW_LEFT).key_up(Keys.SHIFT).perform()
        _, data = self.page.save()
        self.assertEqual((float(records(data)[five][2]), float(records(data)[five][3])), (x + 2 - 10, y + 1))

    def test_corner_handle_resizes_the_key(self):
        path = write_file(self.folder, "one.kb", layout_text(300, 200, ["65 10 10 46 46 a A 1 0"]))
        self.page.open_file(path)
        self.select_key_at(30, 30, 65)
        ox, oy = self.page.canvas_offset(56, 56)  # the bottom-right handle
        ActionChains(self.page.driver).move_to_element_with_offset(self.page.element("picture"), ox, oy) \
            .click_and_hold().move_by_offset(30, 14).release().perform()
        _, data = self.page.save()
        self.assertEqual(records(data)[0][2:6], ["10", "10", "76", "60"])

    def test_new_canvas_keys_added_duplicated_deleted_and_edited_pass_kblint(self):
        self.set_text("new-width", "400")
        self.set_text("new-height", "160")
        self.page.element("start-empty").click()
        self.page.element("add-key").click()
        self.assertEqual(self.press_for_code("US", "a"), 65)
        self.set_text("key-label", "Caps Lock")
        self.set_text("key-shifted", "Ünter ↑ Å")
        self.page.element("key-small").click()
        self.page.element("duplicate-key").click()
        Select(self.page.element("code-list")).select_by_value("1026")
        self.assertEqual(self.page.text("key-code-name"), "MouseLeft")
        self.page.element("add-key").click()
        self.page.element("add-key").click()
        self.page.element("delete-key").click()
        self.set_text("canvas-width", "420")
        self.set_text("category", "Split")
        self.set_text("file-name", "mine.kb")
        name, data = self.page.save()
        self.assertEqual(name, "mine.kb")
        self.assertEqual(header(data), {"width": "420", "height": "160", "nKeysDefined": "3", "KBVersion": "3",
                                        "category": "Split"})
        self.assertEqual(records(data)[0], ["key", "65", "11", "11", "46", "46", "Caps%20%Lock",
                                            '%"U%nter%20%%up%%20%%OA%', "0", "1"])
        self.assertEqual(records(data)[1][1:3], ["1026", "59"])
        self.assertEqual(records(data)[2][1], "0")
        write_file(self.folder, "mine.kb", data)
        status, lines = kblint_check(self.folder, "mine.kb")
        self.assertEqual(status, 0, lines)
        # Read back, the labels show the text that was typed.
        self.page.open_file(os.path.join(self.folder, "mine.kb"))
        self.select_key_at(30, 30, 65)
        self.assertEqual(self.page.element("key-shifted").get_attribute("value"), "Ünter ↑ Å")

    def test_labels_are_written_with_escapes_or_refused(self):
        path = write_file(self.folder, "labels.kb", layout_text(300, 200, ["65 10 10 46 46 a A 1 0"]))
        self.page.open_file(path)
        self.select_key_at(30, 30, 65)
        # (typed, token in the file); None: the page says the file cannot hold it.
        # (typed, the token the file gets, whether the last character is refused because no
        # token shows the text; the token then stays that of the text before it).
        cases = [("", "%0%", False), ("a b", "a%20%b", False), ("é¬", "%e'%\xac", False), ("%up%", "%u%0%p%", False),
                 ("50%", "50%", False), ("€", "%0%", True), ("%0%", "%0", True)]
        for typed, token, refused in cases:
            with self.subTest(label=typed):
                self.type_label(typed)
                self.assertEqual(self.page.text("key-label-token"), token)
                self.assertEqual("cannot be written" in self.page.notice(), refused, self.page.notice())
        self.type_label("%up%")
        _, data = self.page.save()
        path = write_file(self.folder, "labels-saved.kb", data)
        self.assertEqual(kblint_check(self.folder, "labels-saved.kb")[0], 0)
        self.page.open_file(path)
        self.select_key_at(30, 30, 65)
        self.assertEqual(self.page.element("key-label").get_attribute("value"), "%up%")

    # ---- codes ---------------------------------------------------------------------------

    def test_key_press_gives_the_windows_code_of_the_chosen_layout(self):
        path = write_file(self.folder, "codes.kb", layout_text(300, 200, ["65 10 10 46 46 a A 1 0"]))
        self.page.open_file(path)
        self.select_key_at(30, 30, 65)
        # Selenium types as on a US keyboard: the key's place (KeyboardEvent.code) is that of
        # the US character, and the chosen Windows layout decides the code. WebDriver's Enter
        # is the keypad's (code NumpadEnter), its Return the main one.
        cases = [("US", "z", 90), ("German", "z", 89), ("US", "y", 89), ("German", "y", 90),
                 ("US", ";", 186), ("German", ";", 192), ("US", "-", 189), ("German", "-", 219),
                 ("US", "/", 191), ("German", "/", 189), ("US", Keys.SHIFT, 160), ("German", RIGHT_SHIFT, 161),
                 ("US", Keys.RETURN, 13), ("US", Keys.ENTER, 1025), ("US", Keys.F5, 116), ("US", Keys.ARROW_UP, 38)]
        for keymap, keys, code in cases:
            with self.subTest(keymap=keymap, key=repr(keys)):
                self.assertEqual(self.press_for_code(keymap, keys), code)
        self.assertEqual(self.press_for_code("German", "z"), 89)
        _, data = self.page.save()
        self.assertEqual(records(data)[0][1], "89")

    def test_keymaps_give_the_codes_of_the_shipped_layouts(self):
        # The keys of the four character rows, left to right, by their place.
        ansi = [["Backquote"] + ["Digit" + d for d in "1234567890"] + ["Minus", "Equal"],
                ["Key" + c for c in "QWERTYUIOP"] + ["BracketLeft", "BracketRight", "Backslash"],
                ["Key" + c for c in "ASDFGHJKL"] + ["Semicolon", "Quote"],
                ["Key" + c for c in "ZXCVBNM"] + ["Comma", "Period", "Slash"]]
        iso = [ansi[0], ansi[1][:12], ansi[2] + ["Backslash"], ["IntlBackslash"] + ansi[3]]
        not_characters = {8, 9, 13, 20, 160, 161}
        for keymap, name, rows in [("us", "us_intl.kb", ansi), ("uk", "uk_iso.kb", iso), ("de", "de_iso.kb", iso),
                                   ("fr", "fr_iso.kb", iso), ("sefi", "nordic_iso.kb", iso),
                                   ("da", "danish_iso.kb", iso)]:
            with self.subTest(layout=name):
                with open(os.path.join(REPO, "layouts", name), "rb") as f:
                    keys = records(f.read())
                main = [k for k in keys if float(k[2]) < 720]  # the main block, left of the arrows
                tops = sorted({float(k[3]) for k in main})[1:5]  # below the function row
                for top, places in zip(tops, rows):
                    shipped = [int(k[1]) for k in sorted(main, key=lambda k: float(k[2]))
                               if float(k[3]) == top and int(k[1]) not in not_characters]
                    mapped = self.page.driver.execute_script(
                        "var map = arguments[0];"
                        "return arguments[1].map(function (p) { return KEYVISTA_KEYMAPS.codeFor(map, p); });",
                        keymap, places)
                    self.assertEqual(mapped, shipped, "row at y %s" % top)

    def test_a_pressed_key_is_labelled_as_the_chosen_keyboard_labels_it(self):
        self.set_text("new-width", "400")
        self.set_text("new-height", "160")
        self.page.element("start-empty").click()
        self.page.element("add-key").click()
        # (keyboard, key typed, code, label, shifted label): the shipped layout of that keyboard
        # labels the code's key so.
        cases = [("US", "2", 50, "2", "@"), ("German", "2", 50, "2", '"'), ("US", "z", 90, "z", "Z"),
                 ("German", "z", 89, "y", "Y"), ("US", Keys.F5, 116, "F5", "F5")]
        for keymap, keys, code, label, shifted in cases:
            with self.subTest(keymap=keymap, key=repr(keys)):
                self.assertEqual(self.press_for_code(keymap, keys), code)
                self.assertEqual(self.page.element("key-label").get_attribute("value"), label)
                self.assertEqual(self.page.element("key-shifted").get_attribute("value"), shifted)

    def test_a_key_never_goes_blank_under_shift_by_being_made_in_the_editor(self):
        self.set_text("new-width", "400")
        self.set_text("new-height", "160")
        self.page.element("start-empty").click()
        # A new key's shifted label starts as its label and follows it while the two agree.
        self.page.element("add-key").click()
        self.type_label("W")
        self.assertEqual(self.page.element("key-shifted").get_attribute("value"), "W")
        self.type_label("Sprint")
        self.assertEqual(self.page.element("key-shifted").get_attribute("value"), "Sprint")
        shifted = self.page.element("key-shifted")
        shifted.send_keys("!")  # now its own
        self.type_label("Run")
        self.assertEqual(self.page.element("key-shifted").get_attribute("value"), "Sprint!")
        # A key with a label and an empty shifted label (as a file may have it) that becomes a
        # counter keeps its caption under Shift.
        self.page.element("add-key").click()
        self.type_label("KPS #")
        shifted.send_keys(Keys.CONTROL, "a")
        shifted.send_keys(Keys.BACKSPACE)
        self.assertEqual(shifted.get_attribute("value"), "")
        self.assertTrue(any("goes blank while Shift is held" in f for f in self.page.findings()), self.page.findings())
        Select(self.page.element("code-list")).select_by_value("1050")
        self.assertEqual(self.page.element("key-shifted").get_attribute("value"), "KPS #")
        _, data = self.page.save()
        self.assertEqual([r[6:8] for r in records(data)], [["Run", "Sprint!"], ["KPS%20%#", "KPS%20%#"]])
        write_file(self.folder, "shift.kb", data)
        status, lines = kblint_check(self.folder, "shift.kb")
        self.assertEqual(status, 0, lines)
        self.assertFalse(any("Shift" in line for line in lines), lines)

    def test_code_list_marks_the_gamepad_keys_the_keyboard_hook_never_reports(self):
        options = {int(o.get_attribute("value")): o.text for o in self.page.driver.find_elements(
            "css selector", "#code-list optgroup[label=\"Windows virtual keys\"] option")}
        pads = {195: 1040, 200: 1044, 207: 1047, 208: 1046, 218: 1064}
        for code in range(195, 219):
            self.assertIn("the keyboard hook never reports it", options.get(code, ""), code)
        for code, pad in pads.items():
            self.assertTrue(options[code].endswith("use pad code %d)" % pad), options[code])
        for code in (65, 194, 219):
            self.assertNotIn("never reports", options.get(code, ""), code)
        # kblint says the same of a layout that has one.
        write_file(self.folder, "gamepad-vk.kb", layout_text(300, 200, ["195 10 10 46 46 A A 0 0"]))
        lines = kblint_check(self.folder, "gamepad-vk.kb")[1]
        self.assertTrue(any("use Keyvista's pad code 1040 (PadA)" in line for line in lines), lines)

    def test_code_list_names_the_codes_no_key_press_gives(self):
        options = {int(o.get_attribute("value")): o.text for o in self.page.driver.find_elements(
            "css selector", "#code-list optgroup[label=\"Keyvista's codes\"] option")}
        for code, name in [(1025, "NumpadEnter"), (1026, "MouseLeft"), (1028, "MouseSpeedIndicator"),
                           (1029, "WheelUp"), (1035, "MouseX2")]:
            self.assertEqual(options.get(code), "%d %s" % (code, name))
        # The list holds exactly the codes above the virtual keys that the checker knows:
        # a key with any other code draws kblint's warning that nothing lights it.
        probe = layout_text(300, 200, ["2000 10 10 46 46 a a 0 0"])
        write_file(self.folder, "probe.kb", probe)
        warning = kblint_check(self.folder, "probe.kb")[1][0]
        lowest, highest = (int(v) for v in warning.split("Keyvista's codes ")[1].split(":")[0].split(" to "))
        codes = list(range(lowest, highest + 1))
        write_file(self.folder, "codes.kb", layout_text(60 * len(codes) + 20, 200, [
            "%d %d 10 46 46 a a 0 0" % (code, 10 + 60 * i) for i, code in enumerate(codes)]))
        lines = kblint_check(self.folder, "codes.kb")[1]
        unknown = {code for i, code in enumerate(codes)
                   if any(line.startswith("codes.kb: line %d, token 2: warning: key code %d is neither" % (6 + i, code))
                          for line in lines)}
        self.assertEqual(sorted(options), [c for c in codes if c not in unknown])

    # ---- the checker ---------------------------------------------------------------------

    def test_broken_file_shows_kblints_message(self):
        good = layout_text(300, 200, ["65 10 10 46 46 a A 1 0", "66 60 10 46 46 b B 1 0"])
        cases = {
            "word-for-number.kb": good.replace(b"key 66 60", b"key 66 ten"),
            "short.kb": good.replace(b"nKeysDefined 2", b"nKeysDefined 3"),
            "bom.kb": b"\xef\xbb\xbf" + good,
            "sixth-entry.kb": good.replace(b"category Test\r\n", b"category Test\r\nwidth 300\r\n"),
            "big-code.kb": good.replace(b"key 66", b"key 65536"),
        }
        for name, data in cases.items():
            with self.subTest(file=name):
                path = write_file(self.folder, name, data)
                status, expected = kblint_check(self.folder, name)
                self.assertEqual(status, 1)
                self.page.open_file(path)
                self.assertIn("%s cannot be opened" % name, self.page.notice())
                shown = self.page.findings()
                self.assertEqual(len(shown), len(expected))
                for line, text in zip(expected, shown):
                    self.assertTrue(text == line or text.startswith(line + " ["), (text, line))

    def test_overlapping_keys_are_drawn_and_warned_of_before_the_save(self):
        path = write_file(self.folder, "apart.kb", layout_text(300, 200, ["65 10 10 46 46 a A 1 0",
                                                                        "66 100 10 46 46 b B 1 0"]))
        self.page.open_file(path)
        self.assertEqual(self.page.findings(), ["apart.kb: ok"])
        background = self.page.pixel(80, 30)
        ox, oy = self.page.canvas_offset(123, 33)
        ActionChains(self.page.driver).move_to_element_with_offset(self.page.element("picture"), ox, oy) \
            .click_and_hold().move_by_offset(-30, 0).move_by_offset(-30, 0).release().perform()
        # b now covers 40..86: it overlaps a (10..56), drawn over it.
        warnings = self.page.findings()
        self.assertEqual(len(warnings), 1)
        self.assertIn("key 66 ('B') overlaps key 65 ('A') of line 6, and is drawn over it", warnings[0])
        # The overlap is hatched red on the picture; the rest of the keys is not.
        reds = [self.page.pixel(x, y) for x in range(41, 56) for y in range(12, 55)]
        self.assertTrue(any(r > 150 and g < 80 and b < 80 for r, g, b in reds), reds[:5])
        self.assertFalse(any(r > 150 and g < 80 and b < 80 for r, g, b in
                             (self.page.pixel(x, 30) for x in range(60, 86))))
        self.assertNotEqual(background, self.page.pixel(80, 30))
        self.assertIsNone(self.page.save(accept_warnings=False))
        shown = [li.text for li in self.page.driver.find_elements("css selector", "#save-findings li")]
        self.assertEqual(shown, warnings)
        self.page.element("save-cancel").click()
        self.assertFalse(self.page.element("save-warnings").is_displayed())
        # Clicking the warning selects the key it is about.
        self.page.driver.find_element("css selector", "#findings li").click()
        self.assertEqual(self.page.element("key-code").get_attribute("value"), "66")
        _, data = self.page.save()
        saved = tempfile.mkdtemp(dir=self.folder)
        write_file(saved, "apart.kb", data)
        status, lines = kblint_check(saved, "apart.kb")
        self.assertEqual(status, 0)
        self.assertEqual(lines, [warnings[0], "apart.kb: ok, 1 warning"])

    def test_frame_room_and_label_fit_warnings_are_drawn(self):
        path = write_file(self.folder, "edge.kb", layout_text(300, 200, ["65 10 150 46 46 a A 1 0",
                                                                       "66 100 10 46 46 Backspace B 0 0"]))
        self.page.open_file(path)
        findings = self.page.findings()
        self.assertEqual(len(findings), 2, findings)
        self.assertIn("line 6, token 1: warning: key 65 ('A') reaches y 196, within 40 px of the canvas's bottom edge",
                      findings[0])
        self.assertIn("line 7, token 7: warning: the label \"Backspace\"", findings[1])
        self.assertIn("wider than its key (46 px): set the small-font flag or shorten it", findings[1])
        self.assertTrue(findings[1].endswith(" [label]"), findings[1])  # the field it points at
        r, g, b = self.page.pixel(9, 170)  # just left of the key: its orange frame
        self.assertTrue(r > 200 and 90 < g < 180 and b < 80, (r, g, b))
        r, g, b = self.page.pixel(99, 11)  # the top-left corner of the violet frame
        self.assertTrue(r > 120 and g < 60 and b > 160, (r, g, b))
        self.assertEqual(self.page.pixel(99, 150), self.page.pixel(250, 100))  # nothing beside them

    def test_label_advances_are_gdis_and_no_shipped_layout_is_warned_of(self):
        # As kblint's test: a key a pixel narrower than the label's advance gets the warning
        # that names the advance, one four pixels wider none.
        rows = advance_rows()
        self.assertGreaterEqual(len(rows), 3)
        try:
            for i, (font, height, label, advance) in enumerate(rows):
                with self.subTest(font=font, height=height, label=label):
                    settings = write_file(self.folder, "Keyvista.config",
                                          ("fontNameSmall %s\r\nfontSizeSmall %d\r\n" % (font, height)).encode())
                    self.page.element("open-settings").send_keys(settings)
                    self.page.wait_for(lambda: "Keyvista.config" in self.page.notice())
                    path = write_file(self.folder, "advance%d.kb" % i, layout_text(300, 200, [
                        "65 10 10 %d 46 %s %s 0 1" % (advance - 1, label, label),
                        "66 100 10 %d 46 %s %s 0 1" % (advance + 4, label, label)]))
                    self.page.open_file(path)
                    findings = self.page.findings()
                    self.assertEqual(len(findings), 1, findings)
                    self.assertIn('line 6, token 7: warning: the label "%s" is %d px wide in the small font (%s %d), '
                                  'wider than its key (%d px)' % (label, advance, font, height, advance - 1), findings[0])
        finally:
            self.page.element("default-settings").click()
        self.assertGreaterEqual(len(LAYOUTS), 12)
        for path in LAYOUTS:
            with self.subTest(layout=os.path.basename(path)):
                self.page.open_file(path)
                self.assertEqual(self.page.findings(), ["%s: ok" % os.path.basename(path)])

    def test_every_label_of_every_shipped_layout_is_as_wide_as_kblint_measures_it(self):
        # Within a pixel, in the default fonts: the page and kblint lay lines out alike.
        run = subprocess.run([KBLINT, "measure"] + LAYOUTS, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        labels = sorted({tuple(line.split("\t")) for line in run.stdout.splitlines()})
        self.assertGreater(len(labels), 100)
        self.page.element("default-settings").click()
        widths = self.page.driver.execute_script(
            "return arguments[0].map(function (l) { return KEYVISTA_MEASURE_LABEL(l[2], l[0] === 'small')[0]; });",
            [list(label) for label in labels])
        apart = [(text, font, int(advance), width) for (font, advance, text), width in zip(labels, widths)
                 if abs(int(advance) - width) > 1]
        print("\n%d labels, %d of them 1 px apart" % (len(labels), sum(int(a) != w for (_, a, _), w in zip(labels, widths))))
        self.assertEqual(apart, [])

    # ---- the picture ---------------------------------------------------------------------

    def test_keys_are_selected_where_they_cover(self):
        # The speed indicator covers the square of its width, below its own height of 10.
        path = write_file(self.folder, "ring.kb", layout_text(300, 200, ["1028 10 10 60 10 %0% %0% 0 0",
                                                                       "65 100 10 46 46 a A 1 0"]))
        self.page.open_file(path)
        self.select_key_at(40, 60, 1028)
        self.assertEqual(self.page.text("key-number"), "1 of 2 (line 6)")
        self.select_key_at(120, 30, 65)
        self.assertEqual(self.page.text("key-number"), "2 of 2 (line 7)")
        self.click_canvas(120, 62)  # just below the A key: nothing
        self.assertEqual(self.page.text("key-number"), "")


    def test_picture_is_the_programs_frame(self):
        path = write_file(self.folder, "look.kb", layout_text(300, 200, ["65 10 10 46 46 a A 1 0",
                                                                       "66 100 10 46 46 b B 0 0"]))
        self.page.open_file(path)
        # The default colours: background 0,0,102... as the settings defaults give them.
        loose, held = self.page.pixel(104, 14), None
        self.select_key_at(105, 15, 66)
        held = self.page.pixel(104, 14)
        self.assertNotEqual(loose, held)
        self.page.element("show-held").click()
        self.assertEqual(self.page.pixel(104, 14), loose)
        # A settings file's colours: the background as given.
        settings = write_file(self.folder, "Keyvista.config", b"backR 255\r\nbackG 0\r\nbackB 0\r\n")
        self.page.element("open-settings").send_keys(settings)
        self.page.wait_for(lambda: "Keyvista.config" in self.page.notice())
        self.assertEqual(self.page.pixel(200, 150), (255, 0, 0))
        self.page.element("default-settings").click()
        self.assertNotEqual(self.page.pixel(200, 150), (255, 0, 0))

    def test_shift_and_caps_lock_choose_the_labels_as_the_program_does(self):
        # The first key follows Caps Lock, the second does not. Each label is a wide block,
        # so which one is drawn shows in how many dark pixels the key holds.
        path = write_file(self.folder, "labels2.kb", layout_text(300, 200, [
            "65 10 10 80 46 i WWWW 1 0", "66 100 10 80 46 i WWWW 0 0"]))
        self.page.open_file(path)

        def ink(left):
            face = self.page.pixel(left + 2, 12)
            return sum(self.page.pixel(x, y) != face for x in range(left + 4, left + 76, 2) for y in range(20, 48, 2))

        plain = (ink(10), ink(100))
        self.page.element("caps").click()
        caps = (ink(10), ink(100))
        self.page.element("shift").click()
        both = (ink(10), ink(100))
        self.assertGreater(caps[0], plain[0] * 2)  # Caps Lock: WWWW on the first key only
        self.assertEqual(caps[1], plain[1])
        self.assertEqual(both[0], plain[0])        # Shift turns it back on the first
        self.assertGreater(both[1], plain[1] * 2)  # and shows WWWW on the second

    def test_time_to_first_picture(self):
        median, times = time_to_first_picture(3)
        print("\nfirst picture after %.0f ms (median of %s)" % (median, ", ".join("%.0f" % t for t in times)))
        self.assertLess(median, 3000)


if __name__ == "__main__":
    unittest.main(verbosity=2)
