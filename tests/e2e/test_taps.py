"""Quick taps kept lit and released keys fading, as a screenshot sees them: a 5 ms tap of a
real key press stays lit for at least the keep, then passes through colours between held
and loose, then is loose; without the settings it is gone by the next frames."""

import time

import harness
from harness import wait_until
from test_input import HELD, LOOSE, InputTestCase, PADS, PADS_LAYOUT, layout_keys
from keyvista import SETTINGS, with_settings

KEEP, FADE = 0.250, 0.300
IDM_KEEP_TAPS_250, IDM_FADE_OUT_300 = 5042, 5047


class Taps(InputTestCase):
    def tap_and_watch(self, seconds, commands=()):
        """Chooses the menu items, taps A for 5 ms through XTEST; returns [(read start, read
        end, A's colour)], times from the press."""
        self.inst = inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        for command in commands:
            self.choose_menu_item(window, command)
        self.pointer_to_blank()
        time.sleep(0.2)
        x = harness.XConnection(self.wine.display)
        self.addCleanup(x.close)
        code = x.keycode("a")
        point = self.face_point(65)
        pressed = time.monotonic()
        x.key(code, True)
        time.sleep(0.005)
        x.key(code, False)
        seen = []
        while time.monotonic() - pressed < seconds:
            start = time.monotonic()
            value = x.pixel(*point)
            seen.append((start - pressed, time.monotonic() - pressed, (value >> 16, value >> 8 & 0xFF, value & 0xFF)))
            time.sleep(0.005)
        self.close_and_wait(program, window)
        return seen

    def test_a_five_ms_tap_stays_lit_for_the_keep_then_fades_through_colours_between(self):
        seen = self.tap_and_watch(KEEP + FADE + 1.0, (IDM_KEEP_TAPS_250, IDM_FADE_OUT_300))
        lit = [s for s in seen if s[2] == HELD]
        self.assertTrue(lit, "the tap never lit: %r" % seen[:5])
        first_lit = lit[0][0]
        # Every picture taken wholly between the first lit one and the keep is lit.
        within = [s for s in seen if s[0] >= first_lit and s[1] < KEEP]
        self.assertTrue(within, "no screenshot inside the keep: %r" % seen[:8])
        self.assertEqual([s for s in within if s[2] != HELD], [], "not lit within the keep")
        # Then colours between held and loose: greys, each channel strictly between.
        between = [s for s in seen if s[2] not in (HELD, LOOSE)]
        self.assertTrue(between, "no colour between held and loose: %r" % seen)
        for start, end, colour in between:
            self.assertTrue(all(LOOSE[i] < colour[i] < HELD[i] for i in range(3)), "odd colour %r" % (colour,))
            self.assertGreater(end, KEEP - 0.05, "faded before the keep was over")
        # Fading only goes toward loose, and the key is loose at the end.
        greens = [s[2][1] for s in seen if s[0] > lit[-1][1]]
        self.assertEqual(greens, sorted(greens, reverse=True), "the fade went back up: %r" % greens)
        self.assertEqual(seen[-1][2], LOOSE)
        loose_from = next(s[1] for s in seen if s[0] > lit[-1][1] and s[2] == LOOSE)
        self.assertLess(loose_from, KEEP + FADE + 0.066 + 0.033 + 0.3, "loose too late")
        # The menu's choices are stored.
        self.assertIn(b"keepTapsLit 250\r\n", self.inst.read(SETTINGS))
        self.assertIn(b"fadeOut 300\r\n", self.inst.read(SETTINGS))
        print("tap: lit %.0f-%.0f ms, %d colours between, loose from %.0f ms" % (
            first_lit * 1000, lit[-1][1] * 1000, len({s[2] for s in between}), loose_from * 1000))

    def test_without_the_settings_a_tap_is_gone_at_once(self):
        seen = self.tap_and_watch(1.0)
        late = [s for s in seen if s[0] > 0.2]
        self.assertTrue(late)
        self.assertEqual({s[2] for s in late}, {LOOSE})
        self.assertNotIn(b"keepTapsLit", self.inst.read(SETTINGS))
        self.assertNotIn(b"fadeOut", self.inst.read(SETTINGS))
