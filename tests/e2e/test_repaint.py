"""The picture comes back where the settings dialog and the colour chooser covered the
window, also when Settings was opened before the first picture was on the screen."""

import time

import harness
from harness import control_centre, wait_until
from keyvista import CLASS, DEFAULT_SETTINGS, TITLE, KeyvistaTestCase, layout, settings_dict

CAPTION = "Keyvista settings"
CHOOSER_RGB = (706, 707, 708)  # the red, green and blue boxes of the system colour chooser
# One key at the top left: the rest of the client area shows nothing but the background.
WIDE = layout(900, 300, [(65, 10, 10, 40, 40, "a", "A", 1, 0)], category="Full")
CHOSEN = (200, 200, 100)
DEFAULT_BACK = tuple(int(settings_dict(DEFAULT_SETTINGS)["back" + c]) for c in "RGB")
# How long a background point may take to show the picture: a frame comes within a pass
# or two; a window left blank stays so.
SHOWS_WITHIN = 3.0


class PictureAfterSettings(KeyvistaTestCase):
    def setUp(self):
        super().setUp()
        self.x = harness.XConnection(self.wine.display)
        self.addCleanup(self.x.close)

    def colour_at(self, point):
        value = self.x.pixel(*point)
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    def open_chooser(self, dialog):
        """Change for the background colour; the chooser's dialog."""
        def chooser():
            return next((w["hwnd"] for w in self.wine.windows("#32770")
                         if w["visible"] and w["hwnd"] != dialog["hwnd"]), None)
        # Under Wine without a window manager a click on a dialog that has just been given
        # back the focus is now and then taken as its activation only; a user clicks again.
        hwnd = None
        for _ in range(2):
            self.wine.click(*control_centre(dialog["by_id"][1010]))
            hwnd = harness.poll(chooser, 5)
            if hwnd:
                break
        self.assertIsNotNone(hwnd, "no colour chooser after Change")
        return wait_until(lambda: self.wine.dialog(hwnd), 5)

    def chooser_rgb(self, chooser):
        texts = [self.wine.dialog(chooser["hwnd"])["by_id"][i]["text"] for i in CHOOSER_RGB]
        return tuple(int(t) if t.isdigit() else None for t in texts)

    def move_away(self, dialog, window):
        """Drags the dialog by its title bar to below the window (again from where it got
        to, when Wine's move loop took only part of the drag)."""
        bottom = window["rect"][3]
        for _ in range(3):
            left, top, right, _ = self.wine.window(dialog["hwnd"])["rect"]
            if top > bottom:
                return
            grip = ((left + right) // 2, top + (dialog["client_origin"][1] - dialog["rect"][1]) // 2)
            target = bottom + 10 + (grip[1] - top)
            self.wine.move(*grip)
            self.wine.mouse_down(1)
            for i in range(1, 9):
                self.wine.move(grip[0], grip[1] + (target - grip[1]) * i // 8)
                time.sleep(0.02)
            self.wine.mouse_up(1)
            harness.poll(lambda: self.wine.window(dialog["hwnd"])["rect"][1] > bottom, 1.0)
        # A dialog that cannot be moved is most likely one whose thread hangs.
        self.assertTrue(self.wine.answers(window["hwnd"]), "Keyvista's window does not answer messages")
        self.assertGreater(self.wine.window(dialog["hwnd"])["rect"][1], bottom, "the dialog did not move away")

    def run_steps(self, n, variant):
        """Starts Keyvista, opens Settings as soon as the window exists and takes the
        variant's steps; returns the colour of a background point the dialog covered, once
        it shows what it should (or after SHOWS_WITHIN), and that colour."""
        inst = self.install(layouts={"us_intl.kb": WIDE})
        program = self.start(inst)
        window = None
        try:
            window = self.wine.wait_window(CLASS, TITLE, 15)
            self.assertTrue(self.wine.command(window["hwnd"], 5000))  # Settings, as the menu sends it
            dialog = wait_until(lambda: self.wine.dialog(CAPTION), 10, message="the settings dialog did not open")
            expected = DEFAULT_BACK
            if variant == "closed unchanged":
                self.wine.click(*control_centre(dialog["by_id"][8]))
                self.assertTrue(self.wine.wait_gone(dialog["hwnd"], 5), "Close did not end the dialog")
            else:
                chooser = self.open_chooser(dialog)
                if variant == "colour chosen":
                    for ident, value in zip(CHOOSER_RGB, CHOSEN):
                        self.wine.click(*control_centre(chooser["by_id"][ident]))
                        self.wine.key("End", "shift+Home")
                        self.wine.type_text(str(value))
                    wait_until(lambda: self.chooser_rgb(chooser) == CHOSEN, 5,
                               message="the chooser does not show %r" % (CHOSEN,))
                    self.wine.key("Return")
                    expected = CHOSEN
                else:
                    self.wine.key("Escape")
                self.assertTrue(self.wine.wait_gone(chooser["hwnd"], 5), "the chooser stayed open")
                self.move_away(dialog, window)
            (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
            point = (dialog["rect"][0] + 60, oy + ch - 10)
            self.assertTrue(ox < point[0] < ox + cw and point[1] < dialog["rect"][3], "the point was not covered")
            harness.poll(lambda: self.colour_at(point) == expected, SHOWS_WITHIN, 0.05)
            shown = self.colour_at(point)
            if shown != expected:
                self.shot("run%02d-%s" % (n, variant.replace(" ", "-")))
            return shown, expected
        except AssertionError:
            self.shot("run%02d-%s" % (n, variant.replace(" ", "-")))
            raise
        finally:
            program.kill()
            if window:  # the next run must not find this window
                self.wine.wait_gone(window["hwnd"], 5)

    def test_background_shows_after_the_dialog_and_the_chooser(self):
        # The background colour changed in the chooser is the user's report; closing the
        # dialog unchanged and cancelling the chooser leave uncovered parts the same way.
        variants = ["colour chosen"] * 10 + ["closed unchanged"] * 12 + ["chooser cancelled"] * 3
        blank = []
        for n, variant in enumerate(variants):
            with self.subTest(run=n, variant=variant):
                shown, expected = self.run_steps(n, variant)
                if shown != expected:
                    blank.append("run %d (%s): %r instead of %r" % (n, variant, shown, expected))
        self.assertEqual(blank, [], "the window did not show its background where the dialog was")
