"""A whole day on one PC: start-up order, session end, lost monitors, minimised start,
failures the user must see, and the window's proportions, on the real exe."""

import re
import threading
import time

import harness
from harness import poll, wait_until
from keyvista import CLASS, SETTINGS, TITLE, KeyvistaTestCase, layout, settings_dict, size, with_settings

WM_QUERYENDSESSION = 0x11
WM_ENDSESSION = 0x16

# Wine's own trace of the hook calls, with a millisecond time stamp on each line.
HOOK_TRACE = {"WINEDEBUG": "+timestamp,+hook"}
INSTALL_LINE = re.compile(r"^(\d+\.\d+):[0-9a-f]+:trace:hook:NtUserSetWindowsHookEx WH_KEYBOARD_LL ", re.M)
CALL_LINE = re.compile(r"^(\d+\.\d+):[0-9a-f]+:trace:hook:call_hook calling hook \w+ WH_(KEYBOARD|MOUSE)_LL ", re.M)


def post(wine, hwnd, message, wparam=0, lparam=0):
    return wine.probe("post", hwnd, message, wparam, lparam)[0] == 0


class HookStart(KeyvistaTestCase):
    def test_first_hook_call_follows_the_installation_at_once(self):
        # Keys go on all the time while the program starts; the first one after the
        # installation reaches the hook as soon as the installing thread pumps messages.
        # Before the order was mended that took 430 to 850 ms (the renderer was made in between).
        inst = self.install(layouts=["us_intl.kb"], settings=with_settings(x=0, y=0))
        self.wine.move(200, 150)
        typing = threading.Event()

        def press_shift():
            while not typing.is_set():
                self.wine.xdotool("key", "shift", check=False)

        typist = threading.Thread(target=press_shift)
        typist.start()
        try:
            program = inst.start(extra_env=HOOK_TRACE)
            self.addCleanup(program.kill)
            window = self.wine.wait_window(CLASS, TITLE, 15)
            output = wait_until(lambda: (lambda o: CALL_LINE.search(o) and o)(program.output()), 10,
                                message="no hook call was traced")
        finally:
            typing.set()
            typist.join()
        installed = INSTALL_LINE.search(output)
        self.assertIsNotNone(installed, "the installation was not traced")
        first_call = next(m for m in CALL_LINE.finditer(output) if m.start() > installed.start())
        delay_ms = (float(first_call.group(1)) - float(installed.group(1))) * 1000
        print("hook installation to first call: %.0f ms" % delay_ms)
        self.assertLess(delay_ms, 50)
        self.close_and_wait(program, window)
