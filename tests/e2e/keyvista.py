"""What the end-to-end tests share about Keyvista itself: its window, files and layouts."""

import os

import harness
from harness import wait_until

CLASS = "KeyvistaClass"
TITLE = "Keyvista v0.17b"

DEFAULT_SETTINGS = (
    b"backB 100\r\nbackG 0\r\nbackR 0\r\ndebug 0\r\nfontB 0\r\nfontG 0\r\nfontName Arial\r\n"
    b"fontNameSmall Arial\r\nfontR 0\r\nfontSize 24\r\nfontSizeSmall 20\r\nfontWidth 0\r\n"
    b"fontWidthSmall 0\r\nhookMouse 1\r\nkeyboardFile us_intl.kb\r\nlooseB 100\r\nlooseG 100\r\n"
    b"looseR 100\r\nmouseSensitivity 100\r\nmouseSpeed1B 100\r\nmouseSpeed1G 100\r\nmouseSpeed1R 100\r\n"
    b"mouseSpeed2B 255\r\nmouseSpeed2G 255\r\nmouseSpeed2R 255\r\noutline 0\r\noutlineB 0\r\n"
    b"outlineG 255\r\noutlinePressed 0\r\noutlinePressedB 0\r\noutlinePressedG 255\r\n"
    b"outlinePressedR 0\r\noutlineR 0\r\npressedB 255\r\npressedFontB 0\r\npressedFontG 0\r\n"
    b"pressedFontR 0\r\npressedG 255\r\npressedR 255\r\nscrollCounter 0\r\nscrollHold 50\r\ntrapKB 0\r\n"
    b"trapMouse 0\r\nx 300\r\ny 300\r\n")

SETTINGS = "Keyvista.config"

# The menu's command ids (src/ui/resource_ids.h): tests choose items by these, never by their
# place, so that a new row may go anywhere.
IDM_SETTINGS, IDM_EXIT, IDM_RESET_SIZE, IDM_RESTART, IDM_RESTART_ADMIN = 5000, 5001, 5002, 5003, 5004
IDM_ALWAYS_ON_TOP, IDM_HIDE_FRAME, IDM_CLICK_THROUGH = 5005, 5006, 5007
IDM_OPACITY_100, IDM_OPACITY_80, IDM_OPACITY_60, IDM_OPACITY_40 = 5010, 5011, 5012, 5013
IDM_PAUSE, IDM_RESET_COUNTERS = 5020, 5021
IDM_DRAW_IN_SOFTWARE, IDM_SEE_THROUGH = 5050, 5051


def layout(width, height, keys=(), version=3, category="Test"):
    """A layout file's bytes: keys are (code, x, y, w, h, label, shifted, caps, small)."""
    lines = ["width %d" % width, "height %d" % height, "nKeysDefined %d" % len(keys),
             "KBVersion %d" % version, "category %s" % category]
    lines += ["key %d %g %g %g %g %s %s %d %d" % k for k in keys]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def settings_dict(data):
    """The pairs of a settings file's bytes."""
    tokens = data.split()
    return {tokens[i].decode("latin-1"): tokens[i + 1].decode("latin-1") for i in range(0, len(tokens) - 1, 2)}


def with_settings(**changes):
    """The default settings file with some values changed or added, in key order."""
    pairs = settings_dict(DEFAULT_SETTINGS)
    pairs.update({k: str(v) for k, v in changes.items()})
    return b"".join(b"%s %s\r\n" % (k.encode("latin-1"), pairs[k].encode("latin-1")) for k in sorted(pairs))


def size(window):
    left, top, right, bottom = window["rect"]
    return right - left, bottom - top


class KeyvistaTestCase(harness.WineTestCase):
    def start(self, inst):
        program = inst.start()
        self.addCleanup(program.kill)
        return program

    def start_window(self, inst, timeout=15):
        program = self.start(inst)
        window = self.wine.wait_window(CLASS, TITLE, timeout)
        self.assertIsNotNone(window, "no Keyvista window; output: %s" % program.output()[-800:])
        return program, window

    def close_and_wait(self, program, window, timeout=10):
        """A real WM_CLOSE, then the process must end by itself."""
        self.assertTrue(self.wine.close(window["hwnd"]))
        code = program.wait(timeout)
        self.assertFalse(program.crashed(), program.output()[-800:])
        return code

    def open_menu(self, window):
        """A right click in the window's client area, as a user opens the menu."""
        x, y = harness.client_centre(window)
        self.wine.click(x, y, button=3)
        return wait_until(lambda: self.wine.windows("#32768"), 5, message="the popup menu did not open")

    def close_menu(self):
        self.wine.key("Escape")
        wait_until(lambda: not any(m["visible"] for m in self.wine.windows("#32768")), 5,
                   message="the popup menu did not close")

    def choose_menu_item(self, window, ident):
        """Chooses the menu item of command id ident: the menu opens with a right click, as a
        user opens it, and closes; the item's command then reaches the window as the menu sends
        it. Wine lets no other process read a popup menu's items, so the item's place in the
        menu cannot be found while it is open."""
        if ident < IDM_SETTINGS:
            raise ValueError("choose_menu_item takes a command id (IDM_...), not a place in the menu: %r" % ident)
        self.open_menu(window)
        self.close_menu()
        self.assertTrue(self.wine.command(window["hwnd"], ident))

    def drag(self, start, end):
        self.wine.move(*start)
        self.wine.mouse_down(1)
        steps = 8
        for i in range(1, steps + 1):
            self.wine.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        self.wine.mouse_up(1)
