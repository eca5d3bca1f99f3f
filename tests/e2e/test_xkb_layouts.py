"""Every shipped layout under the keyboard of its language: the display's X keymap is set
to that language before Wine starts (one Wine session per keymap), real keys go in through
X, and Wine's own keyboard mapping, not the layout file, turns them into the virtual-key
codes that light the layout's keys. The debug title shows which code Wine gave.

Keys every keymap has (letters, modifiers, Enter, the keypad, mouse buttons) must give the
code Windows gives and light their key. For a national key (Ü, é, Å) the test reports the
code Wine gives and holds the picture to it: the layout's key lights exactly when Wine's
code is the one Windows gives, and the key of the code Wine gives lights instead. Where
the X server keeps its US map whatever setxkbmap asks, national keys cannot be typed:
they are reported as skipped, and the layouts are tested with their common keys in the
default session.

Tests of one keymap stay together (one class each, sorted so); the US classes come last,
leaving the session as the other modules expect it."""

import sys

import harness
from harness import poll
from keyvista import with_settings
from test_input import InputTestCase, layout_keys

# Whether this machine's X server takes a new keymap; learnt from the first keymap tried,
# so that a server that does not costs one extra session, not one per keymap.
keymaps_apply = None


class LayoutUnderKeymap(InputTestCase):
    LAYOUT = None
    # (X keysym or ("button", n), the code Windows gives for it in this language)
    PRESSES = []
    # The keysyms among PRESSES that only this language's keymap has.
    NATIONAL = ()

    def setUp(self):
        global keymaps_apply
        if keymaps_apply is False:
            self.KEYMAP = None
        super().setUp()
        if self.KEYMAP is not None:
            keymaps_apply = self.wine.keymap_applied

    def wine_code(self, window, before):
        """The code the debug title shows for the key just pressed, or None."""
        def title():
            w = self.wine.window(window["hwnd"])
            return w and w["title"] != before and w["title"]
        text = poll(title, 1.0, 0.02)
        return int(text) if text and text.isdigit() else None

    def test_the_layout_starts_and_its_keys_light(self):
        inst = self.install(layouts=[self.LAYOUT],
                            settings=with_settings(x=0, y=0, keyboardFile=self.LAYOUT, debug=1))
        program, window = self.start_drawn(inst, layout_keys(inst.read(self.LAYOUT)))
        if any(isinstance(press, tuple) for press, _ in self.PRESSES):
            # Buttons go to another program below Keyvista, as a user clicks elsewhere.
            sink, _ = self.start_sink((0, 500, 600, 300))
            self.wine.move(*harness.client_centre(sink))
        else:
            self.pointer_to_blank()
        codes = sorted({code for _, code in self.PRESSES})
        national_ok = self.KEYMAP is not None and self.wine.keymap_applied
        for press, code in self.PRESSES:
            with self.subTest(press=press, code=code):
                if press in self.NATIONAL and not national_ok:
                    self.skipTest("the X server kept its US keymap, so %s cannot be typed" % press)
                if isinstance(press, tuple):
                    self.wine.mouse_down(press[1])
                    try:
                        self.expect_held({code}, codes)
                    finally:
                        self.wine.mouse_up(press[1])
                    self.expect_held(set(), codes)
                    continue
                before = self.wine.window(window["hwnd"])["title"]
                self.wine.key_down(press)
                try:
                    given = self.wine_code(window, before)
                    if press in self.NATIONAL and given != code:
                        print("%s under keymap %s: Wine gives %r for %s, Windows %d; that key stays dark"
                              % (self.LAYOUT, self.KEYMAP, given, press, code), file=sys.stderr)
                    else:
                        self.assertEqual(given, code, "Wine gave %r for %s" % (given, press))
                    # Whatever Wine gives lights the layout's key of that code, and only that.
                    self.expect_held({given} & set(codes), codes)
                finally:
                    self.wine.key_up(press)
                self.expect_held(set(), codes)
        self.close_and_wait(program, window)


class DanishKeymap(LayoutUnderKeymap):
    KEYMAP = "dk"
    LAYOUT = "danish_iso.kb"
    PRESSES = [("ae", 0xC0), ("oslash", 0xDE), ("aring", 0xDD), ("less", 0xE2), ("a", 0x41), ("Return", 0x0D)]
    NATIONAL = ("ae", "oslash", "aring", "less")


class FrenchKeymap(LayoutUnderKeymap):
    KEYMAP = "fr"
    LAYOUT = "fr_iso.kb"
    PRESSES = [("eacute", 0x32), ("ugrave", 0xC0), ("dollar", 0xBA), ("less", 0xE2), ("a", 0x41), ("m", 0x4D),
               ("w", 0x57)]
    NATIONAL = ("eacute", "ugrave", "dollar", "less")


class GermanKeymap(LayoutUnderKeymap):
    KEYMAP = "de"
    LAYOUT = "de_iso.kb"
    PRESSES = [("udiaeresis", 0xBA), ("odiaeresis", 0xC0), ("adiaeresis", 0xDE), ("ssharp", 0xDB), ("less", 0xE2),
               ("ISO_Level3_Shift", 0xA5), ("z", 0x5A), ("y", 0x59), ("Shift_L", 0xA0)]
    NATIONAL = ("udiaeresis", "odiaeresis", "adiaeresis", "ssharp", "less", "ISO_Level3_Shift")


class SwedishKeymap(LayoutUnderKeymap):
    KEYMAP = "se"
    LAYOUT = "nordic_iso.kb"
    PRESSES = [("aring", 0xDD), ("odiaeresis", 0xC0), ("adiaeresis", 0xDE), ("section", 0xDC), ("less", 0xE2),
               ("q", 0x51), ("Tab", 0x09)]
    NATIONAL = ("aring", "odiaeresis", "adiaeresis", "section", "less")


class UKKeymap(LayoutUnderKeymap):
    KEYMAP = "gb"
    LAYOUT = "uk_iso.kb"
    PRESSES = [("numbersign", 0xDE), ("apostrophe", 0xC0), ("grave", 0xDF), ("a", 0x41), ("Return", 0x0D)]
    NATIONAL = ("numbersign", "apostrophe", "grave")


class USKeymapFullSize(LayoutUnderKeymap):
    LAYOUT = "us_intl.kb"
    PRESSES = [("a", 0x41), ("Return", 0x0D), ("KP_Enter", 1025), ("grave", 0xC0), (("button", 1), 1026)]


class USKeymapGaming(LayoutUnderKeymap):
    LAYOUT = "gaming.kb"
    PRESSES = [("w", 0x57), ("a", 0x41), ("s", 0x53), ("d", 0x44), ("space", 0x20), (("button", 3), 1027)]


class USKeymapLaptop(LayoutUnderKeymap):
    LAYOUT = "us_laptop.kb"
    PRESSES = [("Delete", 0x2E), ("Left", 0x25), ("Up", 0x26), ("z", 0x5A)]


class USKeymapMouse(LayoutUnderKeymap):
    LAYOUT = "mouse.kb"
    PRESSES = [(("button", 1), 1026), (("button", 2), 1033), (("button", 8), 1034)]


class USKeymapNumpad(LayoutUnderKeymap):
    LAYOUT = "numpad.kb"
    PRESSES = [("KP_Enter", 1025), ("KP_Add", 0x6B), ("KP_Divide", 0x6F), ("KP_Multiply", 0x6A)]


class USKeymapSixty(LayoutUnderKeymap):
    LAYOUT = "us_60.kb"
    PRESSES = [("Escape", 0x1B), ("q", 0x51), ("BackSpace", 0x08), ("Shift_L", 0xA0)]


class USKeymapTenkeyless(LayoutUnderKeymap):
    LAYOUT = "us_tenkeyless.kb"
    PRESSES = [("F1", 0x70), ("Up", 0x26), ("bracketleft", 0xDB), ("semicolon", 0xBA)]


del LayoutUnderKeymap  # the base class holds no test of its own
