"""End-to-end test harness: runs the Windows build under Wine on a private X display.

One Wine session (prefix, wineserver, Xvfb) serves a whole test run; each test gets
fresh install folders laid out like a user's, starts programs from them, looks at
their windows through kvprobe.exe, drives input through xdotool and reads the screen.

Paths come from the environment (tests/e2e/run.py sets them from its arguments):
  KEYVISTA_BUILD_DIR    folder with Keyvista.exe, kvprobe.exe and kvsink.exe
  KEYVISTA_LAYOUTS_DIR  the repository's layouts/ folder
  KEYVISTA_E2E_ARTIFACTS  where screenshots and logs go (default <build>/e2e-artifacts)
  KEYVISTA_E2E_FRESH_PREFIX=1  never reuse the cached prefix <build>/e2e-prefix

Timeouts in this module are in seconds. Every wait that fails raises AssertionError,
so unittest reports it as a test failure, not as an error.
"""

import atexit
import ctypes
import collections
import fcntl
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

SCREEN_W, SCREEN_H = 1280, 1024
# Bumped when the way the prefix is set up changes, so a cached one is rebuilt.
PREFIX_RECIPE = "2 win32 Managed=N ShowCrashDialog=0"

# KEYVISTA_E2E_RENDERER=software runs the tests against the software renderer: every
# Keyvista.config an install gets (an empty one where the test gives none) asks for it, and
# reading the file back takes that line out again, once it is seen to be kept, so a test
# sees exactly what it sees with Direct3D.
RENDERER = os.environ.get("KEYVISTA_E2E_RENDERER", "")
# KEYVISTA_E2E_DPI=144 runs them on a display of that DPI (150 %): the run's own session then
# has a prefix of its own whose LogPixels says so, and SCALE is what a layout pixel measures
# on the screen.
DISPLAY_DPI = int(os.environ.get("KEYVISTA_E2E_DPI", "96"))
SCALE = DISPLAY_DPI / 96.0
# A screen as much larger, so that what fits at 100 % fits there too.
SCREEN_W, SCREEN_H = int(SCREEN_W * SCALE), int(SCREEN_H * SCALE)
SETTINGS_NAME = "Keyvista.config"


def _renderer_line():
    return b"renderer " + RENDERER.encode("latin-1") + b"\r\n"


def with_renderer(data):
    """Settings bytes with the run's renderer line in its sorted place (a test's own
    renderer line stays as the test wrote it)."""
    if not RENDERER or b"renderer " in data:
        return data
    lines = data.split(b"\r\n")
    tail = lines.pop() if lines and lines[-1] == b"" else None
    at = next((i for i, line in enumerate(lines) if line.split(b" ")[0] > b"renderer"), len(lines))
    lines.insert(at, _renderer_line()[:-2])
    return b"\r\n".join(lines) + (b"\r\n" if tail is not None or not data else b"")


def without_renderer(data):
    if not RENDERER:
        return data
    if _renderer_line() not in data:
        raise HarnessError("the settings file lost its renderer line: %r" % data[:300])
    return data.replace(_renderer_line(), b"", 1)


class HarnessError(Exception):
    """The harness itself could not do its job (as opposed to a failed check)."""


# ---- small helpers ------------------------------------------------------------


def poll(fn, timeout=5.0, interval=0.05):
    """Calls fn until it returns something truthy; returns that, or None after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


def wait_until(fn, timeout=5.0, interval=0.05, message=None):
    """Like poll, but a timeout is a test failure (AssertionError)."""
    value = poll(fn, timeout, interval)
    if not value:
        raise AssertionError(message or "condition not met within %.1f s: %r" % (timeout, fn))
    return value


def watch(read, want, period):
    """Reads again and again, as fast as read() goes, for the whole period (at least twice):
    returns None when every reading was `want`, else the first one that was not. A state that
    holds for a frame or two between two readings is seen, where one look after a sleep can
    miss it."""
    deadline = time.monotonic() + period
    readings = 0
    while True:
        value = read()
        if value != want:
            return value
        readings += 1
        if readings >= 2 and time.monotonic() >= deadline:
            return None


def win_path(path):
    """The Windows name of a Unix path, through Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def build_dir():
    return os.path.abspath(os.environ.get("KEYVISTA_BUILD_DIR", os.path.join(REPO, "build-win")))


def layouts_dir():
    return os.path.abspath(os.environ.get("KEYVISTA_LAYOUTS_DIR", os.path.join(REPO, "layouts")))


def _as_bytes(data):
    # Settings and layout files are one byte per character: str goes out as Latin-1.
    return data.encode("latin-1") if isinstance(data, str) else bytes(data)


# ---- screenshots ----------------------------------------------------------------


class Image:
    """An RGB picture: pixel(x, y) -> (r, g, b)."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        # P6 header: magic, width, height, maxval, separated by whitespace; '#' comments.
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6":
            raise HarnessError("not a P6 picture: %r" % fields[0])
        width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
        pixels = data[pos + 1:]
        if maxval > 255:  # two bytes per sample, big-endian: keep the high byte
            pixels = pixels[0::2]
        if len(pixels) < width * height * 3:
            raise HarnessError("short picture: %d bytes for %dx%d" % (len(pixels), width, height))
        return Image(width, height, bytes(pixels[:width * height * 3]))

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) outside %dx%d" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def _rect(self, rect):
        if rect is None:
            return 0, 0, self.width, self.height
        left, top, right, bottom = rect
        return max(0, left), max(0, top), min(self.width, right), min(self.height, bottom)

    def crop(self, rect):
        """rect = (left, top, right, bottom), right and bottom exclusive, as Win32 gives them."""
        left, top, right, bottom = self._rect(rect)
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Image(max(0, right - left), max(0, bottom - top), b"".join(rows))

    def pixels(self, rect=None):
        """Every (r, g, b) in the rectangle, row by row."""
        img = self.crop(rect) if rect is not None else self
        data = img.rgb
        return zip(data[0::3], data[1::3], data[2::3])

    def colours(self, rect=None):
        """collections.Counter of the colours in the rectangle."""
        return collections.Counter(self.pixels(rect))

    def count(self, colour, rect=None, tolerance=0):
        """How many pixels are within tolerance (per channel) of colour."""
        r0, g0, b0 = colour
        if tolerance == 0:
            return self.colours(rect)[tuple(colour)]
        return sum(1 for r, g, b in self.pixels(rect)
                   if abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and abs(b - b0) <= tolerance)

    def bbox(self, colour, rect=None, tolerance=0):
        """(left, top, right, bottom) around every pixel near colour, or None."""
        left0, top0, right0, bottom0 = self._rect(rect)
        r0, g0, b0 = colour
        exact = bytes(colour) if tolerance == 0 else None
        xs, ys = [], []
        for y in range(top0, bottom0):
            row = self.rgb[(y * self.width + left0) * 3:(y * self.width + right0) * 3]
            if exact is not None and exact not in row:
                continue  # the byte search is quick; most rows hold no such pixel
            for i, (r, g, b) in enumerate(zip(row[0::3], row[1::3], row[2::3])):
                if abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and abs(b - b0) <= tolerance:
                    xs.append(left0 + i)
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def save_png(self, path):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)
        return path


def icon_kind(image, rect):
    """The kind of message-box icon drawn in rect, by its colours: "error" (red),
    "warning" (orange/yellow), "information" (blue; Wine's question icon is blue too),
    or None when the area holds no strongly coloured pixels."""
    votes = collections.Counter()
    for r, g, b in image.pixels(rect):
        if max(r, g, b) - min(r, g, b) < 80:
            continue
        if b > r + 40:
            votes["information"] += 1
        elif r > b + 80 and g - b > 50:
            votes["warning"] += 1
        elif r > g + 80 and abs(g - b) <= 40:
            votes["error"] += 1
    if not votes or votes.most_common(1)[0][1] < 30:
        return None
    return votes.most_common(1)[0][0]


# ---- programs and install folders ------------------------------------------------------


class Program:
    """A program started under Wine. popen is the subprocess.Popen of `wine <exe>`."""

    def __init__(self, session, exe, args, cwd, log_path, extra_env=None):
        self.session, self.exe, self.args, self.log_path = session, exe, list(args), log_path
        self._log = open(log_path, "wb")
        env = session.env_with(extra_env)
        self.popen = subprocess.Popen(["wine", exe] + [str(a) for a in args], cwd=cwd, env=env,
                                      stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                                      start_new_session=True)
        self.started = time.monotonic()

    def poll(self):
        """The exit code, or None while it runs."""
        return self.popen.poll()

    @property
    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout=10.0):
        """Waits for the end and returns the exit code; a timeout fails the test."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s still running after %.1f s; its output ends: %s"
                                 % (os.path.basename(self.exe), timeout, self.output()[-1500:]))

    def output(self):
        """What the program wrote on stdout and stderr (Wine's console lines end in CRLF)."""
        if not self._log.closed:
            self._log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def crashed(self):
        """Whether Wine reported an unhandled exception (the exit code is then that
        exception's code modulo 256, such as 5 for an access violation)."""
        return "Unhandled " in self.output()

    def kill(self):
        if self.popen.poll() is None:
            try:
                os.killpg(self.popen.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.popen.wait(5)
            except subprocess.TimeoutExpired:
                pass
        self._log.close()


class InstallDir:
    """A fresh folder laid out like a user's install of the program under test."""

    def __init__(self, session, path):
        self.session, self.path = session, path

    @property
    def win_path(self):
        return win_path(self.path) + "\\"

    def file(self, name):
        return os.path.join(self.path, name)

    def write(self, name, data):
        """Writes bytes exactly (a str is written as Latin-1); a settings file also gets the
        run's renderer line (see RENDERER)."""
        data = _as_bytes(data)
        if name == SETTINGS_NAME:
            data = with_renderer(data)
        with open(self.file(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.file(name), "rb") as f:
            data = f.read()
        return without_renderer(data) if name == SETTINGS_NAME else data

    def read_text(self, name):
        return self.read(name).decode("latin-1")

    def exists(self, name):
        return os.path.exists(self.file(name))

    def remove(self, name):
        os.remove(self.file(name))

    def mtime(self, name):
        return os.stat(self.file(name)).st_mtime_ns

    def files(self):
        return sorted(os.listdir(self.path))

    def add_layout(self, name, data=None):
        """Copies layouts/<name> in, or writes data under that name."""
        if data is None:
            shutil.copyfile(os.path.join(layouts_dir(), name), self.file(name))
        else:
            self.write(name, data)

    def add_exe(self, name="Keyvista.exe"):
        source = os.path.join(build_dir(), name)
        if not os.path.exists(source):
            raise HarnessError("%s not built (looked in %s)" % (name, build_dir()))
        shutil.copyfile(source, self.file(name))

    def start(self, exe="Keyvista.exe", args=(), extra_env=None):
        """Starts <dir>/<exe> from another working folder; returns a Program. extra_env
        (dict) is added to the session's environment for this program only."""
        return self.session.launch(self.file(exe), args, extra_env)

    def processes(self):
        """Running Windows processes whose executable lies in this folder."""
        prefix = self.win_path.lower()
        return [p for p in self.session.processes() if p["path"].lower().startswith(prefix)]


# ---- the Wine session ---------------------------------------------------------------


class WineSession:
    """A private Xvfb display plus a Wine prefix with its wineserver kept running."""

    def __init__(self, keymap=None):
        # The XKB keyboard layout of the display (setxkbmap's argument, such as "de"), set
        # before any Wine program starts, since Wine reads the keymap once when it starts;
        # None leaves Xvfb's own US map.
        self.keymap = keymap
        self.build = build_dir()
        self.tmp = tempfile.mkdtemp(prefix="kv-e2e-")
        self.artifacts_root = os.path.abspath(
            os.environ.get("KEYVISTA_E2E_ARTIFACTS", os.path.join(self.build, "e2e-artifacts")))
        self.artifacts = os.path.join(self.artifacts_root, "session")
        self.display = None
        self.xvfb = None
        self.prefix = None
        self._prefix_lock = None
        self._programs = []
        self._installs = []
        self._held_keys = set()     # keysyms and buttons pressed by key_down / mouse_down
        self._held_buttons = set()  # and not released yet
        self._shots = 0
        self.timings = {}
        self.env = None
        # A session of another kind (dpi_session) keeps its prefix under another name and
        # adds its own registry values (text in .reg form, lines ending in CRLF).
        self.prefix_name = "e2e-prefix"
        self.extra_registry = ""
        if DISPLAY_DPI != 96:
            self.prefix_name = "e2e-prefix-dpi%d" % DISPLAY_DPI
            self.extra_registry = _log_pixels(DISPLAY_DPI)

    # -- start and stop

    def launch(self, exe, args=(), extra_env=None):
        """Starts `wine exe args` with cwd in a scratch folder; returns a Program."""
        cwd = tempfile.mkdtemp(prefix="cwd-", dir=self.tmp)
        name = os.path.basename(exe.replace("\\", "/"))  # a Windows path names the exe too
        log = os.path.join(self.artifacts, "%s-%d.out" % (name, len(self._programs) + 1))
        program = Program(self, exe, args, cwd, log, extra_env)
        self._programs.append(program)
        return program

    def open(self):
        os.makedirs(self.artifacts, exist_ok=True)
        for tool in ("kvprobe.exe", "kvsink.exe"):
            if not os.path.exists(os.path.join(self.build, tool)):
                raise HarnessError("%s missing in %s: build the kvprobe and kvsink targets" % (tool, self.build))
        t = time.monotonic()
        self._start_xvfb()
        self.keymap_applied = self.keymap is None
        if self.keymap is not None:
            # Some X servers (Debian 12's Xvfb among them) accept a new keymap and keep their
            # old one: tell the tests whether the keys now mean what the keymap says.
            before = self._keymap_text()
            subprocess.run(["setxkbmap", "-display", self.display] + self.keymap.split(), check=True, timeout=30,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
            self.keymap_applied = self._keymap_text() != before
        self.timings["xvfb"] = time.monotonic() - t
        self.env = self._wine_env()
        t = time.monotonic()
        self._prepare_prefix()
        self.timings["prefix"] = time.monotonic() - t
        # A persistent server keeps later starts warm; the first program also brings up
        # the desktop process, which would keep any pipe it inherits open: warm up here.
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        t = time.monotonic()
        self.probe("cursor")
        self.timings["warm-up"] = time.monotonic() - t
        with open(os.path.join(self.artifacts, "timings.json"), "w") as f:
            json.dump(self.timings, f)
        print("e2e: display %s, prefix %s (%s in %.1f s), warm-up %.1f s" % (
            self.display, self.prefix, "reused" if self.timings["prefix-reused"] else "made",
            self.timings["prefix"], self.timings["warm-up"]), file=sys.stderr, flush=True)
        return self

    def dispose(self):
        """Ends every program, the wineserver and Xvfb, and removes the temporary files."""
        for program in self._programs:
            program.kill()
        self._programs = []
        if self.env is not None and self.prefix is not None:
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=30)
        if self.xvfb is not None:
            if self.xvfb.poll() is None:
                os.killpg(self.xvfb.pid, signal.SIGTERM)
                try:
                    self.xvfb.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(self.xvfb.pid, signal.SIGKILL)
                    self.xvfb.wait(5)
            self.xvfb = None
        if self._prefix_lock is not None:
            self._prefix_lock.close()  # releases the flock
            self._prefix_lock = None
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _start_xvfb(self):
        for n in range(90, 200):
            if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
                continue
            log = open(os.path.join(self.artifacts, "xvfb.log"), "wb")
            proc = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (SCREEN_W, SCREEN_H),
                                     "-nolisten", "tcp", "-ac", "-noreset"],
                                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
            log.close()
            # Xvfb takes its own lock file; if another run won the race it exits at once.
            if poll(lambda: proc.poll() is not None or os.path.exists("/tmp/.X11-unix/X%d" % n), 10, 0.02) \
                    and proc.poll() is None:
                self.display, self.xvfb = ":%d" % n, proc
                ok = poll(lambda: subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                                                 stderr=subprocess.DEVNULL).returncode == 0, 10, 0.05)
                if not ok:
                    raise HarnessError("Xvfb on %s does not answer" % self.display)
                return
            if proc.poll() is None:
                proc.kill()
            proc.wait()
        raise HarnessError("no free X display between :90 and :199")

    def _keymap_text(self):
        return subprocess.run(["xkbcomp", "-w", "0", "-xkb", self.display, "-"], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30).stdout

    def env_with(self, extra_env=None):
        """The session's environment plus extra_env (dict). WINEDLLOVERRIDES is joined to the
        session's own overrides (";"), so a test can disable a DLL without losing them."""
        env = dict(self.env)
        for name, value in (extra_env or {}).items():
            if name == "WINEDLLOVERRIDES" and env.get(name):
                value = env[name] + ";" + value
            env[name] = str(value)
        return env

    def _wine_env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("WINE") and k not in ("XAUTHORITY", "WAYLAND_DISPLAY")}
        env.update(
            DISPLAY=self.display,
            WINEARCH="win32",
            WINEDEBUG="-all",
            # No Mono/Gecko install prompts, and no menu entries written into $HOME.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        )
        return env

    def _prepare_prefix(self):
        """Reuses <build>/e2e-prefix when no other run holds it and it was made by this
        recipe and this Wine; otherwise makes one. Falls back to a temporary prefix."""
        wine_version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
        # The marker is read back in text mode, where "\r\n" comes back as "\n".
        stamp = "%s\n%s\n%s" % (PREFIX_RECIPE, wine_version, self.extra_registry.replace("\r", ""))
        cached = os.path.join(self.build, self.prefix_name)
        prefix = None
        if os.environ.get("KEYVISTA_E2E_FRESH_PREFIX") != "1" and os.access(self.build, os.W_OK):
            lock = open(cached + ".lock", "w")
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                self._prefix_lock, prefix = lock, cached
            except OSError:
                lock.close()  # another run has it: use a private one
        if prefix is None:
            prefix = os.path.join(self.tmp, "prefix")
        self.prefix = prefix
        self.env["WINEPREFIX"] = prefix
        marker = os.path.join(prefix, ".keyvista-e2e")
        # A run that died may have left its server behind: we hold the lock, so it is stale.
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if os.path.exists(marker):
            with open(marker) as f:
                if f.read() == stamp:
                    self.timings["prefix-reused"] = True
                    return
        shutil.rmtree(prefix, ignore_errors=True)
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineboot", "-i"], check=True, timeout=300, **quiet)
        subprocess.run(["wineserver", "-w"], timeout=300, **quiet)
        # No window manager here: unmanaged windows close without Wine's 2 s wait and
        # take xdotool's keys wherever the pointer is. A crash prints its backtrace into
        # the program's output and ends it, instead of waiting in a crash dialog.
        reg = os.path.join(self.tmp, "e2e.reg")
        with open(reg, "w", encoding="utf-16") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n\"Managed\"=\"N\"\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n\"ShowCrashDialog\"=dword:00000000\r\n"
                    + self.extra_registry)
        subprocess.run(["wine", "regedit", "/S", win_path(reg)], check=True, timeout=120, **quiet)
        subprocess.run(["wineserver", "-w"], timeout=120, **quiet)
        with open(os.path.join(prefix, "user.reg"), encoding="latin-1") as f:
            text = f.read()
        if '"Managed"="N"' not in text or '"ShowCrashDialog"=dword:00000000' not in text:
            raise HarnessError("the test settings did not reach the prefix's registry")
        with open(marker, "w") as f:
            f.write(stamp)
        self.timings["prefix-reused"] = False

    # -- per test

    def begin_test(self, name):
        """Sends artifacts to <artifacts>/<name>/ (emptied first) until end_test."""
        self.artifacts = os.path.join(self.artifacts_root, name)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self._shots = 0

    def end_test(self, failed=False):
        """Keeps evidence of a failure, then ends every program the test started."""
        if failed:
            try:
                self.screenshot("failure")
                with open(os.path.join(self.artifacts, "windows.json"), "w") as f:
                    json.dump([w for w in self.windows() if w["visible"]], f, indent=1)
                for inst in self._installs:
                    keep = os.path.join(self.artifacts, os.path.basename(inst.path))
                    shutil.copytree(inst.path, keep, ignore=shutil.ignore_patterns("*.exe"))
            except Exception as e:  # evidence is a bonus; the failure itself is reported anyway
                with open(os.path.join(self.artifacts, "harness-error.txt"), "w") as f:
                    f.write(repr(e))
        for program in self._programs:
            program.kill()
        self._programs = []
        # Programs started by programs (a restart) are no children of ours: end them by folder.
        folders = tuple(inst.win_path.lower() for inst in self._installs)
        if folders:
            for p in self.processes():
                if p["path"].lower().startswith(folders):
                    self.terminate(p["pid"])
        self._installs = []
        # Leave no key or button held for the next test: a test that failed between a
        # key_down and its key_up would otherwise hold the key (and autorepeat it) for
        # every test after it.
        held_keys = sorted(self._held_keys)
        self.xdotool("keyup", "Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", *held_keys,
                     check=False)
        for button in sorted(self._held_buttons):
            self.xdotool("mouseup", button, check=False)
        self._held_keys, self._held_buttons = set(), set()
        self.artifacts = os.path.join(self.artifacts_root, "session")

    def install(self, exe="Keyvista.exe", layouts=(), settings=None, files=None):
        """A fresh install folder holding a copy of exe (None for none), the layouts
        (names in layouts/, or a dict name -> bytes), "Keyvista.config" with settings
        (when not None) and any other files (dict name -> bytes)."""
        path = tempfile.mkdtemp(prefix="install-", dir=self.tmp)
        inst = InstallDir(self, path)
        if exe:
            inst.add_exe(exe)
        if isinstance(layouts, dict):
            for name, data in layouts.items():
                inst.add_layout(name, data)
        else:
            for name in layouts:
                inst.add_layout(name)
        if settings is not None:
            inst.write("Keyvista.config", settings)
        elif RENDERER and exe == "Keyvista.exe":
            inst.write("Keyvista.config", b"")
        for name, data in (files or {}).items():
            inst.write(name, data)
        self._installs.append(inst)
        return inst

    def scratch_dir(self):
        return tempfile.mkdtemp(prefix="scratch-", dir=self.tmp)

    # -- kvprobe

    def probe(self, *args, timeout=30.0):
        """Runs kvprobe; returns (exit code, list of parsed JSON lines)."""
        # Output through a file, not a pipe: a Wine process can hand its pipe on to
        # long-lived helpers (the desktop process), and reading it would never end.
        with tempfile.TemporaryFile(dir=self.tmp) as out:
            try:
                rc = subprocess.run(["wine", os.path.join(self.build, "kvprobe.exe")] + [str(a) for a in args],
                                    env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                                    timeout=timeout + 30).returncode
            except subprocess.TimeoutExpired:
                raise HarnessError("kvprobe %s did not end" % " ".join(map(str, args)))
            out.seek(0)
            lines = out.read().decode("utf-8").splitlines()
        if rc == 2:
            raise HarnessError("kvprobe rejected its arguments: %r" % (args,))
        return rc, [json.loads(line) for line in lines if line.strip()]

    def windows(self, cls="*", title="*"):
        """Top-level windows matching class and title ("*" for any): dicts with hwnd,
        class, title, visible, iconic, enabled, foreground, rect [l,t,r,b],
        client_size [w,h], client_origin [x,y] (screen), style, exstyle, pid, owner."""
        return self.probe("windows", cls, title)[1]

    def find_window(self, cls, title="*"):
        """The first visible matching window, or None."""
        return next((w for w in self.windows(cls, title) if w["visible"]), None)

    def window(self, hwnd):
        """The window's dict (as windows() gives), or None when it is gone."""
        rc, out = self.probe("window", hwnd)
        return out[0] if rc == 0 else None

    def wait_window(self, cls, title="*", timeout=10.0, visible=True):
        """Waits for a matching window (a visible one unless visible=False); returns its dict."""
        deadline = time.monotonic() + timeout
        while True:
            left_ms = max(0, int((deadline - time.monotonic()) * 1000))
            found = [w for w in self.probe("wait-window", cls, title, left_ms)[1] if w["visible"] or not visible]
            if found:
                return found[0]
            if time.monotonic() >= deadline:
                raise AssertionError("no window %s %r within %.1f s" % (cls, title, timeout))
            time.sleep(0.05)

    def wait_gone(self, hwnd, timeout=10.0):
        """True when the window was destroyed within timeout."""
        return self.probe("wait-gone", hwnd, int(timeout * 1000))[0] == 0

    def msgbox(self, timeout=10.0):
        """The first message box to show within timeout, or None: its window dict plus
        text, buttons [{id, text, rect}] and icon_rect (when it has an icon)."""
        rc, out = self.probe("msgbox", int(timeout * 1000))
        return out[0] if rc == 0 else None

    def msgbox_icon(self, box, timeout=3.0):
        """The icon kind of a message box (see icon_kind), once it has been drawn."""
        if "icon_rect" not in box:
            return None
        return poll(lambda: icon_kind(self.screenshot(), box["icon_rect"]), timeout, 0.1)

    def msgbox_ok(self, hwnd):
        """Presses the message box's OK (WM_COMMAND IDOK)."""
        return self.probe("msgbox-ok", hwnd)[0] == 0

    def dialog(self, caption_or_hwnd):
        """A dialog found by hwnd, exact caption or caption prefix, or None: its window
        dict plus controls (in child order, which is the template's) and by_id. Each
        control: hwnd, id (signed), class, text, style, exstyle, visible, enabled, rect
        (screen), and check (buttons) or items and cursel (combo boxes)."""
        rc, out = self.probe("dialog", caption_or_hwnd)
        if rc != 0 or not out:
            return None
        d = out[0]
        d["controls"] = out[1:]
        d["by_id"] = {c["id"]: c for c in out[1:]}
        return d

    def close(self, hwnd):
        return self.probe("close", hwnd)[0] == 0

    def answers(self, hwnd, timeout=2.0):
        """Whether the window's thread handles a sent message within timeout (it is not hung)."""
        return self.probe("answers", hwnd, int(timeout * 1000))[0] == 0

    def command(self, hwnd, ident):
        """Posts WM_COMMAND ident (as a menu choice) to the window."""
        return self.probe("command", hwnd, ident)[0] == 0

    def click_control(self, dialog_hwnd, ident):
        """Posts BM_CLICK to the dialog's button ident."""
        return self.probe("click", dialog_hwnd, ident)[0] == 0

    def set_text(self, dialog_hwnd, ident, text):
        """Sets a control's text with WM_SETTEXT (an edit box then reports EN_CHANGE)."""
        return self.probe("set-text", dialog_hwnd, ident, text)[0] == 0

    def combo_select(self, dialog_hwnd, ident, index):
        """Selects a combo box item and tells the dialog CBN_SELCHANGE."""
        return self.probe("combo-select", dialog_hwnd, ident, index)[0] == 0

    def send_keys(self, *keys):
        """SendInput of virtual keys, each pressed and released; a key may be an int or
        a text "vk[:e][:down|:up]" (":e" extended, ":down"/":up" one half only)."""
        return self.probe("send-keys", *keys)[0] == 0

    def set_foreground(self, hwnd):
        return self.probe("set-foreground", hwnd)[0] == 0

    def cursor(self):
        """The Windows cursor position (x, y)."""
        c = self.probe("cursor")[1][0]
        return c["x"], c["y"]

    def processes(self):
        """Windows processes of the prefix: dicts with pid, exe and path."""
        return self.probe("processes")[1]

    def terminate(self, pid):
        return self.probe("terminate", pid)[0] == 0

    # -- X input and screen

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=60)
        if check and result.returncode != 0:
            raise HarnessError("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
        return result.stdout

    def move(self, x, y):
        self.xdotool("mousemove", int(x), int(y))

    def click(self, x=None, y=None, button=1, repeat=1):
        """Clicks button (1 left, 2 middle, 3 right, 4/5 wheel, 8/9 side), at (x, y) if given."""
        if x is not None:
            self.move(x, y)
        self.xdotool("click", "--repeat", repeat, button)

    def mouse_down(self, button=1):
        self.xdotool("mousedown", button)
        self._held_buttons.add(button)

    def mouse_up(self, button=1):
        self.xdotool("mouseup", button)
        self._held_buttons.discard(button)

    def key(self, *keysyms):
        """Presses and releases each X keysym in turn ("a", "Return", "KP_Enter", "shift+a")."""
        self.xdotool("key", *keysyms)

    def key_down(self, *keysyms):
        self.xdotool("keydown", *keysyms)
        self._held_keys.update(keysyms)

    def key_up(self, *keysyms):
        self.xdotool("keyup", *keysyms)
        self._held_keys.difference_update(keysyms)

    def type_text(self, text):
        self.xdotool("type", "--delay", 20, text)

    def pointer(self):
        """The X pointer position (x, y)."""
        fields = dict(kv.split("=") for kv in self.xdotool("getmouselocation", "--shell").split())
        return int(fields["X"]), int(fields["Y"])

    def screenshot(self, name=None):
        """The whole screen as an Image; with a name also saved as <artifacts>/NN-name.png."""
        data = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60, check=True).stdout
        image = Image.from_ppm(data)
        if name:
            self._shots += 1
            image.save_png(os.path.join(self.artifacts, "%02d-%s.png" % (self._shots, name)))
        return image


class XConnection:
    """Just enough of libX11 and XTest: one-pixel reads of the screen and key events,
    both straight on the display connection, without a process start per call."""

    def __init__(self, display):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = xtst = ctypes.CDLL("libXtst.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise harness.HarnessError("cannot open %s" % display)
        self.root = x11.XDefaultRootWindow(self.dpy)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        try:
            return self.x11.XGetPixel(image, 0, 0) & 0xFFFFFF
        finally:
            self.x11.XDestroyImage(image)

    def keycode(self, keysym):
        return self.x11.XKeysymToKeycode(self.dpy, self.x11.XStringToKeysym(keysym.encode()))

    def key(self, keycode, down):
        # The same XTEST request that `xdotool keydown/keyup` sends.
        self.xtst.XTestFakeKeyEvent(self.dpy, keycode, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


# ---- one session per run ----------------------------------------------------------------

_session = None
_session_error = None
_session_error_keymap = None


def session(keymap=None):
    """The run's WineSession, started on first use. If it cannot start, every later
    call fails at once with the same error rather than trying again.

    keymap is the X keyboard layout the session's display is to have (see WineSession);
    a session of another keymap is ended first and a fresh one started, so tests that
    share a keymap should run one after another."""
    global _session, _session_error, _session_error_keymap
    if _session is not None and _session.keymap != keymap:
        shutdown()
    if _session_error is not None and _session_error_keymap != keymap:
        _session_error = None  # that keymap's session failed; this one may well start
    if _session_error is not None:
        raise HarnessError("the Wine session could not start: %s" % _session_error)
    if _session is None:
        _session = WineSession(keymap)
        try:
            _session.open()
        except BaseException as e:
            _session_error, _session_error_keymap = e, keymap
            shutdown()
            raise
    return _session


def shutdown():
    global _session
    if _session is not None:
        s, _session = _session, None
        s.dispose()


atexit.register(shutdown)


def client_centre(window):
    """Screen point in the middle of a window's client area."""
    (x, y), (w, h) = window["client_origin"], window["client_size"]
    return x + w // 2, y + h // 2


def control_centre(control):
    left, top, right, bottom = control["rect"]
    return (left + right) // 2, (top + bottom) // 2


class WineTestCase(unittest.TestCase):
    """A test with self.wine (the session) and its own artifacts folder; everything it
    started is ended afterwards, and on failure a screenshot, the visible windows and
    the install folders' files are kept."""

    KEYMAP = None  # the display's X keyboard layout for this class's tests (see session)

    def setUp(self):
        self.wine = session(self.KEYMAP)
        self.wine.begin_test(self.id())

    def tearDown(self):
        self.wine.end_test(self._has_failed())

    def _has_failed(self):
        # unittest tells a test nothing of its own outcome: look where it keeps it.
        outcome = getattr(self, "_outcome", None)
        if outcome is None:
            return False
        if hasattr(outcome, "errors"):  # Python before 3.11 collects them here
            return any(exc for _, exc in outcome.errors)
        result = outcome.result
        return any(test is self for test, _ in result.failures + result.errors)

    def install(self, **kwargs):
        return self.wine.install(**kwargs)

    def shot(self, name):
        return self.wine.screenshot(name)


# ---- release folders ---------------------------------------------------------------------


def profile_dir(session):
    """The Unix path of the Wine user's profile folder (C:\\users\\<name>) in the session's prefix."""
    users = os.path.join(session.prefix, "drive_c", "users")
    names = [n for n in sorted(os.listdir(users)) if n.lower() != "public"
             and os.path.isdir(os.path.join(users, n))]
    if not names:
        raise HarnessError("no user profile in %s" % users)
    return os.path.join(users, names[0])


class PrefixInstallDir(InstallDir):
    """An install folder inside the prefix's drive C:, named and started by its C: path
    as a user's own folder is."""

    @property
    def win_path(self):
        drive_c = os.path.join(self.session.prefix, "drive_c")
        return "C:\\" + os.path.relpath(self.path, drive_c).replace("/", "\\") + "\\"

    def start(self, exe="Keyvista.exe", args=(), extra_env=None):
        return self.session.launch(self.win_path + exe, args, extra_env)


def adopt_install(session, path):
    """An InstallDir for an existing folder in the prefix's drive C: (such as one a release
    was unzipped into): its programs are ended after the test like those of install()."""
    inst = PrefixInstallDir(session, os.path.abspath(path))
    session._installs.append(inst)
    return inst


# ---- further sessions in prefixes of their own ---------------------------------------------

_extra_sessions = {}


def _extra_session(name, registry):
    """A further WineSession (own Xvfb and prefix <build>/e2e-prefix-<name>, kept between runs
    like the first) whose prefix also holds `registry` (.reg text, lines ending in CRLF).
    Ended with the run, like session()."""
    if name not in _extra_sessions:
        s = WineSession()
        s.prefix_name = "e2e-prefix-" + name
        s.extra_registry = registry
        _extra_sessions[name] = s
        try:
            s.open()
        except BaseException:
            _extra_sessions.pop(name).dispose()
            raise
    return _extra_sessions[name]


def _log_pixels(dpi):
    return "\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:%08x\r\n" % dpi


def dpi_session(dpi):
    """A session whose prefix has HKCU\\Control Panel\\Desktop LogPixels = dpi, the DPI Wine
    hands every program."""
    return _extra_session("dpi%d" % dpi, _log_pixels(dpi))


def windows10_session():
    """A session whose prefix reports Windows 10, where the desktop is always composed (Wine's
    default prefix reports Windows 7 with composition off)."""
    return _extra_session("win10", "\r\n[HKEY_CURRENT_USER\\Software\\Wine]\r\n\"Version\"=\"win10\"\r\n")


def font_substitutes_session(registry):
    """A session whose prefix also holds `registry`, Windows' FontSubstitutes values (.reg
    text, lines ending in CRLF): a face name asked for gets another installed font."""
    return _extra_session("fontsubstitutes", registry)


def _end_extra_sessions():
    while _extra_sessions:
        _extra_sessions.popitem()[1].dispose()


atexit.register(_end_extra_sessions)
