"""Keys, mouse buttons, wheel and mouse speed as the user sees them: real X input into the
real exe under Wine, judged by the colours of a screenshot at each key's face."""

import math
import os
import threading
import time

import harness
from harness import poll, wait_until, win_path
from keyvista import SETTINGS, TITLE, KeyvistaTestCase, layout, with_settings

LOOSE = (100, 100, 100)
HELD = (255, 255, 255)
BACK = (0, 0, 100)
# A held key must show within this long after the press reaches X (a frame comes every 33 ms).
RESPONSE = 0.5
FACE_INSET = 4  # probe this far inside a face's top-left corner, away from the centred label

MOUSE_BUTTON_CODES = {1026, 1027, 1033, 1034, 1035}
WHEEL_CODES = {1029, 1030, 1031, 1032}


def rgb_value(rgb):
    """An (r, g, b) as the X server's 24-bit pixel value."""
    return rgb[0] << 16 | rgb[1] << 8 | rgb[2]


def plain_key(code, x, y, w=60, h=60):
    return (code, x, y, w, h, "%0%", "%0%", 0, 0)


# One big label-less key per code, so that every probe point is plain face colour.
PADS = {65: (10, 10), 160: (80, 10), 161: (150, 10), 13: (10, 80), 1025: (80, 80), 145: (150, 80)}
PADS_LAYOUT = layout(230, 160, [plain_key(code, x, y) for code, (x, y) in PADS.items()])


def layout_records(data):
    """[(code, (x, y, w, h))] of a layout file's key records, in file order."""
    records = []
    for line in data.decode("latin-1").splitlines():
        fields = line.split()
        if len(fields) == 10 and fields[0] == "key":
            records.append((int(fields[1]), tuple(float(v) for v in fields[2:6])))
    return records


def layout_keys(data):
    """{code: (x, y, w, h)}; the layouts used here have one key per code."""
    return dict(layout_records(data))


def x_keycode(display, keysym):
    """The X keycode of a keysym. xdotool types some keysyms with a modifier added (in
    Xvfb's map Shift_R comes with Shift_L held), so such keys are sent by keycode."""
    x = harness.XConnection(display)
    try:
        code = x.keycode(keysym)
    finally:
        x.close()
    if not code:
        raise harness.HarnessError("no keycode for %s" % keysym)
    return str(code)


class InputTestCase(KeyvistaTestCase):
    def start_drawn(self, inst, keys):
        """Starts Keyvista and waits for its first frame: the hooks ignore input until then."""
        program, window = self.start_window(inst)
        self.window, self.keys = window, keys
        code = next(c for c in keys if c != 1028)
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(code)) == LOOSE, 10,
                   message="the first frame never showed")
        return program, window

    def screen(self, x, y):
        """The screen point of a layout point (at the display's scale)."""
        ox, oy = self.window["client_origin"]
        return int(ox + x * harness.SCALE), int(oy + y * harness.SCALE)

    def face_point(self, code):
        x, y = self.keys[code][:2]
        return self.screen(x + FACE_INSET, y + FACE_INSET)

    def faces(self, shot, codes):
        """{code: "held" | "loose" | the odd colour} for the keys with these codes."""
        names = {HELD: "held", LOOSE: "loose"}
        return {c: names.get(shot.pixel(*self.face_point(c)), shot.pixel(*self.face_point(c))) for c in codes}

    def expect_held(self, held, codes, timeout=RESPONSE):
        """Waits until exactly `held` among `codes` show the held face and the rest the loose one."""
        want = {c: "held" if c in held else "loose" for c in codes}
        seen = {}

        def matches():
            shot = self.wine.screenshot()
            seen.update(self.faces(shot, codes))
            return shot if seen == want else None
        shot = poll(matches, timeout, 0.01)
        if not shot:
            self.fail("want %r, screen shows %r" % (want, seen))
        return shot

    def expect_held_throughout(self, held, codes, period):
        """Exactly `held` among `codes` show the held face at every look during the period: the
        face points are read straight from the X server, a few milliseconds a round, so a key
        lit for a single frame is seen."""
        want = {c: "held" if c in held else "loose" for c in codes}
        names = {rgb_value(HELD): "held", rgb_value(LOOSE): "loose"}
        points = {c: self.face_point(c) for c in codes}
        x = harness.XConnection(self.wine.display)
        try:
            seen = harness.watch(lambda: {c: (lambda v: names.get(v, "#%06x" % v))(x.pixel(*p))
                                          for c, p in points.items()}, want, period)
        finally:
            x.close()
        if seen is not None:
            self.fail("want %r throughout %.1f s, the screen showed %r" % (want, period, seen))

    def pointer_to_blank(self):
        """Pointer over Keyvista's own client area, right of its keys (hooks see events only
        over Wine windows here)."""
        (ox, oy), (cw, ch) = self.window["client_origin"], self.window["client_size"]
        self.wine.move(ox + cw - 5, oy + ch - 5)

    def start_sink(self, rect, color=None):
        """kvsink, another program that logs the keys and buttons it gets, in one colour (r, g, b)
        when given; returns (window, lines())."""
        inst = self.install(exe="kvsink.exe")
        log = inst.file("input.log")
        args = [win_path(log), "--rect", ",".join(map(str, rect))]
        if color:
            args += ["--color", "%02X%02X%02X" % color]
        program = inst.start("kvsink.exe", args)
        self.addCleanup(program.kill)
        sink = self.wine.wait_window("KvSinkClass", "kvsink")

        def lines():
            if not os.path.exists(log):
                return []
            with open(log) as f:
                return f.read().splitlines()
        wait_until(lambda: "ready %d" % sink["hwnd"] in lines(), 5, message="kvsink never got ready")
        return sink, lines


class KeyboardKeys(InputTestCase):
    def test_keys_light_while_held_each_on_its_own(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        self.pointer_to_blank()
        shift_r = x_keycode(self.wine.display, "Shift_R")
        codes = list(PADS)
        # (press or release, key, codes lit afterwards): the two Shifts and the two Enters
        # are separate keys, and releasing one of a pair leaves the other lit.
        steps = [
            ("down", "a", {65}), ("up", "a", set()),
            ("down", "Shift_L", {160}), ("down", shift_r, {160, 161}), ("hold", None, {160, 161}),
            ("up", "Shift_L", {161}), ("up", shift_r, set()),
            ("down", "Shift_L", {160}), ("up", "Shift_L", set()),
            ("down", "KP_Enter", {1025}), ("down", "Return", {13, 1025}),
            ("up", "KP_Enter", {13}), ("up", "Return", set()),
        ]
        for n, (action, key, lit) in enumerate(steps):
            with self.subTest(step=n, action=action, key=key):
                if action == "down":
                    self.wine.key_down(key)
                elif action == "up":
                    self.wine.key_up(key)
                else:
                    time.sleep(1.0)  # past the idle purge of released keys: held keys stay
                self.expect_held(lit, codes)
        # Without debug the title stays.
        self.assertEqual(self.wine.window(window["hwnd"])["title"], TITLE)
        self.close_and_wait(program, window)

    def test_debug_title_shows_the_code_of_each_press(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0, debug=1))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        self.pointer_to_blank()
        for key, title in [("a", "65"), ("KP_Enter", "1025"), ("Return", "13"),
                           (x_keycode(self.wine.display, "Shift_R"), "161"), ("F5", "116")]:
            with self.subTest(key=key):
                self.wine.key(key)
                shown = poll(lambda: self.wine.window(window["hwnd"])["title"] == title, RESPONSE, 0.01)
                self.assertTrue(shown, "title %r, want %r" % (self.wine.window(window["hwnd"])["title"], title))
        self.close_and_wait(program, window)


class Colours(InputTestCase):
    def test_colours_from_the_settings_file_show_at_the_next_start(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0))
        keys = layout_keys(PADS_LAYOUT)
        blank = (225, 5)  # client point outside every key
        new = dict(back=(120, 80, 0), loose=(30, 160, 60), pressed=(200, 40, 90))
        for run, colours in [("defaults", dict(back=BACK, loose=LOOSE, pressed=HELD)), ("changed", new)]:
            with self.subTest(run=run):
                if run == "changed":
                    # The file the first run saved at its end, with three colours edited.
                    changes = {base + part: value for base, rgb in new.items() for part, value in zip("RGB", rgb)}
                    inst.write(SETTINGS, with_settings(x=0, y=0, **changes))
                program, window = self.start_window(inst)
                self.window, self.keys = window, keys
                self.pointer_to_blank()
                a, ret = self.face_point(65), self.face_point(13)
                wait_until(lambda: self.wine.screenshot().pixel(*a) == colours["loose"], 10,
                           message="loose face never showed %r" % (colours["loose"],))
                self.wine.key_down("a")
                shot = wait_until(lambda: (lambda s: s.pixel(*a) == colours["pressed"] and s)(self.wine.screenshot()),
                                  RESPONSE, 0.01, message="held face never showed %r" % (colours["pressed"],))
                self.wine.key_up("a")
                self.assertEqual(shot.pixel(*ret), colours["loose"])
                self.assertEqual(shot.pixel(*self.screen(*blank)), colours["back"])
                self.close_and_wait(program, window)


class Trapping(InputTestCase):
    def test_scroll_lock_traps_keys_from_other_programs_but_not_from_the_picture(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0, trapKB=1))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        sink, lines = self.start_sink((0, 300, 400, 200))
        self.wine.move(*harness.client_centre(sink))
        self.assertTrue(self.wine.set_foreground(sink["hwnd"]))
        wait_until(lambda: self.wine.window(sink["hwnd"])["foreground"], 5, message="kvsink not in the foreground")
        codes = [65, 145]

        def key_lines():
            return [l for l in lines() if l.startswith(("keydown", "keyup"))]

        def expect_sink(tail, start):
            wait_until(lambda: key_lines()[start:] == tail, 5, message="kvsink got %r" % key_lines())

        # Under Wine the X server has no Scroll Lock state, and Wine's X driver "corrects" the
        # Windows toggle with a made-up Scroll Lock press and release before the next key that
        # comes from X, which would toggle trapping back. So Scroll Lock comes from X, and
        # the letters after it from SendInput (Windows-side input, which the hook sees alike).
        def type_a(down, up):
            # Seen lit, then seen dark: the hook has had both events and given its answer.
            down()
            self.expect_held({65}, codes)
            up()
            self.expect_held(set(), codes)

        by_x = (lambda: self.wine.key_down("a"), lambda: self.wine.key_up("a"))
        by_send_input = (lambda: self.assertTrue(self.wine.send_keys("65:down")),
                         lambda: self.assertTrue(self.wine.send_keys("65:up")))
        try:
            type_a(*by_x)
            expect_sink(["keydown 65", "keyup 65"], 0)

            # Trapping on: the press goes through, its release turns trapping on and is kept.
            self.wine.key("Scroll_Lock")
            expect_sink(["keydown 145"], 2)
            type_a(*by_send_input)
            time.sleep(0.3)  # kvsink would have logged them by now
            self.assertEqual(key_lines()[2:], ["keydown 145"], "trapped keys reached kvsink")

            # Trapping off: the press is kept, its release turns trapping off and goes through.
            self.wine.key("Scroll_Lock")
            expect_sink(["keyup 145"], 3)
            type_a(*by_send_input)
            expect_sink(["keydown 65", "keyup 65"], 4)
            self.close_and_wait(program, window)
        finally:
            # Leave Wine's Scroll Lock toggle as X has it (off) for later tests: any key from
            # X into a Wine window makes Wine set it straight.
            self.wine.key("Shift_L")
            time.sleep(0.2)


    def test_a_key_held_across_a_pause_with_trapping_on_reaches_the_program_below_released(self):
        inst = self.install(layouts={"us_intl.kb": PADS_LAYOUT}, settings=with_settings(x=0, y=0, trapKB=1))
        program, window = self.start_drawn(inst, layout_keys(PADS_LAYOUT))
        sink, lines = self.start_sink((0, 300, 400, 200))
        self.wine.move(*harness.client_centre(sink))
        self.assertTrue(self.wine.set_foreground(sink["hwnd"]))
        wait_until(lambda: self.wine.window(sink["hwnd"])["foreground"], 5, message="kvsink not in the foreground")

        def key_lines():
            return [l for l in lines() if l.startswith(("keydown", "keyup", "syskeydown", "syskeyup"))]

        def title_is(want):
            wait_until(lambda: self.wine.window(window["hwnd"])["title"] == want, 3,
                       message="title %r, want %r" % (self.wine.window(window["hwnd"])["title"], want))

        def send(*keys):
            self.assertTrue(self.wine.send_keys(*keys))
            time.sleep(0.1)

        try:
            # Trapping on from X (see above for why only Scroll Lock comes from there).
            self.wine.key("Scroll_Lock")
            wait_until(lambda: key_lines() == ["keydown 145"], 5, message="kvsink got %r" % key_lines())
            send("162:down", "163:e:down")  # both Ctrl keys: paused
            title_is(TITLE + " (paused)")
            send("65:down")  # paused: A goes through
            wait_until(lambda: "keydown 65" in key_lines(), 5, message="A never reached kvsink: %r" % key_lines())
            send("162:up", "163:e:up")
            send("163:e:down", "162:down")  # pressed while paused: resumes
            title_is(TITLE)
            send("65:up", "162:up", "163:e:up")
            self.wine.key("Scroll_Lock")  # trapping off: its release goes through
            wait_until(lambda: key_lines()[-1:] == ["keyup 145"], 5, message="kvsink got %r" % key_lines())
            # Every key kvsink saw go down it also saw go up: none is left held there.
            last = {}
            for line in key_lines():
                verb, key = line.split(" ", 1)
                last[key] = verb.endswith("up")
            self.assertIn("keyup 65", key_lines())
            self.assertEqual([k for k, released in last.items() if not released], [],
                             "kvsink got %r" % key_lines())
            self.close_and_wait(program, window)
        finally:
            self.wine.key("Shift_L")
            time.sleep(0.2)


class MouseKeys(InputTestCase):
    def start_shipped(self, **settings):
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0, **settings))
        with open(inst.file("us_intl.kb"), "rb") as f:
            keys = layout_keys(f.read())
        program, window = self.start_drawn(inst, keys)
        # Presses go to another program below Keyvista: a right click on Keyvista opens its menu.
        sink, _ = self.start_sink((0, 420, 600, 300))
        self.wine.move(*harness.client_centre(sink))
        return program, window

    def test_buttons_and_wheel_directions_of_the_shipped_layout(self):
        hold = 600
        program, window = self.start_shipped(scrollHold=hold)
        codes = sorted(MOUSE_BUTTON_CODES | WHEEL_CODES)
        # xdotool buttons: 1 left, 2 middle, 3 right, 8/9 the extra buttons.
        for button, code in [(1, 1026), (3, 1027), (2, 1033), (8, 1034), (9, 1035)]:
            with self.subTest(button=button, code=code):
                self.wine.mouse_down(button)
                self.expect_held({code}, codes)
                self.wine.mouse_up(button)
                self.expect_held(set(), codes)
        # 4/5 the wheel forward/back, 6/7 the horizontal wheel left/right.
        for button, code in [(4, 1029), (5, 1030), (6, 1032), (7, 1031)]:
            with self.subTest(wheel=button, code=code):
                notch = time.monotonic()
                self.wine.click(button=button)
                self.expect_held({code}, codes)
                self.expect_held(set(), codes, timeout=hold / 1000 + 1.0)
                # The dark picture was taken after the hold had run out, never before.
                self.assertGreaterEqual(time.monotonic() - notch, hold / 1000 - 0.03)
        self.close_and_wait(program, window)

    def test_mouse_hook_only_when_the_settings_ask_for_it(self):
        # (hookMouse, trapMouse, whether a left press lights the L key)
        for hook, trap, lights in [(0, 0, False), (0, 1, True), (1, 0, True)]:
            with self.subTest(hookMouse=hook, trapMouse=trap):
                program, window = self.start_shipped(hookMouse=hook, trapMouse=trap)
                codes = sorted(MOUSE_BUTTON_CODES)
                self.wine.mouse_down(1)
                if lights:
                    self.expect_held({1026}, codes)
                else:
                    # Several render passes go by and the key stays dark.
                    time.sleep(0.5)
                    self.expect_held(set(), codes)
                self.wine.mouse_up(1)
                # The keyboard hook is there either way: the picture is live.
                self.wine.key_down("a")
                self.expect_held({0x41}, [0x41])
                self.wine.key_up("a")
                self.close_and_wait(program, window)
                self.wine.end_test()
                self.wine.begin_test(self.id())

    def test_scroll_counter_shows_the_notches_as_the_label(self):
        # Reference keys "1" and "3" of the same size, held, show what a count must look like.
        keys = [(1026, 10, 10, 70, 50, "L", "L", 0, 0), (1029, 90, 10, 70, 50, "%up%", "%up%", 0, 0),
                (49, 170, 10, 70, 50, "1", "1", 0, 0), (51, 250, 10, 70, 50, "3", "3", 0, 0)]
        data = layout(400, 120, keys)
        inst = self.install(layouts={"us_intl.kb": data},
                            settings=with_settings(x=0, y=0, scrollCounter=1, scrollHold=3000))
        program, window = self.start_drawn(inst, layout_keys(data))
        self.pointer_to_blank()

        def face(shot, code):
            x, y, w, h = self.keys[code]
            left, top = self.screen(x, y)
            return shot.crop((left, top, left + int(w), top + int(h))).rgb

        def alike(a, b):
            # The same text drawn at another place may differ by a level or two of
            # anti-aliasing; another text differs by whole glyph shapes.
            return len(a) == len(b) and all(abs(p - q) <= 8 for p, q in zip(a, b))

        self.wine.key_down("1", "3")
        self.expect_held({49, 51}, [49, 51, 1029])
        looks = {}
        for notches, like in [(1, 49), (2, 51)]:
            self.wine.click(button=4, repeat=notches)
            looks[like] = wait_until(
                lambda: (lambda s: alike(face(s, 1029), face(s, like)) and s)(self.wine.screenshot()), 2.5, 0.01,
                message="the wheel key never looked like the held key %d" % like)
        self.wine.key_up("1", "3")
        self.assertFalse(alike(face(looks[49], 1029), face(looks[51], 1029)))
        # Once the hold has run out the key is loose again with its arrow.
        shot = self.expect_held(set(), [49, 51, 1029], timeout=4.5)
        self.assertFalse(alike(face(shot, 1029), face(shot, 49)))
        self.close_and_wait(program, window)


class SpeedIndicator(InputTestCase):
    REST = (0, 200, 0)   # mouseSpeed1: ring, centre dot, the wedge's tip
    FULL = (255, 0, 0)   # mouseSpeed2: towards this as the mouse gets faster

    @staticmethod
    def blended(pixel):
        # Between REST and FULL, clearly away from REST; the background has blue in it.
        r, g, b = pixel
        return r >= 30 and b == 0

    def test_wedge_points_where_the_mouse_goes_and_sinks_to_rest(self):
        radius = 100
        data = layout(1000, 700, [(1028, 400, 250, 2 * radius, 2 * radius, "%0%", "%0%", 0, 0),
                                  plain_key(65, 10, 10)])
        settings = dict(zip(("mouseSpeed1R", "mouseSpeed1G", "mouseSpeed1B"), self.REST))
        settings.update(zip(("mouseSpeed2R", "mouseSpeed2G", "mouseSpeed2B"), self.FULL))
        inst = self.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0, **settings))
        program, window = self.start_drawn(inst, layout_keys(data))
        cx, cy = self.screen(400 + radius, 250 + radius)
        reach = int(radius * 1.25 * harness.SCALE)  # the outer dot sticks out of the ring by its radius
        box = (cx - reach, cy - reach, cx + reach, cy + reach)
        # A loop around the indicator, one side at a time, about 1 px/ms: the speed factor
        # is then a quarter, so the far end of the wedge is a quarter of the way to FULL.
        corners = [(50, 650), (950, 650), (950, 50), (50, 50), (50, 650)]
        # (direction, the half of the box ahead of the movement, the half behind it)
        halves = {"right": ((cx + 1, cy - reach, cx + reach, cy + reach), (cx - reach, cy - reach, cx, cy + reach)),
                  "up": ((cx - reach, cy - reach, cx + reach, cy), (cx - reach, cy + 1, cx + reach, cy + reach)),
                  "left": ((cx - reach, cy - reach, cx, cy + reach), (cx + 1, cy - reach, cx + reach, cy + reach)),
                  "down": ((cx - reach, cy + 1, cx + reach, cy + reach), (cx - reach, cy - reach, cx + reach, cy))}
        self.wine.move(*self.screen(*corners[0]))
        self.expect_at_rest(box, cx, cy)
        for (start, end), direction in zip(zip(corners, corners[1:]), ["right", "up", "left", "down"]):
            ahead, behind = halves[direction]
            with self.subTest(direction=direction):
                mover = self.glide(start, end)
                seen = []

                def wedge():
                    shot = self.wine.screenshot()
                    counts = [sum(map(self.blended, shot.pixels(half))) for half in (ahead, behind)]
                    seen[:] = counts
                    return counts[0] >= 100 and shot
                shot = poll(wedge, 1.5, 0.01)
                mover.join()
                self.assertTrue(shot, "no wedge ahead while moving %s (blended pixels ahead, behind: %r)"
                                % (direction, seen))
                self.assertEqual(sum(map(self.blended, shot.pixels(behind))), 0,
                                 "blended pixels behind the movement %s" % direction)
                self.assertEqual(shot.pixel(cx, cy), self.REST)
                self.expect_at_rest(box, cx, cy)
        self.close_and_wait(program, window)

    def glide(self, start, end, step_px=20, step_s=0.02):
        """Moves the pointer from start to end (client points) in a background thread."""
        (x0, y0), (x1, y1) = start, end
        steps = max(abs(x1 - x0), abs(y1 - y0)) // step_px
        args = []
        for i in range(1, steps + 1):
            args += ["mousemove"] + [str(v) for v in self.screen(x0 + (x1 - x0) * i // steps,
                                                                   y0 + (y1 - y0) * i // steps)]
            args += ["sleep", str(step_s)]
        mover = threading.Thread(target=self.wine.xdotool, args=args)
        mover.start()
        return mover

    def expect_at_rest(self, box, cx, cy):
        """Within a second of the mouse stopping only the ring and centre dot remain, in REST."""
        def rest():
            shot = self.wine.screenshot()
            return set(shot.colours(box)) == {BACK, self.REST} and shot.pixel(cx, cy) == self.REST and shot
        shot = poll(rest, 1.0, 0.01)
        self.assertTrue(shot, "the indicator did not come to rest: colours %r"
                        % self.wine.screenshot().colours(box).most_common(6))
        # Besides the dot, a ring: REST pixels far from the centre, all round it.
        radius = (cx - box[0]) / 1.25
        left, top, right, bottom = box
        far = [(x, y) for y in range(top, bottom) for x in range(left, right)
               if (x - cx) ** 2 + (y - cy) ** 2 > (radius / 2) ** 2 and shot.pixel(x, y) == self.REST]
        self.assertGreater(len(far), 3 * radius, "no ring around the centre dot")
        self.assertEqual({(x > cx, y > cy) for x, y in far}, {(a, b) for a in (False, True) for b in (False, True)})


class ShippedLayout(InputTestCase):
    def test_every_key_face_lies_inside_the_window(self):
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        with open(inst.file("us_intl.kb"), "rb") as f:
            # The speed indicator is a ring, not a face.
            records = [(code, rect) for code, rect in layout_records(f.read()) if code != 1028]
        program, window = self.start_drawn(inst, dict(records))
        self.pointer_to_blank()
        shot = self.shot("us_intl")
        cw, ch = window["client_size"]
        for code, (x, y, w, h) in records:
            right, bottom = int(x + w) - 1, int(y + h) - 1
            with self.subTest(code=code):
                self.assertTrue(right * harness.SCALE < cw and bottom * harness.SCALE < ch,
                                "key %d ends at (%d, %d) beyond the %dx%d client area" % (code, right, bottom, cw, ch))
                # The first and last pixels the face covers on the screen, at any scale.
                ox, oy = window["client_origin"]
                left, top = ox + math.ceil(x * harness.SCALE), oy + math.ceil(y * harness.SCALE)
                last_x, last_y = ox + math.ceil((x + w) * harness.SCALE) - 1, oy + math.ceil((y + h) * harness.SCALE) - 1
                corners = [(left, top), (last_x, top), (left, last_y), (last_x, last_y)]
                self.assertEqual([shot.pixel(*p) for p in corners], [LOOSE] * 4)
        # Just beyond the farthest faces there is background, not a face cut by the edge.
        far_right = max((rect for _, rect in records), key=lambda k: k[0] + k[2])
        far_down = max((rect for _, rect in records), key=lambda k: k[1] + k[3])
        self.assertEqual(shot.pixel(*self.screen(far_right[0] + far_right[2], far_right[1])), BACK)
        self.assertEqual(shot.pixel(*self.screen(far_down[0], far_down[1] + far_down[3])), BACK)
        self.close_and_wait(program, window)
