"""Pads as the user sees them: the real exe under Wine with the scripted XInput of
tools/kvpad.cpp standing in for Wine's own in the system folder, its pads set by the test
through their state file, judged by screenshots of the shipped gamepad.kb."""

import os
import shutil
import time

import harness
from harness import poll, wait_until
from keyvista import CLASS, TITLE, layout, with_settings
from pad import (BUTTON_BITS, LEFT_STICK, LEFT_TRIGGER, PAD_CODES, RIGHT_STICK, RIGHT_TRIGGER, PadState, pad_env,
                 pad_session, put_system_xinput, state_folder)
from test_input import FACE_INSET, HELD, LOOSE, InputTestCase, layout_keys, rgb_value

RESPONSE = 0.5
BLACK = (0, 0, 0)   # the loose label colour (the default), of the sticks' circles and dots


def shipped_pad_layout():
    with open(os.path.join(harness.layouts_dir(), "gamepad.kb"), "rb") as f:
        return f.read()


class PadTestCase(InputTestCase):
    """Runs in the pad session; self.pads is a fresh state file with every slot empty."""

    def setUp(self):
        self.wine = pad_session()
        self.wine.begin_test(self.id())
        put_system_xinput(self.wine, True)
        self.pads = PadState(state_folder(self.wine))

    def start_pad(self, settings=None, layouts=None, env=None, exe_files=None):
        """Starts Keyvista on gamepad.kb (or `layouts`) with the pads of self.pads and waits
        for its first frame."""
        data = shipped_pad_layout()
        inst = self.install(layouts=layouts or {"us_intl.kb": data},
                            settings=settings if settings is not None else with_settings(x=0, y=0),
                            files=exe_files)
        program = inst.start(extra_env=env if env is not None else pad_env(self.pads))
        self.addCleanup(program.kill)
        self.window = self.wine.wait_window(CLASS, TITLE, 15)
        self.keys = layout_keys(next(iter((layouts or {"us_intl.kb": data}).values())))
        code = next(iter(self.keys))
        wait_until(lambda: self.wine.screenshot().pixel(*self.face_point(code)) == LOOSE, 10,
                   message="the first frame never showed; output: %s" % program.output()[-800:])
        return program, inst

    def expect_faces(self, held, codes, timeout=RESPONSE):
        """Waits until exactly `held` among `codes` show the held face, the rest the loose one."""
        want = {c: HELD if c in held else LOOSE for c in codes}
        seen = {}

        def matches():
            shot = self.wine.screenshot()
            seen.update({c: shot.pixel(*self.face_point(c)) for c in codes})
            return shot if seen == want else None
        shot = poll(matches, timeout, 0.01)
        if not shot:
            wrong = {c: seen.get(c) for c in codes if seen.get(c) != want[c]}
            self.fail("want held %r; these show otherwise: %r" % (sorted(held), wrong))
        return shot

    def expect_faces_throughout(self, held, codes, period, extra=None):
        """Exactly `held` among `codes` show the held face at every look during the period (face
        points read straight from the X server); `extra(shot)`, when given, must give None on a
        screenshot taken between the looks as well."""
        want = {c: rgb_value(HELD if c in held else LOOSE) for c in codes}
        points = {c: self.face_point(c) for c in codes}
        x = harness.XConnection(self.wine.display)

        def read():
            faces = {c: x.pixel(*p) for c, p in points.items()}
            if faces == want and extra:
                return extra(self.wine.screenshot()) or faces
            return faces
        try:
            seen = harness.watch(read, want, period)
        finally:
            x.close()
        if seen is not None:
            shown = {c: "#%06x" % v for c, v in seen.items() if v != want[c]} if isinstance(seen, dict) else seen
            self.fail("want held %r throughout %.1f s; the screen showed %r" % (sorted(held), period, shown))

    def key_rect(self, code):
        x, y, w, h = self.keys[code]
        left, top = self.screen(x, y)
        return left, top, left + int(w), top + int(h)

    def fill_rows(self, shot, code):
        """Rows of the key (from its top) whose pixel a little inside its left edge shows the held face."""
        x, y, w, h = self.keys[code]
        return [row for row in range(int(h)) if shot.pixel(*self.screen(x + FACE_INSET, y + row)) == HELD]

    def dot_centre(self, shot, code):
        """The centre of the stick's dot (label-coloured pixels inside its circle, clear of the
        circle's line), relative to the key's centre with +y up, or None."""
        x, y, w, h = self.keys[code]
        radius = 0.45 * min(w, h)
        cx, cy = x + w / 2, y + h / 2
        xs, ys = [], []
        for py in range(int(y), int(y + h)):
            for px in range(int(x), int(x + w)):
                if (px + 0.5 - cx) ** 2 + (py + 0.5 - cy) ** 2 > (radius - 2.5) ** 2:
                    continue
                if shot.pixel(*self.screen(px, py)) == BLACK:
                    xs.append(px + 0.5)
                    ys.append(py + 0.5)
        if not xs:
            return None
        return (sum(xs) / len(xs) - cx, cy - sum(ys) / len(ys))


class PadButtons(PadTestCase):
    def test_each_button_lights_its_key_and_only_while_held(self):
        self.pads.set(0)
        self.start_pad()
        buttons = sorted(BUTTON_BITS)
        self.expect_faces(set(), PAD_CODES)
        for code in buttons:
            with self.subTest(code=code):
                self.pads.set(0, buttons=BUTTON_BITS[code])
                self.expect_faces({code}, PAD_CODES)
        self.pads.set(0, buttons=sum(BUTTON_BITS.values()))
        self.expect_faces(set(buttons), PAD_CODES)
        self.pads.set(0)
        self.expect_faces(set(), PAD_CODES)

    def test_debug_title_shows_buttons_and_pressed_triggers_but_not_sticks(self):
        self.pads.set(0)
        self.start_pad(settings=with_settings(x=0, y=0, debug=1))
        hwnd = self.window["hwnd"]
        for values, title in [(dict(buttons=0x1000), "1040"), (dict(buttons=0x0008), "1053"),
                              (dict(rt=30), "1055"), (dict(lx=30000, ly=30000), "1055")]:
            with self.subTest(title=title, values=values):
                self.pads.set(0, **values)
                shown = poll(lambda: self.wine.window(hwnd)["title"] == title, RESPONSE, 0.01)
                self.assertTrue(shown, "title %r, want %r" % (self.wine.window(hwnd)["title"], title))
        # The last step moved a stick (its key lit) but left the title alone.
        self.expect_faces({LEFT_STICK, 1058, 1061}, {LEFT_STICK, 1058, 1061, RIGHT_TRIGGER})


class PadTriggersAndSticks(PadTestCase):
    def test_a_trigger_fills_from_the_bottom_and_its_label_turns_at_thirty(self):
        self.pads.set(0)
        self.start_pad(settings=with_settings(x=0, y=0, pressedFontR=255))
        height = int(self.keys[LEFT_TRIGGER][3])
        for pull in (128, 255, 64, 0):
            with self.subTest(pull=pull):
                self.pads.set(0, lt=pull)
                want = round(height * pull / 255)

                def filled():
                    rows = self.fill_rows(self.wine.screenshot(), LEFT_TRIGGER)
                    return (rows,) if abs(len(rows) - want) <= 1 else None
                seen = poll(filled, RESPONSE, 0.02)
                self.assertTrue(seen, "about %d rows filled, seen %r" % (
                    want, self.fill_rows(self.wine.screenshot(), LEFT_TRIGGER)))
                rows = seen[0]  # from the bottom: the filled rows are the last ones, without a gap
                self.assertEqual(rows, list(range(height - len(rows), height)))
        # The label: loose colour (black) below 30, the held label colour (red) from 30. The
        # label is smoothed into the face, so its pixels are told apart by their tint.
        label_area = self.key_rect(LEFT_TRIGGER)

        def label_tints(shot):
            pixels = list(shot.pixels(label_area))
            red = sum(1 for r, g, b in pixels if r - g > 60 and g == b)
            dark = sum(1 for r, g, b in pixels if r == g == b and r < 70)
            return red, dark
        for pull, want_red in ((29, False), (30, True)):
            with self.subTest(label_at=pull):
                self.pads.set(0, lt=pull)
                shown = poll(lambda: (lambda red, dark: (red > 10 and dark == 0) if want_red else
                                      (dark > 10 and red == 0))(*label_tints(self.wine.screenshot())), RESPONSE, 0.02)
                self.assertTrue(shown, "the label of LT at pull %d: red and dark pixels %r" % (
                    pull, label_tints(self.wine.screenshot())))
        # The right trigger is its own.
        self.pads.set(0, rt=255)
        self.expect_faces({RIGHT_TRIGGER}, {LEFT_TRIGGER, RIGHT_TRIGGER})

    def test_a_stick_pushed_right_moves_its_dot_right_and_up_moves_it_up(self):
        self.pads.set(0)
        self.start_pad()
        w, h = self.keys[RIGHT_STICK][2:]
        radius = 0.45 * min(w, h)
        shot = self.expect_faces(set(), {RIGHT_STICK, 1065})
        centre = self.dot_centre(shot, RIGHT_STICK)
        self.assertIsNotNone(centre, "no dot at rest")
        self.assertLess(abs(centre[0]) + abs(centre[1]), 2, "the resting dot is off centre: %r" % (centre,))
        # 20000 of 32767 with the default 10 % dead zone: (0.610 - 0.1) / 0.9 of the radius.
        reach = (20000 / 32767 - 0.1) / 0.9 * radius
        diagonal = ((2 * 17000 ** 2) ** 0.5 / 32767 - 0.1) / 0.9 * radius / 2 ** 0.5
        for values, lit, want in [(dict(rx=20000), {RIGHT_STICK, 1065}, (reach, 0)),
                                  (dict(ry=20000), {RIGHT_STICK, 1062}, (0, reach)),
                                  (dict(rx=-17000, ry=-17000), {RIGHT_STICK, 1063, 1064}, (-diagonal, -diagonal)),
                                  (dict(rx=1500, ry=-1500), set(), (0, 0))]:
            with self.subTest(values=values):
                self.pads.set(0, **values)
                self.expect_faces(lit, {RIGHT_STICK, LEFT_STICK} | set(range(1058, 1066)))
                # A change is a few records (codes, then the stick's level): a frame may come
                # between them, and the next one, a pass later, shows all of it.
                seen = []

                def dot_there():
                    dot = self.dot_centre(self.wine.screenshot(), RIGHT_STICK)
                    seen[:] = [dot]
                    return dot and abs(dot[0] - want[0]) <= 2.5 and abs(dot[1] - want[1]) <= 2.5
                self.assertTrue(poll(dot_there, RESPONSE, 0.02), "dot at %r, want %r" % (seen, want))

    def test_jitter_inside_the_dead_zone_presents_nothing(self):
        from compare import DamageCounter
        self.pads.set(0)
        self.start_pad(settings=with_settings(x=0, y=0, stickDeadZone=10))
        left, top = self.window["client_origin"]
        width, height = self.window["client_size"]
        self.wine.move(left + width - 5, top + height - 5)
        time.sleep(1.5)  # whatever start-up still draws
        damage = DamageCounter(self.wine.display, (left, top, left + width, top + height))
        try:
            t0 = time.perf_counter()
            for i in range(200):  # within 2900 of the centre; 10 % is 3277
                self.pads.set(0, lx=(i * 797) % 4000 - 2000, ly=(i * 1291) % 4000 - 2000,
                              rx=2000 - (i * 331) % 4000, ry=(i * 13) % 200 - 100)
                time.sleep(0.01)
            t1 = time.perf_counter()
            time.sleep(0.3)
            self.assertEqual(damage.bursts(t0, time.perf_counter()), 0, "frames presented while the sticks jittered")
            # The counter sees a frame when one comes.
            self.pads.set(0, buttons=0x1000)
            self.expect_faces({1040}, {1040})
            time.sleep(0.2)
            self.assertGreaterEqual(damage.bursts(t1, time.perf_counter()), 1)
        finally:
            damage.close()
        self.expect_faces(set(), {LEFT_STICK, RIGHT_STICK})


class PadConnections(PadTestCase):
    def test_unplugging_leaves_everything_loose_and_plugging_in_again_shows_the_pad(self):
        self.pads.set(0)
        self.start_pad()
        busy = dict(buttons=0x1000 | 0x0100, lt=255, lx=30000, ry=-30000)
        lit = {1040, 1044, LEFT_TRIGGER, LEFT_STICK, 1061, RIGHT_STICK, 1063}
        self.pads.set(0, **busy)
        self.expect_faces(lit, PAD_CODES)
        self.pads.unplug(0)
        self.expect_faces(set(), PAD_CODES)
        self.assertEqual(self.fill_rows(self.wine.screenshot(), LEFT_TRIGGER), [])
        # Back again, within the second an empty slot waits for its next probe.
        self.pads.set(0, **busy)
        self.expect_faces(lit, PAD_CODES, timeout=1.5)

    def test_the_named_slot_is_used_and_the_default_follows_the_lowest(self):
        self.pads.set(0, buttons=0x1000)   # A on the pad in slot 0
        self.pads.set(1, buttons=0x2000)   # B on the pad in slot 1
        program, _ = self.start_pad(settings=with_settings(x=0, y=0, gamepad=1))
        self.expect_faces({1041}, {1040, 1041})
        self.pads.set(0, buttons=0x4000)   # slot 0 changes: nothing shows
        self.expect_faces_throughout({1041}, {1040, 1041, 1042}, 0.6)
        self.pads.unplug(1)
        self.expect_faces(set(), {1040, 1041, 1042})
        self.close_and_wait(program, self.window)

        self.pads.set(1, buttons=0x2000)
        self.start_pad()   # no "gamepad": the lowest connected slot
        self.expect_faces({1042}, {1040, 1041, 1042})
        self.pads.unplug(0)
        self.expect_faces({1041}, {1040, 1041, 1042})

    def test_empty_slots_are_asked_at_most_once_a_second_and_the_pad_often_while_in_use(self):
        self.pads.set(2)
        self.start_pad()
        time.sleep(2.5)  # the pad plugged in at the start was a change: past its quick pace

        def rates(seconds, busy=False):
            before = [self.pads.calls(s) for s in range(4)]
            t0 = time.monotonic()
            n = 0
            while time.monotonic() - t0 < seconds:
                if busy:  # a trigger pulled on and on: each step is a change the picture shows
                    n += 1
                    self.pads.set(2, lt=(n * 40) % 256)
                time.sleep(0.01)
            elapsed = time.monotonic() - t0
            return [(self.pads.calls(s) - before[s]) / elapsed for s in range(4)], elapsed

        resting, seconds = rates(3)
        for slot in (0, 1, 3):
            self.assertLessEqual(resting[slot] * seconds, seconds + 1, "slot %d: %.1f reads a second" % (slot, resting[slot]))
            self.assertGreaterEqual(resting[slot] * seconds, 2, "slot %d never probed" % slot)
        # Left alone, the pad is read at the render pass's pace (33 ms); in use, every 8 ms.
        self.assertGreater(resting[2], 15, "slot 2 at rest: %.1f reads a second" % resting[2])
        self.assertLess(resting[2], 45, "slot 2 at rest: %.1f reads a second" % resting[2])
        busy, _ = rates(2, busy=True)
        self.assertGreater(busy[2], 70, "slot 2 in use: %.1f reads a second" % busy[2])


class PadLoading(PadTestCase):
    def test_xinput_comes_from_the_system_folder_only(self):
        dll = os.path.join(harness.build_dir(), "kvpad.dll")
        with open(dll, "rb") as f:
            scripted = f.read()
        self.pads.set(0, buttons=0x1000)
        # Beside the exe under every name XInput is looked for; the system folder has none
        # of ours, so Wine's own 1.3 (which knows no pads here) answers.
        put_system_xinput(self.wine, False)
        names = ("xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll")
        program, inst = self.start_pad(exe_files={n: scripted for n in names},
                                       env=pad_env(self.pads, "xinput1_4,xinput1_3,xinput9_1_0=n,b"))
        self.expect_faces_throughout(set(), {1040}, 1.0)
        self.assertEqual(self.pads.loads(), 0, "the DLL beside the exe was loaded from %r" % self.pads.loaded_from())
        self.close_and_wait(program, self.window)
        # The same file in the system folder is used.
        put_system_xinput(self.wine, True)
        self.start_pad()
        self.expect_faces({1040}, {1040})
        self.assertEqual(self.pads.loads(), 1)
        self.assertTrue(self.pads.loaded_from().lower().endswith("\\system32\\xinput1_4.dll"), self.pads.loaded_from())

    def test_without_xinput_1_4_the_older_ones_are_used(self):
        for name, overrides in (("xinput1_3.dll", "xinput1_4=d;xinput1_3=n"),
                                ("xinput9_1_0.dll", "xinput1_4,xinput1_3=d;xinput9_1_0=n")):
            with self.subTest(name=name):
                self.addCleanup(put_system_xinput, self.wine, False, name)
                put_system_xinput(self.wine, True, name)
                self.pads = PadState(state_folder(self.wine))
                self.pads.set(0, buttons=0x2000)
                program, _ = self.start_pad(env=pad_env(self.pads, overrides))
                self.expect_faces({1041}, {1040, 1041})
                self.assertTrue(self.pads.loaded_from().lower().endswith("\\" + name), self.pads.loaded_from())
                self.close_and_wait(program, self.window)

    def test_without_any_xinput_keys_still_work_and_pad_codes_stay_loose(self):
        self.pads.set(0, buttons=0x1000)
        data = layout(300, 120, [(65, 10, 10, 60, 60, "%0%", "%0%", 0, 0), (1040, 80, 10, 60, 60, "%0%", "%0%", 0, 0)])
        self.start_pad(layouts={"us_intl.kb": data},
                       env=pad_env(self.pads, "xinput1_4,xinput1_3,xinput9_1_0=d"))
        self.wine.move(*self.screen(250, 60))
        self.wine.key_down("a")
        self.expect_faces({65}, {65, 1040})
        self.wine.key_up("a")
        self.expect_faces(set(), {65, 1040})
        self.assertEqual(self.pads.loads(), 0)

    def test_a_layout_without_pad_codes_never_loads_xinput(self):
        self.pads.set(0, buttons=0x1000)
        data = layout(300, 120, [(65, 10, 10, 60, 60, "%0%", "%0%", 0, 0)])
        program, _ = self.start_pad(layouts={"us_intl.kb": data})
        time.sleep(1)
        self.assertEqual(self.pads.loads(), 0)
        self.assertEqual(sum(self.pads.calls(s) for s in range(4)), 0)


class PadWithTheRest(PadTestCase):
    def test_buttons_and_triggers_count_sticks_do_not_and_the_total_key_shows_it(self):
        keys = [(1040, 10, 10, 60, 60, "%0%", "%0%", 0, 0), (1054, 80, 10, 60, 60, "%0%", "%0%", 0, 0),
                (1057, 150, 10, 60, 60, "%0%", "%0%", 0, 0), (1037, 10, 80, 200, 50, "Total%20%#", "Total%20%#", 0, 0)]
        data = layout(300, 170, keys)
        self.pads.set(0)
        program, inst = self.start_pad(layouts={"us_intl.kb": data})
        total = self.key_rect(1037)
        first = self.wine.screenshot().crop(total)
        for _ in range(3):
            self.pads.set(0, buttons=0x1000)
            self.expect_faces({1040}, {1040, 1054})
            self.pads.set(0)
            self.expect_faces(set(), {1040, 1054})
        self.pads.set(0, lt=255)
        self.expect_faces({1054}, {1040, 1054})
        self.pads.set(0, rx=30000, ry=-30000)  # the trigger let go, the stick pushed: no press
        self.expect_faces({1057}, {1040, 1054, 1057})
        self.pads.set(0)
        self.expect_faces(set(), {1040, 1054, 1057})
        self.assertTrue(poll(lambda: self.wine.screenshot().crop(total).rgb != first.rgb, 1.0, 0.05),
                        "the total key never changed")
        self.close_and_wait(program, self.window)
        stats = inst.read("Keyvista.stats").decode("latin-1").split("\r\n")
        self.assertEqual(stats[0], "total 4")
        self.assertEqual(stats[2:], ["key 1040 3", "key 1054 1", ""])

    def test_while_paused_the_pad_shows_nothing_and_after_it_the_pad_lights_again(self):
        from test_input import x_keycode
        self.pads.set(0)
        self.start_pad(settings=with_settings(x=0, y=0, debug=1))
        hwnd = self.window["hwnd"]
        self.wine.move(*self.screen(self.window["client_size"][0] - 5, self.window["client_size"][1] - 5))
        ctrl_r = x_keycode(self.wine.display, "Control_R")
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        self.wine.key_up(ctrl_r)
        self.wine.key_up("Control_L")
        self.assertTrue(poll(lambda: self.wine.window(hwnd)["title"] == TITLE + " (paused)", 2.0, 0.02),
                        "not paused: title %r" % self.wine.window(hwnd)["title"])
        self.pads.set(0, buttons=0x1000, lt=255, lx=30000)

        def fill_or_dot(shot):
            # A full pull would fill every row of LT; the stick's dot stays in the middle.
            if [row for row in self.fill_rows(shot, LEFT_TRIGGER) if row >= 30]:
                return "LT fills while paused"
            centre = self.dot_centre(shot, LEFT_STICK)
            if centre is None or abs(centre[0]) + abs(centre[1]) >= 2:
                return "the dot moved while paused: %r" % (centre,)
            return None
        # The "Paused" badge in the top-left corner covers LT's probe point; its fill is looked at instead.
        self.expect_faces_throughout(set(), PAD_CODES - {LEFT_TRIGGER}, 1.0, fill_or_dot)
        self.assertEqual(self.wine.window(hwnd)["title"], TITLE + " (paused)")
        # Resumed with everything still held: the stick shows where it is and the trigger's
        # fill how far it is pulled; the button held through the pause stays dark until pressed
        # again, like keys (and the trigger's label too).
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        self.wine.key_up(ctrl_r)
        self.wine.key_up("Control_L")
        self.assertTrue(poll(lambda: self.wine.window(hwnd)["title"] != TITLE + " (paused)", 2.0, 0.02))
        self.expect_faces({LEFT_TRIGGER, LEFT_STICK, 1061}, {1040, LEFT_TRIGGER, LEFT_STICK, 1061})
        self.pads.set(0, lx=30000)
        self.expect_faces({LEFT_STICK, 1061}, {1040, LEFT_TRIGGER, LEFT_STICK, 1061})
        self.pads.set(0, buttons=0x1000, lt=255, lx=30000)
        self.expect_faces({1040, LEFT_TRIGGER, LEFT_STICK, 1061}, {1040, LEFT_TRIGGER, LEFT_STICK, 1061})
