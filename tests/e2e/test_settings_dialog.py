"""The settings dialog on the real exe: opened from the window's menu, driven with xdotool
clicks and keys, its controls read from another process and its effects seen on screen
and in the settings file."""

import contextlib

import harness
from harness import control_centre, wait_until
from keyvista import (CLASS, DEFAULT_SETTINGS, IDM_SETTINGS, SETTINGS, TITLE, KeyvistaTestCase, layout,
                      settings_dict, size, with_settings)

CAPTION = "Keyvista settings"
RESTART_CAPTION = "Keyvista settings (restart required)"

# One key at the top left: with the dialog over that corner, the rest of the client
# area shows nothing but the background.
WIDE = layout(900, 300, [(65, 10, 10, 40, 40, "a", "A", 1, 0)], category="Full")

# Dialog template 9, control by control in template order: id, kind, text, x, y, width, height
# (dialog units). Colour labels, edits and check states are filled from the settings.
TEMPLATE = [
    (1004, "list", "", 106, 7, 154, 197),
    (1002, "list", "", 106, 20, 154, 197),
    (1010, "button", "Change", 7, 34, 50, 14),
    (1013, "button", "Change", 7, 49, 50, 14),
    (1014, "button", "Change", 7, 64, 50, 14),
    (1015, "button", "Change", 7, 79, 50, 14),
    (1017, "button", "Change", 7, 93, 50, 14),
    (1037, "button", "Change", 7, 107, 50, 14),
    (1038, "button", "Change", 7, 121, 50, 14),
    (1042, "button", "Change", 7, 136, 50, 14),
    (1032, "check", "Hook mouse", 187, 36, 73, 10),
    (1025, "edit", "", 52, 188, 34, 14),
    (1027, "edit", "", 99, 188, 34, 14),
    (1030, "edit", "", 146, 188, 62, 14),
    (1026, "edit", "", 52, 205, 34, 14),
    (1028, "edit", "", 99, 205, 34, 14),
    (1031, "edit", "", 146, 205, 62, 14),
    (8, "default", "Close", 210, 205, 50, 14),
    (1001, "static", "Select a keyboard category:", 7, 7, 92, 8),
    (1003, "static", "Select a keyboard layout:", 7, 21, 83, 8),
    (1009, "static", "BGColor", 65, 37, 117, 8),
    (1011, "static", "LooseColor", 65, 52, 117, 8),
    (1012, "static", "PressedColor", 65, 67, 117, 8),
    (1016, "static", "FontColor", 65, 82, 117, 8),
    (1018, "static", "PressedFontColor", 65, 96, 117, 8),
    (1039, "static", "MouseSpeedColor1", 65, 110, 117, 8),
    (1040, "static", "MouseSpeedColor2", 65, 124, 117, 8),
    (1043, "static", "OutlineColor", 65, 139, 118, 8),
    (1022, "static", "Font size:", 53, 177, 32, 8),
    (1021, "static", "Font width:", 100, 177, 38, 8),
    (1029, "static", "Font name:", 147, 177, 38, 8),
    (1023, "static", "Large font:", 7, 188, 37, 8),
    (1024, "static", "Small font:", 7, 207, 37, 8),
    (1033, "check", "Trap keyboard", 187, 47, 73, 10),
    (1034, "check", "Trap mouse", 187, 57, 73, 10),
    (1041, "check", "Draw outline", 183, 139, 80, 10),
    (-1, "static", "Traps are toggled by pressing ScrlLck.", 187, 68, 73, 16),
    (1044, "button", "Change", 7, 151, 50, 14),
    (1045, "static", "OutlinePressedColor", 65, 154, 118, 8),
    (1046, "check", "Draw pressed outline", 183, 154, 80, 10),
]
DIALOG_DU = (267, 237)
# After the template's controls, one swatch per colour label, in the dialog's colour order:
# a bordered static (id: the label's plus 500) between the colour's Change button and its
# numbers, 2 pixels clear of both and of the button's top and bottom, filled with the colour.
COLOUR_ORDER = [1009, 1011, 1012, 1016, 1018, 1039, 1040, 1043, 1045]
SWATCH_ID_OFFSET = 500
SWATCH_GAP = 2
DIALOG_STYLE = 0x90C800C8

# kind -> (window class, style bits under the mask, that mask, whether a tab stop)
KINDS = {
    "list": ("ComboBox", 0x0003, 0x0103, True),  # CBS_DROPDOWNLIST, no CBS_SORT
    "button": ("Button", 0x0, 0xF, True),  # BS_PUSHBUTTON
    "default": ("Button", 0x1, 0xF, True),  # BS_DEFPUSHBUTTON
    "check": ("Button", 0x3, 0xF, True),  # BS_AUTOCHECKBOX
    "static": ("Static", 0x0, 0x1F, False),  # SS_LEFT
    "edit": ("Edit", 0x80, 0x80, True),  # ES_AUTOHSCROLL
}
WS_VISIBLE, WS_CHILD, WS_TABSTOP, WS_BORDER, WS_EX_CLIENTEDGE = 0x10000000, 0x40000000, 0x10000, 0x800000, 0x200

# Colour labels: label id -> (base name, prefix); Change button -> label id.
COLOUR_LABELS = {
    1009: ("back", "Background color: "), 1011: ("loose", "Loose key color: "),
    1012: ("pressed", "Pressed key color: "), 1016: ("font", "Font color: "),
    1018: ("pressedFont", "Pressed font color: "), 1039: ("mouseSpeed1", "Mouse speed color 1: "),
    1040: ("mouseSpeed2", "Mouse speed color 2: "), 1043: ("outline", "Outline color: "),
    1045: ("outlinePressed", "Pressed outline color: "),
}
BUTTONS = {1010: 1009, 1013: 1011, 1014: 1012, 1015: 1016, 1017: 1018, 1037: 1039, 1038: 1040, 1042: 1043, 1044: 1045}
EDITS = {1025: "fontSize", 1027: "fontWidth", 1030: "fontName", 1026: "fontSizeSmall", 1028: "fontWidthSmall",
         1031: "fontNameSmall"}
CHECKS = {1032: "hookMouse", 1033: "trapKB", 1034: "trapMouse", 1041: "outline", 1046: "outlinePressed"}

# Controls of the system colour chooser (the ids of Windows' own chooser template).
BASIC_SWATCHES, CUSTOM_SWATCHES, CHOOSER_RGB, ADD_CUSTOM = 720, 721, (706, 707, 708), 712
DARK_GREY = (100, 100, 100)


def colour_label(pairs, base, prefix):
    return "%s(%s,%s,%s)" % (prefix, pairs[base + "R"], pairs[base + "G"], pairs[base + "B"])


def swatch_centres(rect, columns, rows):
    left, top, right, bottom = rect
    w, h = (right - left) / columns, (bottom - top) / rows
    return [(int(left + w * (c + 0.5)), int(top + h * (r + 0.5))) for r in range(rows) for c in range(columns)]


class SettingsDialogCase(KeyvistaTestCase):
    def setUp(self):
        super().setUp()
        self.programs, self.installs = [], []

    def install(self, **kwargs):
        inst = super().install(**kwargs)
        self.installs.append(inst)
        return inst

    def start(self, inst):
        program = super().start(inst)
        self.programs.append(program)
        return program

    @contextlib.contextmanager
    def case(self, name):
        """A sub-test that leaves no program behind, restarted ones included, so that a
        failed case does not hide the next one behind its windows."""
        with self.subTest(name):
            try:
                yield
            finally:
                for program in self.programs:
                    program.kill()
                for inst in self.installs:
                    for process in inst.processes():
                        self.wine.terminate(process["pid"])
                self.programs, self.installs = [], []

    def open_settings(self, window):
        """Right click on the window, then Settings."""
        self.choose_menu_item(window, IDM_SETTINGS)
        return wait_until(lambda: self.wine.dialog(CAPTION), 10, message="the settings dialog did not open")

    def dialog_when(self, dialog, check, what, timeout=5):
        """The dialog, read again until check(dialog) holds; else a failure that says what it shows."""
        last = [None]

        def read():
            last[0] = self.wine.dialog(dialog["hwnd"])
            return last[0] if last[0] and check(last[0]) else None
        found = harness.poll(read, timeout)
        if not found:
            if last[0] is None:
                self.fail("%s; the dialog is gone" % what)
            shown = {c["id"]: c.get("check", c["text"]) for c in last[0]["controls"] if c["class"] != "Static"}
            self.fail("%s; caption %r, controls %r" % (what, last[0]["title"], shown))
        return found

    def expect_caption(self, dialog, caption):
        return self.dialog_when(dialog, lambda d: d["title"] == caption, "caption is not %r" % caption)

    def replace_text(self, dialog, ident, text):
        """Click into the box, select all its text and type text over it."""
        self.wine.click(*control_centre(dialog["by_id"][ident]))
        self.wine.key("End", "shift+Home")
        if text:
            self.wine.type_text(text)
        else:
            self.wine.key("BackSpace")
        return self.dialog_when(dialog, lambda d: d["by_id"][ident]["text"] == text,
                                "box %d does not read %r" % (ident, text))

    def to_front(self, dialog, main):
        """Brings the dialog back over the main window with a click on its bottom margin.
        Wine puts the main window (the chooser's owner) above the dialog it owns when a
        chooser closes; Windows keeps an owned window above its owner."""
        if (self.wine.window(dialog["hwnd"]) or {}).get("foreground"):
            return
        point = (dialog["client_origin"][0] + 6, dialog["rect"][3] - 8)
        left, top, right, bottom = self.wine.window(main["hwnd"])["rect"]
        self.assertFalse(left <= point[0] < right and top <= point[1] < bottom, "no free part of the dialog to click")
        self.wine.click(*point)
        wait_until(lambda: (self.wine.window(dialog["hwnd"]) or {}).get("foreground"), 5,
                   message="the dialog did not come to the front")

    def open_chooser(self, dialog, button):
        def chooser():
            return next((w["hwnd"] for w in self.wine.windows("#32770")
                         if w["visible"] and w["hwnd"] != dialog["hwnd"]), None)
        # Under Wine without a window manager a click on a dialog that has just been given
        # back the focus is now and then taken as its activation only; a user clicks again.
        hwnd = None
        for _ in range(2):
            self.wine.click(*control_centre(dialog["by_id"][button]))
            hwnd = harness.poll(chooser, 5)
            if hwnd:
                break
        self.assertIsNotNone(hwnd, "no colour chooser after Change %d" % button)
        return wait_until(lambda: self.wine.dialog(hwnd), 5)

    def chooser_rgb(self, chooser):
        return tuple(int(self.wine.dialog(chooser["hwnd"])["by_id"][i]["text"]) for i in CHOOSER_RGB)

    def custom_colours(self, chooser):
        image = self.wine.screenshot()
        return [image.pixel(x, y) for x, y in swatch_centres(chooser["by_id"][CUSTOM_SWATCHES]["rect"], 8, 2)]

    def end_chooser(self, chooser, key):
        self.wine.key(key)
        self.assertTrue(self.wine.wait_gone(chooser["hwnd"], 5), "the chooser stayed open after %s" % key)


class DialogContents(SettingsDialogCase):
    CASES = [
        ("defaults", None),
        ("changed", with_settings(hookMouse=0, trapKB=1, trapMouse=1, outline=1, outlinePressed=0, backR=10,
                                  backG=20, backB=30, pressedFontR="007", fontSize=30, fontWidthSmall=5,
                                  fontName="Courier", fontNameSmall="Times")),
    ]

    def test_controls_follow_the_template_and_the_settings(self):
        for name, settings in self.CASES:
            with self.case(name):
                pairs = settings_dict(settings if settings is not None else DEFAULT_SETTINGS)
                inst = self.install(layouts={"us_intl.kb": WIDE}, settings=settings)
                program, window = self.start_window(inst)
                dialog = self.open_settings(window)
                self.shot("dialog-" + name)
                self.assertEqual(dialog["title"], CAPTION)
                self.assertEqual(dialog["owner"], window["hwnd"])
                self.assertEqual(dialog["style"] & DIALOG_STYLE, DIALOG_STYLE)
                self.assertEqual([c["id"] for c in dialog["controls"]],
                                 [t[0] for t in TEMPLATE] + [i + SWATCH_ID_OFFSET for i in COLOUR_ORDER])
                self.check_controls(dialog, pairs)
                self.check_geometry(dialog)
                self.check_swatches(dialog, pairs)
                self.assertEqual((dialog["by_id"][1004]["items"], dialog["by_id"][1004]["cursel"]), (["Full"], 0))
                self.assertEqual((dialog["by_id"][1002]["items"], dialog["by_id"][1002]["cursel"]), (["us_intl.kb"], 0))
                self.wine.click(*control_centre(dialog["by_id"][8]))
                self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
                self.close_and_wait(program, window)
                self.assertEqual(inst.read(SETTINGS), settings if settings is not None else DEFAULT_SETTINGS)

    def check_controls(self, dialog, pairs):
        for (ident, kind, text, *_), control in zip(TEMPLATE, dialog["controls"]):
            cls, bits, mask, tabstop = KINDS[kind]
            if ident in COLOUR_LABELS:
                text = colour_label(pairs, *COLOUR_LABELS[ident])
            elif ident in EDITS:
                text = pairs[EDITS[ident]]
            elif kind == "list":
                text = control["text"]  # the lists are checked on their own
            self.assertEqual((control["class"], control["text"]), (cls, text), "control %d" % ident)
            style = control["style"]
            self.assertEqual(style & mask, bits, "style of control %d: %#x" % (ident, style))
            self.assertEqual(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE, "control %d" % ident)
            self.assertEqual(bool(style & WS_TABSTOP), tabstop, "tab stop of control %d" % ident)
            if kind == "edit":  # the dialog manager may turn the border into a sunken edge
                self.assertTrue(style & WS_BORDER or control["exstyle"] & WS_EX_CLIENTEDGE, "edit %d" % ident)
            if ident in CHECKS:
                self.assertEqual(control["check"], 1 if pairs[CHECKS[ident]] == "1" else 0, "check box %d" % ident)

    def check_swatches(self, dialog, pairs):
        """Each colour's swatch between its button and its numbers, filled with the stored colour."""
        image = self.wine.screenshot()
        for ident in COLOUR_ORDER:
            base = COLOUR_LABELS[ident][0]
            colour = tuple(int(pairs[base + c]) & 0xFF for c in "RGB")
            label, swatch = dialog["by_id"][ident], dialog["by_id"][ident + SWATCH_ID_OFFSET]
            self.assertEqual((swatch["class"], swatch["text"]), ("Static", ""), "swatch of %d" % ident)
            self.assertTrue(swatch["style"] & WS_BORDER, "swatch of %d has no border" % ident)
            button = dialog["by_id"][next(b for b, l in BUTTONS.items() if l == ident)]["rect"]
            self.assertEqual(swatch["rect"], [button[2] + SWATCH_GAP, button[1] + SWATCH_GAP,
                                              label["rect"][0] - SWATCH_GAP, button[3] - SWATCH_GAP],
                             "swatch of %d" % ident)
            left, top, right, bottom = swatch["rect"]
            inner = (left + 2, top + 2, right - 2, bottom - 2)
            self.assertEqual(set(image.colours(inner)), {colour}, "swatch of %d is not %r" % (ident, colour))

    def check_geometry(self, dialog):
        """Every control where the template puts it, in dialog units of the dialog's font."""
        (cw, ch), (ox, oy) = dialog["client_size"], dialog["client_origin"]
        unit_x, unit_y = cw * 4 / DIALOG_DU[0], ch * 8 / DIALOG_DU[1]
        # An 8-point dialog font gives base units of about 6-7 by 13 pixels at 96 dpi.
        self.assertTrue(5 <= unit_x <= 9 and 11 <= unit_y <= 17, "base units %.2f x %.2f" % (unit_x, unit_y))
        for (ident, kind, _, x, y, w, h), control in zip(TEMPLATE, dialog["controls"]):
            left, top, right, bottom = control["rect"]
            expected = [ox + x * unit_x / 4, oy + y * unit_y / 8, (x + w) * unit_x / 4 + ox, (y + h) * unit_y / 8 + oy]
            actual = [left, top, right, bottom]
            if kind == "list":  # a closed drop-down list is one line high; 197 is its open height
                expected, actual = expected[:3], actual[:3]
            for a, e in zip(actual, expected):
                self.assertLessEqual(abs(a - e), 1.5, "control %d at %r, template says %r" % (ident, actual, expected))


class RestartRule(SettingsDialogCase):
    def test_font_boxes_store_what_is_typed_and_set_the_caption(self):
        # (box, typed text, restart required afterwards)
        steps = [
            (1025, "25", True),
            (1025, "024", False),  # stored as 24, whose text is the start-up text
            (1025, "", True),  # an empty box stores 0
            (1025, "24", False),
            (1027, "+7", True),
            (1027, "7x", False),  # not a whole number: 0, the start-up width
            (1031, "arial", True),  # names compare with letter case
            (1031, "Arial", False),
        ]
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        dialog = self.open_settings(window)
        for ident, text, restart in steps:
            with self.subTest(box=ident, text=text):
                self.replace_text(dialog, ident, text)
                self.expect_caption(dialog, RESTART_CAPTION if restart else CAPTION)
        self.shot("edited")
        self.wine.click(*control_centre(dialog["by_id"][8]))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
        self.assertTrue(program.running)
        self.close_and_wait(program, window)
        self.assertEqual(inst.processes(), [])
        self.assertEqual(inst.read(SETTINGS), DEFAULT_SETTINGS)  # every box ended on its start-up text

    def test_switches_store_at_once_and_only_hook_and_trap_mouse_need_a_restart(self):
        # (check box, state after the click, restart required afterwards)
        steps = [
            (1033, 1, False),  # trap keyboard is read by the hook as it runs
            (1032, 0, True),  # hook mouse was on at start-up
            (1032, 1, False),
            (1041, 1, False),
            (1034, 1, True),
        ]
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        dialog = self.open_settings(window)
        for ident, state, restart in steps:
            with self.subTest(box=ident, state=state):
                self.wine.click(*control_centre(dialog["by_id"][ident]))
                self.dialog_when(dialog, lambda d: d["by_id"][ident]["check"] == state,
                                 "check box %d did not become %d" % (ident, state))
                self.expect_caption(dialog, RESTART_CAPTION if restart else CAPTION)
        # Trap mouse back off: closing must not restart.
        self.wine.click(*control_centre(dialog["by_id"][1034]))
        self.expect_caption(dialog, CAPTION)
        self.wine.click(*control_centre(dialog["by_id"][8]))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
        self.assertTrue(program.running)
        self.close_and_wait(program, window)
        self.assertEqual(inst.processes(), [])
        self.assertEqual(inst.read(SETTINGS), with_settings(trapKB=1, outline=1))


SMALL = layout(300, 150, [(65, 10, 10, 40, 40, "a", "A", 1, 0)], category="Small")


class Placement(SettingsDialogCase):
    def test_the_dialog_opens_beside_the_window_where_the_screen_has_room(self):
        # (layout, window position, the side the dialog takes, or None for none: the screen is
        # 1280 x 1024, the dialog about 410 x 380, the window of WIDE about 915 x 340)
        cases = [(SMALL, (100, 100), "right"), (SMALL, (850, 100), "left"), (WIDE, (0, 0), "below"),
                 (WIDE, (300, 500), "above"), (WIDE, (300, 350), None)]
        for data, (x, y), side in cases:
            with self.case("%s at %d,%d" % (side, x, y)):
                inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=x, y=y))
                program, window = self.start_window(inst)
                main = self.wine.window(window["hwnd"])["rect"]
                dialog = self.open_settings(window)
                left, top, right, bottom = dialog["rect"]
                overlaps = left < main[2] and main[0] < right and top < main[3] and main[1] < bottom
                if side is None:
                    self.assertTrue(overlaps, "no room, yet the dialog moved off the window: %r" % (dialog["rect"],))
                else:
                    self.assertFalse(overlaps, "the dialog %r covers the window %r" % (dialog["rect"], main))
                    self.assertTrue(0 <= left and right <= harness.SCREEN_W and 0 <= top and bottom <= harness.SCREEN_H)
                    where = {"right": left == main[2] + 8 and top == main[1],
                             "left": right == main[0] - 8 and top == main[1],
                             "below": top == main[3] + 8 and left == main[0],
                             "above": bottom == main[1] - 8 and left == main[0]}
                    self.assertTrue(where[side], "not %s of %r: %r" % (side, main, dialog["rect"]))
                self.shot("beside-%s" % side)
                self.wine.click(*control_centre(dialog["by_id"][8]))
                self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
                self.close_and_wait(program, window)


class Colours(SettingsDialogCase):
    def background_area(self, window, dialog):
        """The part of the main window's client area right of the dialog."""
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        return dialog["rect"][2] + 2, oy + 2, ox + cw - 2, oy + ch - 2

    def expect_frame(self, area, colour):
        def uniform():
            colours = self.wine.screenshot().colours(area)
            return list(colours) == [colour]
        wait_until(uniform, 5, 0.1, message="the window's background is not %r" % (colour,))

    def test_chosen_colour_shows_in_label_frame_and_file_and_cancel_changes_nothing(self):
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        dialog = self.open_settings(window)
        defaults = settings_dict(DEFAULT_SETTINGS)
        back = (int(defaults["backR"]), int(defaults["backG"]), int(defaults["backB"]))
        area = self.background_area(window, dialog)
        self.expect_frame(area, back)
        # Before: the dark blue background label is written on the face colour, not on dark grey.
        wait_until(lambda: (lambda c: back in c and DARK_GREY not in c)(
            self.wine.screenshot().colours(dialog["by_id"][1009]["rect"])), 5,
            message="label 1009 is not drawn in %r on the face colour" % (back,))

        # Cancelled: the loose colour's chooser opens on that colour, Escape leaves all as it was.
        chooser = self.open_chooser(dialog, 1013)
        loose = tuple(int(defaults["loose" + c]) for c in "RGB")
        self.assertEqual(self.chooser_rgb(chooser), loose)
        # Opened in full: the colour mixer with its number boxes shows at once.
        self.assertTrue(all(chooser["by_id"][i]["visible"] for i in CHOOSER_RGB))
        self.assertEqual(set(self.custom_colours(chooser)), {(192, 192, 192)})
        self.shot("chooser-loose")
        self.end_chooser(chooser, "Escape")
        self.assertEqual(self.wine.dialog(dialog["hwnd"])["by_id"][1011]["text"],
                         colour_label(defaults, "loose", "Loose key color: "))
        self.to_front(dialog, window)

        # Confirmed: a light swatch for the background, also kept as a custom colour.
        chooser = self.open_chooser(dialog, 1010)
        self.assertEqual(self.chooser_rgb(chooser), back)
        image = self.wine.screenshot()
        centres = swatch_centres(chooser["by_id"][BASIC_SWATCHES]["rect"], 8, 6)
        point, swatch = next((p, image.pixel(*p)) for p in centres if sum(image.pixel(*p)) > 465)
        self.wine.click(*point)
        wait_until(lambda: self.chooser_rgb(chooser) == swatch, 5,
                   message="the chooser did not take the swatch %r" % (swatch,))
        self.wine.click(*control_centre(chooser["by_id"][ADD_CUSTOM]))
        wait_until(lambda: swatch in self.custom_colours(chooser), 5, message="the custom colour was not added")
        # The swatch again, so that Return goes to OK rather than to the Add button.
        self.wine.click(*point)
        self.shot("chooser-back")
        self.end_chooser(chooser, "Return")

        label = "Background color: (%d,%d,%d)" % swatch
        self.dialog_when(dialog, lambda d: d["by_id"][1009]["text"] == label, "label 1009 does not read %r" % label)
        self.expect_frame(area, swatch)
        self.to_front(dialog, window)
        # The background's swatch shows the new colour.
        box = self.wine.dialog(dialog["hwnd"])["by_id"][1009 + SWATCH_ID_OFFSET]["rect"]
        wait_until(lambda: set(self.wine.screenshot().colours((box[0] + 2, box[1] + 2, box[2] - 2, box[3] - 2))) == {swatch},
                   5, message="the background's swatch is not %r" % (swatch,))
        # A light colour is written on dark grey.
        wait_until(lambda: {swatch, DARK_GREY} <= set(self.wine.screenshot().colours(dialog["by_id"][1009]["rect"])),
                   5, message="label 1009 is not drawn in %r on dark grey" % (swatch,))
        self.shot("label")

        # The next chooser of the same dialog offers the custom colour; a new dialog does not.
        chooser = self.open_chooser(dialog, 1013)
        customs = self.custom_colours(chooser)
        self.assertEqual(sorted(customs), sorted([swatch] + [(192, 192, 192)] * 15))
        self.end_chooser(chooser, "Escape")
        self.to_front(dialog, window)
        self.wine.click(*control_centre(dialog["by_id"][8]))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
        dialog = self.open_settings(window)
        chooser = self.open_chooser(dialog, 1013)
        self.assertEqual(set(self.custom_colours(chooser)), {(192, 192, 192)})
        self.end_chooser(chooser, "Escape")
        self.to_front(dialog, window)
        self.wine.click(*control_centre(dialog["by_id"][8]))
        self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))

        self.close_and_wait(program, window)
        self.assertEqual(inst.read(SETTINGS), with_settings(backR=swatch[0], backG=swatch[1], backB=swatch[2]))


class Ending(SettingsDialogCase):
    def title_bar_close(self, dialog):
        left, top, right, _ = dialog["rect"]
        border = dialog["client_origin"][0] - left
        caption = dialog["client_origin"][1] - top - border
        self.wine.click(right - border - caption // 2, top + border + caption // 2)

    def test_escape_keeps_the_dialog_and_close_ends_it(self):
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program, window = self.start_window(inst)
        ways = [("Close button", lambda d: self.wine.click(*control_centre(d["by_id"][8]))),
                ("title-bar close", self.title_bar_close)]
        for name, close in ways:
            with self.subTest(name):
                dialog = self.open_settings(window)
                self.wine.click(*control_centre(dialog["by_id"][1030]))
                self.wine.key("Escape")
                # Keys after Escape still reach the dialog's box: Escape did not end it.
                self.wine.key("End")
                self.wine.type_text("x")
                self.dialog_when(dialog, lambda d: d["by_id"][1030]["text"] == "Arialx",
                                 "the dialog did not take the keys after Escape")
                self.wine.key("BackSpace")
                self.dialog_when(dialog, lambda d: d["by_id"][1030]["text"] == "Arial" and d["title"] == CAPTION,
                                 "the font name did not return to Arial")
                close(dialog)
                self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5), "%s did not end the dialog" % name)
                self.assertTrue(program.running)
                self.assertEqual([w["hwnd"] for w in self.wine.windows(CLASS) if w["visible"]], [window["hwnd"]])
        self.close_and_wait(program, window)
        self.assertEqual(inst.processes(), [])
        self.assertEqual(inst.read(SETTINGS), DEFAULT_SETTINGS)


def small(width, height, category):
    return layout(width, height, [(65, 5, 5, 30, 30, "a", "A", 1, 0)], category=category)


# Six files of which four are listed, under three categories.
CATALOG = {
    "1.kb": small(300, 100, "Laptop"),
    "2.kb": small(500, 150, "Full"),
    "3.kb": small(300, 120, "full"),
    "4.kb": small(400, 100, "Laptop"),
    "x.KB": small(300, 100, "Upper"),
    "old.kb": layout(300, 100, [(65, 5, 5, 30, 30, "a", "A", 1, 0)], version=2, category="Old"),
    "nocat.kb": b"width 300\r\nheight 100\r\nnKeysDefined 0\r\nKBVersion 3\r\n",
}


class LayoutChoice(SettingsDialogCase):
    def pick_from_list(self, dialog, ident, item):
        """Opens the drop-down list with a click and clicks the item."""
        control = dialog["by_id"][ident]
        self.wine.click(*control_centre(control))
        dropped = wait_until(lambda: next((w for w in self.wine.windows("ComboLBox") if w["visible"]), None), 5,
                             message="list %d did not drop down" % ident)
        (x, y), (w, h) = dropped["client_origin"], dropped["client_size"]
        row = h / len(control["items"])
        self.wine.click(x + w // 2, int(y + row * (control["items"].index(item) + 0.5)))

    def test_categories_in_order_with_the_layout_in_use_selected(self):
        # (keyboardFile at start-up, restart required at once)
        cases = [("4.kb", False), ("4.KB", True)]  # the list finds the name in any case; the rule compares exactly
        for stored, restart in cases:
            with self.case(stored):
                inst = self.install(layouts=CATALOG, settings=with_settings(keyboardFile=stored))
                program, window = self.start_window(inst)
                self.assertEqual(size(window), (410, 110))
                dialog = self.open_settings(window)
                categories, layouts = dialog["by_id"][1004], dialog["by_id"][1002]
                self.assertEqual(categories["items"], ["Full", "Laptop", "full"])
                self.assertEqual(categories["cursel"], 1)
                self.assertEqual(sorted(layouts["items"]), ["1.kb", "4.kb"])
                self.assertEqual(layouts["text"], "4.kb")
                self.assertEqual(layouts["items"][layouts["cursel"]], "4.kb")
                self.assertEqual(dialog["title"], RESTART_CAPTION if restart else CAPTION)
                self.assertTrue(self.wine.close(dialog["hwnd"]))
                self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5))
                if restart:  # closing stores the listed name and starts again
                    program.wait(10)
                    again = self.wine.wait_window(CLASS, TITLE, 15)
                    self.assertNotEqual(again["pid"], window["pid"])
                    self.assertEqual(settings_dict(inst.read(SETTINGS))["keyboardFile"], "4.kb")
                    self.assertTrue(self.wine.close(again["hwnd"]))
                    self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))
                else:
                    self.close_and_wait(program, window)
                    self.assertEqual(settings_dict(inst.read(SETTINGS))["keyboardFile"], "4.kb")

    def test_another_layout_restarts_the_program_with_it(self):
        def by_category(dialog):
            self.pick_from_list(dialog, 1004, "Full")
            return "2.kb", (510, 160)

        def by_keyboard(dialog):
            layouts = dialog["by_id"][1002]
            other = 1 - layouts["cursel"]
            self.wine.click(*control_centre(layouts))
            wait_until(lambda: any(w["visible"] for w in self.wine.windows("ComboLBox")), 5)
            self.wine.key("Down" if other > layouts["cursel"] else "Up", "Return")
            name = layouts["items"][other]
            return name, {"1.kb": (310, 110), "4.kb": (410, 110)}[name]

        for name, choose in [("category", by_category), ("layout", by_keyboard)]:
            with self.case(name):
                inst = self.install(layouts=CATALOG, settings=with_settings(keyboardFile="4.kb"))
                program, window = self.start_window(inst)
                dialog = self.open_settings(window)
                chosen, outer = choose(dialog)
                dialog = self.dialog_when(dialog, lambda d: d["by_id"][1002]["text"] == chosen,
                                          "the layout list does not show %s" % chosen)
                self.assertEqual(dialog["title"], RESTART_CAPTION)
                self.assertEqual(dialog["by_id"][1002]["cursel"], dialog["by_id"][1002]["items"].index(chosen))
                self.shot("chosen-" + name)
                self.wine.click(*control_centre(dialog["by_id"][8]))
                self.assertEqual(program.wait(10), 0)
                again = self.wine.wait_window(CLASS, TITLE, 15)
                self.assertNotEqual(again["pid"], window["pid"])
                self.assertEqual(size(again), outer)
                self.assertEqual(len(inst.processes()), 1)
                self.assertEqual(settings_dict(inst.read(SETTINGS))["keyboardFile"], chosen)
                self.shot("restarted-" + name)
                self.assertTrue(self.wine.close(again["hwnd"]))
                self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))

    def test_a_restart_keeps_the_picture_where_it_was(self):
        """The picture's top-left stays on the same screen pixel across a restart, frame or no
        frame, whether the settings dialog or the menu starts it."""
        idm_restart, idm_hide_frame = 5003, 5006
        # (case, frameless in the file, what moves the picture first, what restarts)
        cases = [("frame hidden from the file, dragged, Settings", 1, "drag", "settings"),
                 ("frame hidden from the menu, Settings", 0, "hide", "settings"),
                 ("frame hidden from the menu, Restart", 0, "hide", "menu"),
                 ("with the frame, Settings", 0, None, "settings")]
        for name, frameless, move, restart in cases:
            with self.case(name):
                inst = self.install(layouts=CATALOG, settings=with_settings(keyboardFile="4.kb", x=300, y=120,
                                                                            frameless=frameless))
                program, window = self.start_window(inst)
                if move == "drag":  # a frameless window moves by a drag on its picture
                    ox, oy = window["client_origin"]
                    self.drag((ox + 200, oy + 50), (ox + 280, oy + 110))
                elif move == "hide":  # the frame goes, the picture stays
                    self.assertTrue(self.wine.command(window["hwnd"], idm_hide_frame))
                if move:
                    wait_until(lambda: self.wine.window(window["hwnd"])["rect"] != window["rect"], 5,
                               message="the window never moved")
                window = self.wine.window(window["hwnd"])
                if restart == "settings":
                    dialog = self.open_settings(window)
                    self.pick_from_list(dialog, 1004, "Full")
                    dialog = self.dialog_when(dialog, lambda d: d["title"] == RESTART_CAPTION, "no restart needed")
                    self.wine.click(*control_centre(dialog["by_id"][8]))
                else:
                    self.assertTrue(self.wine.command(window["hwnd"], idm_restart))
                self.assertEqual(program.wait(10), 0)
                again = self.wine.wait_window(CLASS, TITLE, 15)
                self.assertNotEqual(again["pid"], window["pid"])
                self.assertEqual(again["client_origin"], window["client_origin"])
                saved = settings_dict(inst.read(SETTINGS))
                self.assertEqual((int(saved["x"]), int(saved["y"])), tuple(window["rect"][:2]))
                self.assertTrue(self.wine.close(again["hwnd"]))
                self.assertTrue(self.wine.wait_gone(again["hwnd"], 10))
