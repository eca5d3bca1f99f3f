#!/usr/bin/python3
"""Opens and closes the settings dialog of the real Keyvista.exe many times under load, and
keeps the evidence of the first hang.

  python3 tests/e2e/stress_settings_open.py [--build DIR] [--opens N] [--busy K] [--cores LIST]
                                            [--no-trace] [--hang-after S]

Each round is what a user does: a right click on the window, Down and Return on the menu's
first item (Settings), the dialog waited for, then closed with WM_CLOSE. Keyvista, the
wineserver and Xvfb are pinned with taskset to the cores LIST (default "0,1") beside K busy
loops (default 3) on the same cores, so that the threads of the program are preempted at
every moment. A key is typed between rounds, so the render thread presents a frame while
the menu and the dialog come and go.

A round that does not see the dialog within --hang-after seconds (default 15) while the
main window no longer answers a sent message is a hang: the run stops there and writes to
<build>/stress-artifacts/: backtraces of every thread from winedbg (Windows frames) and
from gdb (the Unix frames under them), a screenshot, and the last lines of Wine's
+menu,+event,+x11drv trace of the program (unless --no-trace). The last line printed is
"N passed, N failed" (rounds), and the exit code is 1 at a hang.
"""

import argparse
import collections
import os
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

CAPTION = "Keyvista settings"


def unix_pids_of(exe_path):
    """Unix processes whose command line names exe_path, by its Unix or its Windows name
    (the Wine process of that exe; never another run's copy)."""
    names = (exe_path, "Z:" + exe_path.replace("/", "\\"))
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                cmdline = f.read().decode("utf-8", "replace")
        except OSError:
            continue
        if any(name.lower() in cmdline.lower() for name in names):
            pids.append(int(entry))
    return pids


def pids_named(name):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/comm" % entry) as f:
                    if f.read().strip().startswith(name):
                        found.append(int(entry))
            except OSError:
                pass
    return found


def prefix_of_server(pid):
    """The prefix a wineserver serves, from its environment."""
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            env = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
        return env.get(b"WINEPREFIX", b"").decode()
    except OSError:
        return None


def pin(pid, cores):
    subprocess.run(["taskset", "-a", "-p", "-c", cores, str(pid)], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


class TracedProgram:
    """Keyvista started with Wine's trace channels, its output kept as the last lines only."""

    def __init__(self, session, exe, trace, keep_lines=200000):
        env = session.env_with({"WINEDEBUG": "+menu,+event,+x11drv,+timestamp,+tid" if trace else "-all"})
        self.lines = collections.deque(maxlen=keep_lines)
        self.lock = threading.Lock()
        self.popen = subprocess.Popen(["wine", exe], cwd=os.path.dirname(exe), env=env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
        # The pipe can outlive the program (Wine's helpers inherit it): a daemon reads it.
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.popen.stdout:
            with self.lock:
                self.lines.append(line)

    def tail(self):
        with self.lock:
            return b"".join(self.lines)

    def kill(self):
        if self.popen.poll() is None:
            try:
                os.killpg(self.popen.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def busy_loops(count, cores):
    return [subprocess.Popen(["taskset", "-c", cores, "sh", "-c", "while :; do :; done"], start_new_session=True)
            for _ in range(count)]


def save_evidence(wine, program, exe_unix, win_pid, out, trace):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "trace-tail.txt"), "wb") as f:
        f.write(program.tail() if trace else b"(run with the trace off)\n")
    # winedbg: every thread's Windows frames. Attaching stops the process; it is dead to
    # the run afterwards anyway.
    script = "attach 0x%x\nbt all\ninfo thread\ndetach\nquit\n" % win_pid
    result = subprocess.run(["winedbg"], input=script.encode(), env=wine.env, capture_output=True, timeout=120)
    with open(os.path.join(out, "winedbg.txt"), "wb") as f:
        f.write(result.stdout + b"\n---- stderr\n" + result.stderr)
    for pid in unix_pids_of(exe_unix):
        result = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "info threads", "-ex", "thread apply all bt"],
                                capture_output=True, timeout=180)
        with open(os.path.join(out, "gdb-%d.txt" % pid), "wb") as f:
            f.write(result.stdout + b"\n---- stderr\n" + result.stderr)
    try:
        wine.screenshot().save_png(os.path.join(out, "screen.png"))
    except Exception as e:  # the picture is a bonus
        print("stress: no screenshot: %r" % e, file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.environ.get("KEYVISTA_BUILD_DIR", os.path.join(REPO, "build-win")))
    parser.add_argument("--layouts", default=os.path.join(REPO, "layouts"))
    parser.add_argument("--opens", type=int, default=300)
    parser.add_argument("--busy", type=int, default=3)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--no-trace", dest="trace", action="store_false")
    parser.add_argument("--hang-after", type=float, default=15.0)
    args = parser.parse_args()
    os.environ["KEYVISTA_BUILD_DIR"] = os.path.abspath(args.build)
    os.environ["KEYVISTA_LAYOUTS_DIR"] = os.path.abspath(args.layouts)
    os.environ.setdefault("KEYVISTA_E2E_ARTIFACTS", os.path.join(os.path.abspath(args.build), "stress-artifacts"))
    sys.path.insert(0, HERE)
    import harness
    from keyvista import CLASS, DEFAULT_SETTINGS, TITLE

    wine = harness.session()
    loops = []
    program = None
    passed = failed = 0
    try:
        inst = wine.install(layouts=["us_intl.kb"], settings=DEFAULT_SETTINGS)
        exe = inst.file("Keyvista.exe")
        program = TracedProgram(wine, exe, args.trace)
        window = wine.wait_window(CLASS, TITLE, 30)
        procs = inst.processes()
        win_pid = procs[0]["pid"] if procs else 0
        # This run's wineserver: the one serving this prefix (its cwd is the server dir).
        servers = [pid for pid in pids_named("wineserver") if prefix_of_server(pid) == wine.prefix]
        pinned = unix_pids_of(exe) + servers + [wine.xvfb.pid]
        for pid in pinned:
            pin(pid, args.cores)
        print("stress: pinned %s to cores %s beside %d busy loops" % (pinned, args.cores, args.busy), flush=True)
        loops = busy_loops(args.busy, args.cores)
        x, y = harness.client_centre(window)
        started = time.monotonic()
        for round_no in range(1, args.opens + 1):
            t0 = time.monotonic()
            wine.move(x, y)
            wine.xdotool("key", "a")  # a frame to present while the menu opens
            wine.click(button=3)
            menu = harness.poll(lambda: wine.windows("#32768"), 5)
            if not menu:
                if not wine.answers(window["hwnd"], 5):
                    print("stress: round %d: no menu and the window does not answer" % round_no, flush=True)
                    failed += 1
                    break
                wine.key("Escape")
                continue
            wine.key("Down", "Return")
            try:
                dialog = wine.wait_window("#32770", CAPTION, args.hang_after)
            except AssertionError:
                dialog = None
            if not dialog:
                answering = wine.answers(window["hwnd"], 5)
                print("stress: round %d: no dialog after %.0f s; the window %s" % (
                    round_no, args.hang_after, "answers" if answering else "does not answer"), flush=True)
                failed += 1
                if not answering:
                    break
                wine.key("Escape")
                continue
            if not wine.answers(dialog["hwnd"], args.hang_after):
                print("stress: round %d: the dialog shows but does not answer" % round_no, flush=True)
                failed += 1
                break
            wine.close(dialog["hwnd"])
            if not wine.wait_gone(dialog["hwnd"], args.hang_after):
                print("stress: round %d: the dialog does not close" % round_no, flush=True)
                failed += 1
                break
            passed += 1
            if round_no % 25 == 0:
                print("stress: %d rounds, %.2f s per round" % (round_no, (time.monotonic() - started) / round_no),
                      flush=True)
            del t0
        if failed:
            out = os.path.join(wine.artifacts_root, "hang-%d" % int(time.time()))
            save_evidence(wine, program, exe, win_pid, out, args.trace)
            print("stress: evidence in %s" % out, flush=True)
    finally:
        for loop in loops:
            os.killpg(loop.pid, signal.SIGKILL)
        if program is not None:
            program.kill()
        harness.shutdown()
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
