#!/usr/bin/python3
"""Side-by-side costs of Keyvista as built here, the build before frames were drawn only on
change (commit 5f69e71) and screenkey, under Wine + Xvfb, in one run. Not part of the tests.

  python3 tests/e2e/compare.py [--runs 3] [--idle 20] [--typing 15] [--presses 60]

This build is measured twice: as it starts by default (Direct3D 9) and with "renderer
software" in its settings.

Installs screenkey from Debian when it is missing (apt-get, as root), builds the old
commit in a temporary git worktree, and needs build-win (Keyvista.exe and the harness's
helpers). Prints one table of medians over the runs:

- idle CPU (% of one core) with the pointer resting over the window, with and without the
  layout's mouse keys, and frames presented per second meanwhile;
- CPU, frames per second and CPU per frame while typing 20 keys a second, and the keys
  still lit 0.5 s after the typing stopped;
- key-down-to-lit latency (XTEST key-down to the lit pixel) p50 / p95 / max over the
  presses, each 50-200 ms after the last, on a one-key layout and on us_intl.kb, and the
  presses that never lit;
- peak working set (VmHWM);
- with --pad (this build only): idle CPU and frames with a pad connected but left alone on
  gamepad.kb, and the time from a button press in the scripted XInput (tests/e2e/pad.py) to
  its lit pixel;
- with --browser-source (this build only): idle CPU with the browser source off, on with no
  page and on with one page connected (headless Chromium), with the frames presented and the
  messages the page drew meanwhile; CPU of Keyvista and, apart, of the wineserver while typing
  20 keys a second with and without the page; and the time from the XTEST key-down to the
  page's own record of having drawn the key, p50 / p95 / max, both taken on this machine's
  wall clock; with --renderer software as well, this build draws in software, whose own
  typing cost is small enough for the page's to show.

Frames are counted as the bursts of X damage inside the program's window: one present
under Wine (or one repaint of screenkey) is one burst.
"""

import argparse
import ctypes
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
os.environ.setdefault("KEYVISTA_BUILD_DIR", os.path.join(REPO, "build-win"))
os.environ.setdefault("KEYVISTA_LAYOUTS_DIR", os.path.join(REPO, "layouts"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from keyvista import CLASS, TITLE, layout, with_settings  # noqa: E402

OLD_COMMIT = "5f69e71"
LOOSE = 0x646464
HELD = 0xFFFFFF
TYPED = "asdfghjkl"  # letters of us_intl.kb, sent round and round while typing


# ---- X damage: counting what is drawn into a screen rectangle ---------------------------

class DamageCounter:
    """Counts bursts of damage inside a rectangle of the root window, on a thread of its
    own with its own X connection. Damage events less than 4 ms apart are one burst."""

    def __init__(self, display, rect):
        self.rect = rect
        self.times = []
        self._stop = threading.Event()
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        self.xd = xd = ctypes.CDLL("libXdamage.so.1")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xd.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise harness.HarnessError("cannot open %s" % display)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise harness.HarnessError("the X server has no DAMAGE extension")
        self.notify = event_base.value  # XDamageNotify is event 0 of the extension
        xd.XDamageCreate(self.dpy, x11.XDefaultRootWindow(self.dpy), 0)  # XDamageReportRawRectangles
        x11.XSync(self.dpy, 0)
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        # XDamageNotifyEvent on LP64: type, serial, send_event, display, drawable, damage,
        # level, more, timestamp, then the damaged area as x, y (short) and w, h (ushort).
        event = (ctypes.c_char * 192)()
        area_offset = 4 + 4 + 8 + 4 + 4 + 8 + 8 + 8 + 4 + 4 + 8
        left, top, right, bottom = self.rect
        while not self._stop.is_set():
            if not self.x11.XPending(self.dpy):
                time.sleep(0.0005)
                continue
            self.x11.XNextEvent(self.dpy, event)
            if ctypes.c_int.from_buffer(event, 0).value != self.notify:
                continue
            x, y = (ctypes.c_short.from_buffer(event, area_offset + i).value for i in (0, 2))
            w, h = (ctypes.c_ushort.from_buffer(event, area_offset + i).value for i in (4, 6))
            if x < right and x + w > left and y < bottom and y + h > top:
                self.times.append(time.perf_counter())

    def bursts(self, start, end):
        count, last = 0, None
        for t in self.times:
            if start <= t <= end:
                if last is None or t - last > 0.004:
                    count += 1
                last = t
        return count

    def close(self):
        self._stop.set()
        self.thread.join(2)
        self.x11.XCloseDisplay(self.dpy)


# ---- processes ----------------------------------------------------------------------------

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_seconds(pid):
    """{group: CPU seconds} over the process's threads: Wine's Direct3D command thread,
    Mesa's software rasteriser threads, and the rest."""
    groups = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/stat" % (pid, tid)) as f:
                text = f.read()
        except FileNotFoundError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        group = "wined3d_cs" if name == "wined3d_cs" else "llvmpipe" if name.startswith("llvmpipe") else "other"
        groups[group] = groups.get(group, 0) + (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return groups


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def wait_pixel(x, point, value, timeout):
    deadline = time.perf_counter() + timeout
    while True:
        if x.pixel(*point) == value:
            return time.perf_counter()
        if time.perf_counter() > deadline:
            return None


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))] if ordered else float("nan")


def layout_records(data):
    """[(code, x, y, w, h)] of a layout file's key records."""
    records = []
    for line in data.decode("latin-1").splitlines():
        parts = line.split()
        if len(parts) >= 6 and parts[0] == "key":
            records.append((int(parts[1]), float(parts[2]), float(parts[3]), float(parts[4]), float(parts[5])))
    return records


def without_mouse_keys(data):
    kept = b"".join(line for line in data.splitlines(True) if not re.match(rb"key 10(2[6-9]|3[0-5]) ", line))
    count = sum(1 for line in kept.splitlines() if line.startswith(b"key "))
    return re.sub(rb"nKeysDefined \d+", b"nKeysDefined %d" % count, kept)


class Target:
    """One Keyvista.exe to measure."""

    def __init__(self, name, exe, renderer=None):
        self.name, self.exe, self.renderer = name, exe, renderer

    def start(self, wine, layouts, settings):
        if self.renderer:  # the settings files are with_settings()'s: one pair a line, sorted
            pairs = [line for line in settings.split(b"\r\n") if line] + [b"renderer " + self.renderer.encode()]
            settings = b"".join(line + b"\r\n" for line in sorted(pairs))
        inst = wine.install(layouts=layouts, settings=settings)
        shutil.copyfile(self.exe, inst.file("Keyvista.exe"))
        program = inst.start()
        window = wine.wait_window(CLASS, TITLE, 20)
        if window is None:
            raise harness.HarnessError("%s: no window" % self.name)
        pid = program.popen.pid
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if b"Keyvista.exe" not in f.read():
                raise harness.HarnessError("pid %d is not Keyvista.exe" % pid)
        return program, window, pid

    @staticmethod
    def client_rect(window):
        (ox, oy), (cw, ch) = window["client_origin"], window["client_size"]
        return ox, oy, ox + cw, oy + ch

    def stop(self, wine, program, window):
        wine.close(window["hwnd"])
        program.wait(10)


def keyvista_idle(wine, target, layouts, seconds):
    program, window, pid = target.start(wine, layouts, with_settings(x=0, y=0, hookMouse=1))
    x = harness.XConnection(wine.display)
    left, top, right, bottom = Target.client_rect(window)
    wait_pixel(x, (left + 14, top + 14), LOOSE, 15)
    x.close()
    wine.move((left + right) // 2, bottom - 5)  # resting over the window
    damage = DamageCounter(wine.display, (left, top, right, bottom))
    time.sleep(3)  # start-up work done, the indicator at rest
    c0, t0 = cpu_seconds(pid), time.perf_counter()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pid), time.perf_counter()
    frames = damage.bursts(t0, t1)
    damage.close()
    rss = peak_rss_mb(pid)
    target.stop(wine, program, window)
    return {"cpu": (c1 - c0) / (t1 - t0) * 100, "fps": frames / (t1 - t0), "rss": rss}


def type_keys(x, seconds, rate=20):
    """Key-downs and key-ups of TYPED letters, `rate` presses a second, each held 25 ms."""
    codes = [x.keycode(k) for k in TYPED]
    period = 1.0 / rate
    start = time.perf_counter()
    n = 0
    while time.perf_counter() - start < seconds:
        code = codes[n % len(codes)]
        x.key(code, True)
        time.sleep(period / 2)
        x.key(code, False)
        n += 1
        next_at = start + n * period
        time.sleep(max(0.0, next_at - time.perf_counter()))
    return n


def keyvista_typing(wine, target, seconds):
    program, window, pid = target.start(wine, ["us_intl.kb"], with_settings(x=0, y=0))
    left, top, right, bottom = Target.client_rect(window)
    x = harness.XConnection(wine.display)
    wait_pixel(x, (left + 14, top + 14), LOOSE, 15)
    wine.move((left + right) // 2, bottom - 5)
    damage = DamageCounter(wine.display, (left, top, right, bottom))
    time.sleep(2)
    c0, t0, g0 = cpu_seconds(pid), time.perf_counter(), thread_seconds(pid)
    type_keys(x, seconds)
    c1, t1, g1 = cpu_seconds(pid), time.perf_counter(), thread_seconds(pid)
    frames = damage.bursts(t0, t1)
    damage.close()
    time.sleep(0.5)
    with open(harness.layouts_dir() + "/us_intl.kb", "rb") as f:
        keys = layout_records(f.read())
    shot = wine.screenshot()
    lit = sum(1 for code, kx, ky, kw, kh in keys
              if code != 1028 and shot.pixel(int(left + kx + 4), int(top + ky + 4)) == (255, 255, 255))
    x.close()
    rss = peak_rss_mb(pid)
    target.stop(wine, program, window)
    cpu = c1 - c0
    shares = {g: (g1.get(g, 0) - g0.get(g, 0)) / (t1 - t0) * 100 for g in g1}
    return {"cpu": cpu / (t1 - t0) * 100, "fps": frames / (t1 - t0),
            "ms_per_frame": cpu * 1000 / frames if frames else float("nan"), "lit_after": lit, "rss": rss,
            "threads": shares}


def press_latencies(x, point, press, release, presses):
    """([ms from each press to the lit pixel], presses that never lit), each press 50-200 ms
    after the last release."""
    latencies, missed = [], 0
    for _ in range(presses):
        time.sleep(random.uniform(0.05, 0.2))
        t0 = time.perf_counter()
        press()
        seen = wait_pixel(x, point, HELD, 2)
        release()
        if seen is None:
            missed += 1
        else:
            latencies.append((seen - t0) * 1000)
        wait_pixel(x, point, LOOSE, 2)
    return latencies, missed


def keyvista_latency(wine, target, layouts, key_rect, presses):
    program, window, pid = target.start(wine, layouts, with_settings(x=0, y=0))
    left, top, right, bottom = Target.client_rect(window)
    kx, ky = key_rect
    point = (int(left + kx + 4), int(top + ky + 4))
    x = harness.XConnection(wine.display)
    wait_pixel(x, point, LOOSE, 15)
    wine.move((left + right) // 2, bottom - 5)
    time.sleep(1)
    a = x.keycode("a")
    latencies, missed = press_latencies(x, point, lambda: x.key(a, True), lambda: x.key(a, False), presses)
    x.close()
    rss = peak_rss_mb(pid)
    target.stop(wine, program, window)
    return {"p50": percentile(latencies, 50), "p95": percentile(latencies, 95),
            "max": max(latencies) if latencies else float("nan"), "missed": missed, "rss": rss}


def keyvista_pad(target, seconds, presses):
    """Idle with a pad connected and untouched, then press-to-lit of pad button A: the time
    from the scripted XInput's new state to the lit pixel."""
    import pad
    wine = pad.pad_session()
    pad.put_system_xinput(wine, True)
    pads = pad.PadState(pad.state_folder(wine))
    pads.set(0)
    with open(os.path.join(harness.layouts_dir(), "gamepad.kb"), "rb") as f:
        data = f.read()
    inst = wine.install(layouts={"us_intl.kb": data}, settings=with_settings(x=0, y=0))
    shutil.copyfile(target.exe, inst.file("Keyvista.exe"))
    program = inst.start(extra_env=pad.pad_env(pads))
    window = wine.wait_window(CLASS, TITLE, 20)
    pid = program.popen.pid
    left, top, right, bottom = Target.client_rect(window)
    a = next((kx, ky) for code, kx, ky, kw, kh in layout_records(data) if code == 1040)
    point = (int(left + a[0] + 4), int(top + a[1] + 4))
    x = harness.XConnection(wine.display)
    wait_pixel(x, point, LOOSE, 15)
    wine.move((left + right) // 2, bottom - 5)
    damage = DamageCounter(wine.display, (left, top, right, bottom))
    time.sleep(3)
    c0, t0 = cpu_seconds(pid), time.perf_counter()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(pid), time.perf_counter()
    frames = damage.bursts(t0, t1)
    damage.close()
    latencies, missed = press_latencies(x, point, lambda: pads.set(0, buttons=0x1000), lambda: pads.set(0), presses)
    x.close()
    target.stop(wine, program, window)
    return {"pad_idle_cpu": (c1 - c0) / (t1 - t0) * 100, "pad_idle_fps": frames / (t1 - t0),
            "pad_p50": percentile(latencies, 50), "pad_p95": percentile(latencies, 95),
            "pad_max": max(latencies) if latencies else float("nan"), "pad_unlit": missed}


# ---- screenkey ----------------------------------------------------------------------------

def ensure_screenkey():
    if shutil.which("screenkey"):
        return
    if os.geteuid() != 0:
        raise SystemExit("screenkey is not installed; as root: apt-get install screenkey")
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "screenkey"], check=True,
                   stdout=subprocess.DEVNULL)


def screenkey_window(wine, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = subprocess.run(["xdotool", "search", "--class", "screenkey"], env=wine.env, capture_output=True,
                             text=True).stdout.split()
        for wid in out:
            geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=wine.env, capture_output=True,
                                 text=True).stdout
            fields = dict(line.split("=") for line in geo.split())
            if int(fields.get("WIDTH", 0)) > 50:
                x, y = int(fields["X"]), int(fields["Y"])
                return x, y, x + int(fields["WIDTH"]), y + int(fields["HEIGHT"])
        time.sleep(0.2)
    return None


def screenkey_run(wine, idle_seconds, typing_seconds):
    env = dict(wine.env)
    env.setdefault("HOME", tempfile.mkdtemp(prefix="screenkey-home-"))
    popen = subprocess.Popen(["screenkey", "--no-systray", "--persist"], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        time.sleep(3)
        rect = screenkey_window(wine) or (0, 0, 10 ** 5, 10 ** 5)
        damage = DamageCounter(wine.display, rect)
        time.sleep(2)
        pid = popen.pid
        c0, t0 = cpu_seconds(pid), time.perf_counter()
        time.sleep(idle_seconds)
        c1, t1 = cpu_seconds(pid), time.perf_counter()
        x = harness.XConnection(wine.display)
        type_keys(x, typing_seconds)
        c2, t2 = cpu_seconds(pid), time.perf_counter()
        x.close()
        result = {"idle_cpu": (c1 - c0) / (t1 - t0) * 100, "idle_fps": damage.bursts(t0, t1) / (t1 - t0),
                  "typing_cpu": (c2 - c1) / (t2 - t1) * 100, "typing_fps": damage.bursts(t1, t2) / (t2 - t1),
                  "rss": peak_rss_mb(pid)}
        damage.close()
        return result
    finally:
        popen.terminate()
        popen.wait(10)


# ---- the old build ------------------------------------------------------------------------

def build_old(workdir):
    tree = os.path.join(workdir, "old")
    subprocess.run(["git", "-C", REPO, "worktree", "add", "--detach", tree, OLD_COMMIT], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    build = os.path.join(tree, "build-win")
    subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(tree, "cmake", "mingw-i686.cmake")], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["nice", "ninja", "-C", build, "-j4", "Keyvista"], check=True, stdout=subprocess.DEVNULL)
    return tree, os.path.join(build, "Keyvista.exe")


def remove_old(tree):
    subprocess.run(["git", "-C", REPO, "worktree", "remove", "--force", tree], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


# ---- the run ------------------------------------------------------------------------------

def measure_keyvista(wine, target, args, shipped):
    one_key = {"us_intl.kb": layout(200, 120, [(65, 10, 10, 80, 80, "%0%", "%0%", 0, 0)])}
    a_key = next((kx, ky) for code, kx, ky, kw, kh in layout_records(shipped) if code == 65)
    r = {}
    idle_mouse = keyvista_idle(wine, target, ["us_intl.kb"], args.idle)
    idle_plain = keyvista_idle(wine, target, {"us_intl.kb": without_mouse_keys(shipped)}, args.idle)
    typing = keyvista_typing(wine, target, args.typing)
    lat_one = keyvista_latency(wine, target, one_key, (10, 10), args.presses)
    lat_intl = keyvista_latency(wine, target, ["us_intl.kb"], a_key, args.presses)
    r["idle_cpu_mouse"], r["idle_cpu_plain"] = idle_mouse["cpu"], idle_plain["cpu"]
    r["idle_fps"] = idle_mouse["fps"]
    r["idle_fps_plain"] = idle_plain["fps"]
    r["typing_cpu"], r["typing_fps"], r["ms_per_frame"] = typing["cpu"], typing["fps"], typing["ms_per_frame"]
    r["lit_after"] = typing["lit_after"]
    for group, share in typing["threads"].items():
        r["typing_" + group] = share
    for name, lat in (("one", lat_one), ("intl", lat_intl)):
        for k in ("p50", "p95", "max", "missed"):
            r["%s_%s" % (name, k)] = lat[k]
    r["rss"] = max(idle_mouse["rss"], typing["rss"], lat_intl["rss"])
    return r


ROWS = [
    ("idle CPU, % of one core (us_intl.kb, mouse keys, hookMouse 1)", "idle_cpu_mouse", "idle_cpu", "%.1f"),
    ("idle CPU, % of one core (us_intl.kb without mouse keys)", "idle_cpu_plain", None, "%.1f"),
    ("frames presented per second, idle (mouse keys / without)", ("idle_fps", "idle_fps_plain"), "idle_fps",
     "%.1f"),
    ("CPU while typing 20 keys/s, % of one core", "typing_cpu", "typing_cpu", "%.1f"),
    ("frames presented per second while typing", "typing_fps", "typing_fps", "%.1f"),
    ("CPU per presented frame while typing, ms", "ms_per_frame", None, "%.1f"),
    ("key-down to lit, one-key layout, p50 / p95 / max ms", ("one_p50", "one_p95", "one_max"), None, "%.1f"),
    ("key-down to lit, us_intl.kb, p50 / p95 / max ms", ("intl_p50", "intl_p95", "intl_max"), None, "%.1f"),
    ("missed presses (one-key + us_intl.kb), keys lit 0.5 s after typing",
     ("one_missed", "intl_missed", "lit_after"), None, "%d"),
    ("peak working set, MB", "rss", "rss", "%.0f"),
]
PAD_ROWS = [
    ("idle CPU with a pad connected, left alone (gamepad.kb), % of one core", "pad_idle_cpu", None, "%.1f"),
    ("frames presented per second, idle with a pad connected", "pad_idle_fps", None, "%.1f"),
    ("pad button press (scripted XInput) to lit, p50 / p95 / max ms", ("pad_p50", "pad_p95", "pad_max"), None,
     "%.1f"),
    ("pad presses that never lit", "pad_unlit", None, "%d"),
]


def median_of(results, key):
    values = [r[key] for r in results if r.get(key) == r.get(key)]  # drop NaN
    return statistics.median(values) if values else float("nan")


def cell(results, keys, fmt):
    if not results or keys is None:
        return "-"
    if isinstance(keys, str):
        keys = (keys,)
    parts = []
    for k in keys:
        value = median_of(results, k)
        parts.append(fmt % value if value == value else "-")
    if keys and keys[0].endswith("_missed"):
        return "%s + %s, %s" % tuple(parts)
    return " / ".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=20.0)
    parser.add_argument("--typing", type=float, default=15.0)
    parser.add_argument("--presses", type=int, default=60)
    parser.add_argument("--no-screenkey", action="store_true")
    parser.add_argument("--pad", action="store_true", help="only the pad figures of this build")
    parser.add_argument("--browser-source", action="store_true", help="only the browser source's figures")
    parser.add_argument("--renderer", choices=["software"],
                        help="with --browser-source: this build drawing in software, whose own cost while typing "
                             "is small enough to show the page's")
    args = parser.parse_args()
    if args.pad:
        return measure_pad(args)
    if args.browser_source:
        return measure_browser_source(args)

    if not args.no_screenkey:
        ensure_screenkey()
    new_exe = os.path.join(harness.build_dir(), "Keyvista.exe")
    if not os.path.exists(new_exe):
        raise SystemExit("build Keyvista.exe first (ninja -C build-win Keyvista)")
    workdir = tempfile.mkdtemp(prefix="keyvista-compare-")
    print("building %s in a temporary worktree..." % OLD_COMMIT, flush=True)
    tree, old_exe = build_old(workdir)
    targets = [Target("this build", new_exe), Target("this build, renderer software", new_exe, "software"),
               Target("old build " + OLD_COMMIT, old_exe)]
    results = {t.name: [] for t in targets}
    results["screenkey"] = []
    with open(os.path.join(harness.layouts_dir(), "us_intl.kb"), "rb") as f:
        shipped = f.read()
    wine = harness.session()
    try:
        for run in range(args.runs):
            for t in targets:
                print("run %d/%d: %s" % (run + 1, args.runs, t.name), flush=True)
                results[t.name].append(measure_keyvista(wine, t, args, shipped))
            if not args.no_screenkey:
                print("run %d/%d: screenkey" % (run + 1, args.runs), flush=True)
                results["screenkey"].append(screenkey_run(wine, args.idle, args.typing))
    finally:
        harness.shutdown()
        remove_old(tree)
        shutil.rmtree(workdir, ignore_errors=True)

    names = [t.name for t in targets] + ([] if args.no_screenkey else ["screenkey"])
    print()
    print("Medians of %d runs, %s; idle %.0f s, typing %.0f s, %d presses per latency figure" % (
        args.runs, time.strftime("%Y-%m-%d"), args.idle, args.typing, args.presses))
    print()
    print("| figure | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for label, keys, screenkey_key, fmt in ROWS:
        cells = [cell(results[n], keys, fmt) for n in names[:len(targets)]]
        if not args.no_screenkey:
            cells.append(cell(results["screenkey"], screenkey_key, fmt))
        print("| %s | %s |" % (label, " | ".join(cells)))
    print()
    for n in names[:len(targets)]:
        groups = sorted(k for k in results[n][0] if k.startswith("typing_") and k[7:] in ("wined3d_cs", "llvmpipe",
                                                                                            "other"))
        print("%s, CPU while typing by thread: %s" % (n, ", ".join(
            "%s %.1f %%" % (g[7:], median_of(results[n], g)) for g in groups)))


def measure_pad(args):
    new_exe = os.path.join(harness.build_dir(), "Keyvista.exe")
    target = Target("this build", new_exe)
    results = []
    try:
        for run in range(args.runs):
            print("run %d/%d: pad" % (run + 1, args.runs), flush=True)
            results.append(keyvista_pad(target, args.idle, args.presses))
    finally:
        harness.shutdown()
    print()
    print("Medians of %d runs, %s; idle %.0f s, %d presses" % (args.runs, time.strftime("%Y-%m-%d"), args.idle,
                                                              args.presses))
    print()
    print("| figure | this build |")
    print("|---|---|")
    for label, keys, _, fmt in PAD_ROWS:
        print("| %s | %s |" % (label, cell(results, keys, fmt)))


# ---- the browser source ----------------------------------------------------------------

SOURCE_TOKEN = "00112233445566778899aabbccddeeff"


def wineserver_pids(wine):
    """The wineserver of the session's prefix (others may run on the machine)."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % pid) as f:
                if not f.read().startswith("wineserver"):  # wineserver64 on 64-bit hosts
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if ("WINEPREFIX=" + wine.env["WINEPREFIX"]).encode() in env:
            found.append(int(pid))
    return found


def source_page(port):
    sys.path.insert(0, os.path.join(HERE, "..", "editor"))
    from test_browser_source import Chromium
    browser = Chromium()
    browser.driver.get("http://127.0.0.1:%d/k/%s/" % (port, SOURCE_TOKEN))
    deadline = time.time() + 20
    while not browser.js("return window.keyvistaConnected === true && window.keyvistaLayout"):
        if time.time() > deadline:
            browser.close()
            raise harness.HarnessError("the page never connected: %s" % browser.errors())
        time.sleep(0.05)
    return browser


def browser_source_run(wine, target, args):
    from test_browser_source import free_port
    out = {}
    port = free_port()
    served = with_settings(x=0, y=0, browserSource=1, browserSourcePort=port, browserSourceToken=SOURCE_TOKEN)
    for name, settings, with_page in (("off", with_settings(x=0, y=0), False), ("on", served, False),
                                      ("page", served, True)):
        program, window, pid = target.start(wine, ["us_intl.kb"], settings)
        left, top, right, bottom = Target.client_rect(window)
        x = harness.XConnection(wine.display)
        wait_pixel(x, (left + 14, top + 14), LOOSE, 15)
        wine.move((left + right) // 2, bottom - 5)
        browser = source_page(port) if with_page else None
        damage = DamageCounter(wine.display, (left, top, right, bottom))
        time.sleep(3)
        drawn0 = browser.js("return window.keyvistaDraws.length") if browser else 0
        servers = wineserver_pids(wine)
        c0, s0, t0 = cpu_seconds(pid), sum(cpu_seconds(p) for p in servers), time.perf_counter()
        time.sleep(args.idle)
        c1, s1, t1 = cpu_seconds(pid), sum(cpu_seconds(p) for p in servers), time.perf_counter()
        out["idle_cpu_" + name] = (c1 - c0) / (t1 - t0) * 100
        out["idle_fps_" + name] = damage.bursts(t0, t1) / (t1 - t0)
        if browser:
            out["idle_drawn_page"] = browser.js("return window.keyvistaDraws.length") - drawn0
        if name != "on":
            c0, s0, t0 = cpu_seconds(pid), sum(cpu_seconds(p) for p in servers), time.perf_counter()
            type_keys(x, args.typing)
            c1, s1, t1 = cpu_seconds(pid), sum(cpu_seconds(p) for p in servers), time.perf_counter()
            out["typing_cpu_" + name] = (c1 - c0) / (t1 - t0) * 100
            out["typing_wineserver_" + name] = (s1 - s0) / (t1 - t0) * 100
        if browser:
            out.update(page_latency(x, browser, args.presses))
            browser.close()
        damage.close()
        x.close()
        target.stop(wine, program, window)
    return out


def page_latency(x, browser, presses):
    """ms from the XTEST key-down of A to the page's record of a drawn frame holding it."""
    code = x.keycode("a")
    latencies, missed = [], 0
    for _ in range(presses):
        time.sleep(random.uniform(0.05, 0.2))
        sent = time.time() * 1000
        x.key(code, True)
        deadline = time.time() + 2
        seen = None
        while seen is None and time.time() < deadline:
            seen = browser.driver.execute_script(
                "var d = window.keyvistaDraws; for (var i = 0; i < d.length; i++)"
                " if (d[i].time >= arguments[0] && d[i].held.indexOf(65) >= 0) return d[i].time; return null;",
                sent)
            if seen is None:
                time.sleep(0.002)
        x.key(code, False)
        if seen is None:
            missed += 1
        else:
            latencies.append(seen - sent)
        time.sleep(0.05)
    return {"page_p50": percentile(latencies, 50), "page_p95": percentile(latencies, 95),
            "page_max": max(latencies) if latencies else float("nan"), "page_missed": missed}


SOURCE_ROWS = [
    ("idle CPU, browser source off (%)", "idle_cpu_off", "%.2f"),
    ("idle CPU, on, no page (%)", "idle_cpu_on", "%.2f"),
    ("idle CPU, on, one page connected (%)", "idle_cpu_page", "%.2f"),
    ("frames presented per second while idle, off / on / page", None, None),
    ("messages drawn by the idle page", "idle_drawn_page", "%.0f"),
    ("typing 20 keys/s, Keyvista CPU without the page (%)", "typing_cpu_off", "%.1f"),
    ("typing 20 keys/s, Keyvista CPU with the page (%)", "typing_cpu_page", "%.1f"),
    ("typing 20 keys/s, wineserver CPU without / with the page (%)", None, None),
    ("key-down to drawn on the page, p50 (ms)", "page_p50", "%.1f"),
    ("key-down to drawn on the page, p95 (ms)", "page_p95", "%.1f"),
    ("key-down to drawn on the page, max (ms)", "page_max", "%.1f"),
    ("presses the page never drew", "page_missed", "%.0f"),
]


def measure_browser_source(args):
    target = Target("this build", os.path.join(harness.build_dir(), "Keyvista.exe"), args.renderer)
    results = []
    wine = harness.session()
    try:
        for run in range(args.runs):
            print("run %d/%d: browser source" % (run + 1, args.runs), flush=True)
            results.append(browser_source_run(wine, target, args))
    finally:
        harness.shutdown()
    print()
    print("Medians of %d runs, %s; idle %.0f s, typing %.0f s, %d presses%s" % (
        args.runs, time.strftime("%Y-%m-%d"), args.idle, args.typing, args.presses,
        ", renderer " + args.renderer if args.renderer else ""))
    print()
    print("| figure | this build |")
    print("|---|---|")
    for label, key, fmt in SOURCE_ROWS:
        if key is None and label.startswith("frames"):
            value = " / ".join("%.2f" % median_of(results, "idle_fps_" + n) for n in ("off", "on", "page"))
        elif key is None:
            value = " / ".join("%.1f" % median_of(results, "typing_wineserver_" + n) for n in ("off", "page"))
        else:
            value = fmt % median_of(results, key)
        print("| %s | %s |" % (label, value))


if __name__ == "__main__":
    main()
