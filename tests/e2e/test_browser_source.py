"""The browser source as a streamer uses it and as an attacker meets it: the real exe under
Wine serving on the loopback, requests from this machine's sockets, and headless Chromium
(Debian's, through Selenium) loading the page's address; for what the exe cannot be made to
send (a hello of another version), a stand-in server of the page's own files."""

import base64
import hashlib
import json
import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time
import unittest

import harness
from harness import poll, wait_until
from keyvista import DEFAULT_SETTINGS, SETTINGS, KeyvistaTestCase, layout, with_settings
from test_input import x_keycode

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_DIR = os.path.join(HERE, "..", "..", "src", "stream", "page")
TOKEN = "00112233445566778899aabbccddeeff"
KEY = "dGhlIHNhbXBsZSBub25jZQ=="
PAGES = 16


def free_port():
    """A port nobody on this machine listens on now (other test runs share the loopback)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def connect(port, timeout=5.0):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    s.settimeout(timeout)
    return s


def receive_all(s, limit=1 << 20):
    """Everything until the server closes; None when it stays open past the timeout."""
    data = b""
    try:
        while len(data) < limit:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk
    except socket.timeout:
        return None
    except ConnectionResetError:
        return data
    return data


def ask(port, target, host=None, headers=""):
    with connect(port) as s:
        s.sendall(("GET %s HTTP/1.1\r\nHost: %s\r\n%s\r\n" % (target, host or "127.0.0.1:%d" % port, headers)).encode())
        return receive_all(s)


def upgrade_request(port, origin=None, host=None):
    host = host or "127.0.0.1:%d" % port
    lines = ["GET /k/%s/stream HTTP/1.1" % TOKEN, "Host: " + host, "Upgrade: websocket", "Connection: Upgrade",
             "Sec-WebSocket-Version: 13", "Sec-WebSocket-Key: " + KEY]
    if origin is not False:
        lines.append("Origin: " + (origin or "http://" + host))
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def open_page(port):
    """A WebSocket past the handshake; returns (socket, status line, bytes after the headers)."""
    s = connect(port)
    s.sendall(upgrade_request(port))
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(4096)
        if not chunk:
            break
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return s, head.split(b"\r\n")[0].decode(), rest


def masked_frame(opcode, payload):
    mask = b"\x01\x02\x03\x04"
    if len(payload) < 126:
        head = bytes([0x80 | opcode, 0x80 | len(payload)])
    else:
        head = bytes([0x80 | opcode, 0x80 | 126]) + len(payload).to_bytes(2, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


class BrowserSourceCase(KeyvistaTestCase):
    def start_serving(self, **settings):
        self.port = free_port()
        values = dict(browserSource=1, browserSourcePort=self.port, browserSourceToken=TOKEN, x=0, y=0)
        values.update(settings)
        inst = self.wine.install(layouts=["us_intl.kb"], settings=with_settings(**values))
        program, window = self.start_window(inst)
        wait_until(lambda: self.listening(), 10, message="the browser source never listened")
        return inst, program, window

    def listening(self):
        try:
            connect(self.port, 0.5).close()
            return True
        except OSError:
            return False


class Chromium:
    """Debian's headless Chromium through Selenium, as OBS's browser source opens a page."""

    def __init__(self, width=800, height=400, scale=None):
        sys.path.insert(0, os.path.join(HERE, "..", "editor"))
        from browser import find_program
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix="keyvista-source-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("KEYVISTA_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
        for flag in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=%d,%d" % (width, height), "--user-data-dir=" + self.profile]:
            options.add_argument(flag)
        if scale:
            options.add_argument("--force-device-scale-factor=%g" % scale)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(find_program("KEYVISTA_CHROMEDRIVER", ["chromedriver"])),
                                       options=options)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script):
        return self.driver.execute_script(script)

    def errors(self):
        return [e["message"] for e in self.driver.get_log("browser")
                if e["level"] == "SEVERE" and "favicon.ico" not in e["message"]]


class ThePage(BrowserSourceCase):
    def test_the_page_loads_from_the_exe_connects_and_takes_the_hello(self):
        inst, program, window = self.start_serving()
        browser = Chromium()
        self.addCleanup(browser.close)
        browser.driver.get("http://127.0.0.1:%d/k/%s/" % (self.port, TOKEN))
        wait_until(lambda: browser.js("return window.keyvistaConnected === true && window.keyvistaLayout"), 15,
                   message="the page never connected and read the hello: %s" % browser.errors())
        # The engine parsed the layout the window shows (us_intl.kb), from the hello alone.
        size = browser.js("return window.keyvistaLayout")
        self.assertEqual((size["width"], size["height"]), layout_size(inst.read("us_intl.kb")))
        self.assertEqual(browser.errors(), [])
        self.close_and_wait(program, window)


class StandInServer:
    """Serves the page's own files (the source tree's, and the engine this build embeds) and
    a stream whose hellos carry the versions given, one per connection; counts page loads."""

    def __init__(self, versions):
        files = {"": os.path.join(PAGE_DIR, "overlay.html"), "overlay.js": os.path.join(PAGE_DIR, "overlay.js"),
                 "painter.js": os.path.join(HERE, "..", "..", "src", "web", "painter.js"),
                 "engine.js": os.path.join(harness.build_dir(), "page-engine", "editor", "engine.js")}
        self.files = {name: open(path, "rb").read() for name, path in files.items()}
        self.versions, self.loads = list(versions), 0
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def close(self):
        self.listener.close()

    def serve(self):
        while True:
            try:
                s, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.answer, args=(s,), daemon=True).start()

    def answer(self, s):
        with s:
            head = b""
            while b"\r\n\r\n" not in head:
                chunk = s.recv(4096)
                if not chunk:
                    return
                head += chunk
            target = head.split(b" ")[1].decode()
            name = target[len("/k/%s/" % TOKEN):] if target.startswith("/k/%s/" % TOKEN) else None
            key = re.search(rb"Sec-WebSocket-Key: *(\S+)", head, re.I)
            if name == "stream" and key:
                accept = base64.b64encode(hashlib.sha1(key.group(1) + b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11").digest())
                s.sendall(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
                hello = json.dumps({"type": "hello", "version": self.versions.pop(0) if self.versions else None,
                                    "layout": base64.b64encode(layout(300, 100)).decode(), "settings": {}}).encode()
                s.sendall(bytes([0x81, 126]) + len(hello).to_bytes(2, "big") + hello)
                while s.recv(4096):  # open until the page goes
                    pass
                return
            body = self.files.get(name)
            if name == "":
                self.loads += 1
            status = b"200 OK" if body is not None else b"404 Not Found"
            body = body or b""
            s.sendall(b"HTTP/1.1 " + status + b"\r\nCache-Control: no-store\r\nContent-Length: %d\r\n"
                      b"Connection: close\r\n\r\n" % len(body) + body)


class TheVersion(unittest.TestCase):
    """A hello of a protocol version the page does not speak makes it load itself afresh."""

    def test_a_hello_of_another_version_reloads_the_page_and_its_own_version_is_kept(self):
        version = int(re.search(r"PROTOCOL_VERSION = (\d+);", open(os.path.join(PAGE_DIR, "overlay.js")).read())[1])
        for versions, loads in (([version], 1), ([version + 1, version], 2), ([version - 1, version], 2)):
            with self.subTest(versions=versions):
                server = StandInServer(versions)
                self.addCleanup(server.close)
                browser = Chromium()
                self.addCleanup(browser.close)
                browser.driver.get("http://127.0.0.1:%d/k/%s/" % (server.port, TOKEN))
                # The page that finally takes its own version's hello reads the layout from it.
                wait_until(lambda: browser.js("return window.keyvistaLayout"), 15,
                           message="the page never took a hello: %s" % browser.errors())
                self.assertEqual(browser.js("return window.keyvistaLayout"), {"width": 300, "height": 100})
                time.sleep(0.5)  # no late reload either
                self.assertEqual(server.loads, loads)


WM_SYSCOMMAND, SC_MINIMIZE = 0x112, 0xF020
LOOSE, HELD = [100, 100, 100, 255], [255, 255, 255, 255]
# The page's pixel at a point of the layout, through the same fit-and-centre as its drawing.
PIXEL = """
var c = document.getElementById("picture"), L = window.keyvistaLayout;
if (!L || !c.width) return null;
var s = Math.min(c.width / L.width, c.height / L.height);
var x = Math.floor((c.width - L.width * s) / 2 + arguments[0] * s);
var y = Math.floor((c.height - L.height * s) / 2 + arguments[1] * s);
return Array.from(c.getContext("2d").getImageData(x, y, 1, 1).data);
"""


def key_record(data, code):
    for line in data.decode("latin-1").splitlines():
        parts = line.split()
        if len(parts) >= 6 and parts[0] == "key" and int(parts[1]) == code:
            return [float(v) for v in parts[2:6]]
    raise KeyError(code)


class PictureCase(BrowserSourceCase):
    """A page in headless Chromium and the points of A's face and of a place outside the keys."""

    def open_page(self, inst, scale=None, query=""):
        self.browser = Chromium(1272, 400, scale)
        self.addCleanup(self.browser.close)
        self.browser.driver.get("http://127.0.0.1:%d/k/%s/%s" % (self.port, TOKEN, query))
        x, y, w, h = key_record(inst.read("us_intl.kb"), 65)
        self.face = (x + 6, y + 6)  # inside A's face, clear of its label
        self.blank = (2, 2)         # outside every key
        self.expect_face(LOOSE, "the page never drew the picture")

    def pixel(self, point):
        return self.browser.driver.execute_script(PIXEL, *point)

    def expect_face(self, colour, message, timeout=5):
        wait_until(lambda: self.pixel(self.face) == colour, timeout,
                   message="%s: A shows %r; %s" % (message, self.pixel(self.face), self.browser.errors()))



class ThePicture(PictureCase):
    """The page shows what the window shows, from the frames Keyvista streams."""

    def test_a_key_lights_on_the_page_also_minimised_and_outside_the_keys_it_is_transparent(self):
        inst, program, window = self.start_serving()
        self.open_page(inst)
        self.assertEqual(self.pixel(self.blank)[3], 0, "the page is not transparent outside the keys")
        self.wine.key_down("a")
        self.expect_face(HELD, "a held A did not light on the page", 2)
        self.wine.key_up("a")
        self.expect_face(LOOSE, "A stayed lit on the page", 2)
        # Minimised, the window draws nothing; the page goes on.
        self.assertTrue(self.wine.probe("post", window["hwnd"], WM_SYSCOMMAND, SC_MINIMIZE, 0)[0] == 0)
        wait_until(lambda: self.wine.window(window["hwnd"])["iconic"], 5, message="the window did not minimise")
        self.wine.key_down("a")
        self.expect_face(HELD, "a held A did not light on the page while minimised", 2)
        self.wine.key_up("a")
        self.expect_face(LOOSE, "A stayed lit on the page while minimised", 2)
        self.assertEqual(self.browser.errors(), [])

    def test_while_paused_nothing_changes_on_the_page(self):
        inst, program, window = self.start_serving()
        self.open_page(inst)
        ctrl_r = x_keycode(self.wine.display, "Control_R")  # as the pause tests press it
        self.wine.key_down("Control_L")
        self.wine.key_down(ctrl_r)
        wait_until(lambda: self.browser.js("var d = window.keyvistaDraws; return d.length && d[d.length - 1].paused"),
                   3, message="the page never got the paused picture")
        self.wine.key_up("Control_L")
        self.wine.key_up(ctrl_r)
        drawn = self.browser.js("return window.keyvistaDraws.length")
        for _ in range(3):
            self.wine.key_down("a")
            time.sleep(0.2)
            self.assertEqual(self.pixel(self.face), LOOSE, "a key lit on the page while paused")
            self.wine.key_up("a")
        time.sleep(0.3)
        # Nothing was even sent: the paused picture does not change with keys.
        self.assertEqual(self.browser.js("return window.keyvistaDraws.length"), drawn)

    def test_the_page_shows_nothing_while_keyvista_is_gone_and_picks_it_up_again_after_a_restart(self):
        inst, program, window = self.start_serving()
        self.open_page(inst)
        program.kill()
        wait_until(lambda: not self.browser.js("return window.keyvistaConnected"), 5,
                   message="the page did not notice Keyvista ending")
        blank = self.browser.js("var c = document.getElementById('picture');"
                                "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                                "for (var i = 3; i < d.length; i += 4) if (d[i]) return false; return true;")
        self.assertTrue(blank, "the page shows something while Keyvista is gone")
        program = self.start(inst)
        wait_until(self.listening, 15, message="the restarted Keyvista did not serve")
        listening = time.monotonic()
        wait_until(lambda: self.browser.js("return window.keyvistaConnected"), 3,
                   message="the page did not reconnect")
        self.assertLess(time.monotonic() - listening, 2.0)
        self.expect_face(LOOSE, "the page did not draw after the restart", 3)
        self.wine.key_down("a")
        self.expect_face(HELD, "a key did not light after the reconnect", 2)
        self.wine.key_up("a")


def raw_page(port, narrow=False):
    """A WebSocket client of this test's own: the handshake with the token, Host and Origin
    done right, then whatever the test makes of it. Narrow, the connection holds little: a
    small window and small segments (the loopback's send buffer is sized by the segment and
    would take megabytes otherwise), so a page that stops reading soon stalls the server's
    writes to it."""
    s = socket.socket()
    if narrow:  # before connecting, so that the handshake announces them
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, 256)
    s.settimeout(5)
    s.connect(("127.0.0.1", port))
    s.sendall(upgrade_request(port))
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(1)  # no further than the headers
        if not chunk:
            raise AssertionError("the server closed the handshake")
        data += chunk
    if not data.startswith(b"HTTP/1.1 101 "):
        raise AssertionError(data)
    return s


def server_frames(data):
    """The unmasked frames in the bytes: [(opcode, payload)], and what is left of a partial one."""
    frames = []
    while len(data) >= 2:
        size, at = data[1] & 0x7F, 2
        if size == 126:
            size, at = int.from_bytes(data[2:4], "big"), 4
        elif size == 127:
            size, at = int.from_bytes(data[2:10], "big"), 10
        if len(data) < at + size:
            break
        frames.append((data[0] & 0x0F, data[at:at + size]))
        data = data[at + size:]
    return frames, data


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"^VmRSS:\s+(\d+)", f.read(), re.M)[1])


MINUTE = 60.0
BACKGROUND = (12, 34, 56)
IDLE_CPU = 1.0  # % of one core: what Keyvista may spend while nothing is pressed


class AMinute(PictureCase):
    """A page that never reads, a page that never answers, and a good page at 1.5 device
    pixels per CSS pixel with the background: one Keyvista for the whole minute."""

    def test_a_page_that_never_reads_for_a_minute_costs_nothing_and_the_others_stay_live(self):
        backR, backG, backB = BACKGROUND
        inst, program, window = self.start_serving(backR=backR, backG=backG, backB=backB)
        pid = program.popen.pid  # `wine Keyvista.exe` becomes the Windows process itself
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            self.assertIn(b"Keyvista.exe", f.read())

        # The good page: crisp at 1.5 device pixels per CSS pixel, the background drawn.
        self.open_page(inst, scale=1.5, query="?background=1")
        ratio, size = self.browser.js("var c = document.getElementById('picture');"
                                      "return [devicePixelRatio, [c.width, c.height, c.clientWidth, c.clientHeight]]")
        self.assertEqual(ratio, 1.5)
        self.assertEqual(size[:2], [round(size[2] * 1.5), round(size[3] * 1.5)], "canvas backing size, CSS size")
        self.assertEqual(self.pixel(self.blank), list(BACKGROUND) + [255], "outside the keys with ?background=1")

        x = harness.XConnection(self.wine.display)
        self.addCleanup(x.close)
        code_a = x.keycode("a")
        (ox, oy), key = window["client_origin"], key_record(inst.read("us_intl.kb"), 65)
        in_window = (ox + int(key[0]) + 6, oy + int(key[1]) + 6)
        lit_value = lambda rgba: rgba[0] << 16 | rgba[1] << 8 | rgba[2]

        def both_light():
            """A held lights on the good page and in Keyvista's own window, and goes out again."""
            x.key(code_a, True)
            self.expect_face(HELD, "a held A did not light on the page", 2)
            wait_until(lambda: x.pixel(*in_window) == lit_value(HELD), 2, message="A did not light in the window")
            x.key(code_a, False)
            self.expect_face(LOOSE, "A stayed lit on the page", 2)
            wait_until(lambda: x.pixel(*in_window) == lit_value(LOOSE), 2, message="A stayed lit in the window")

        # The page that never reads, on a narrow connection that is soon full. It says it is
        # alive now and then, so the server keeps it for the whole minute.
        stuck = raw_page(self.port, narrow=True)
        self.addCleanup(stuck.close)
        # The page that never answers pings, yet reads all it is sent until the server's close:
        # its frames are what a page that keeps up gets.
        silent, heard, ended = raw_page(self.port), [], []
        self.addCleanup(silent.close)
        began = time.monotonic()

        def read_silent():
            silent.settimeout(MINUTE)
            rest = b""
            try:
                while not any(op == 8 for op, _ in heard):
                    chunk = silent.recv(65536)
                    if not chunk:
                        break
                    frames, rest = server_frames(rest + chunk)
                    heard.extend(frames)
            except OSError:
                pass
            ended.append(time.monotonic() - began)
        threading.Thread(target=read_silent, daemon=True).start()

        # Frames enough to fill the stuck page's connection many times over.
        letters = [x.keycode(k) for k in "sdfghjkl"]
        for i in range(150):
            x.key(letters[i % len(letters)], True)
            time.sleep(0.03)
            x.key(letters[i % len(letters)], False)
            time.sleep(0.03)
        wait_until(lambda: self.browser.js("var d = window.keyvistaDraws; return !d[d.length - 1].held.length"), 3,
                   message="the page never showed the keys let go")
        both_light()

        # The quiet stretch: nothing pressed; the stuck page only says it is alive.
        time.sleep(2)
        cpu0, rss0, t0 = cpu_seconds(pid), rss_kb(pid), time.monotonic()
        while time.monotonic() - began < MINUTE - 5:
            stuck.sendall(masked_frame(0xA, b""))  # an unasked pong: heard from
            time.sleep(5)
        cpu1, rss1, t1 = cpu_seconds(pid), rss_kb(pid), time.monotonic()
        cpu = (cpu1 - cpu0) / (t1 - t0) * 100
        print("\n  quiet %.0f s: Keyvista %.2f %% of a core, RSS %d -> %d KiB; the silent page closed after %s s"
              % (t1 - t0, cpu, rss0, rss1, ended), file=sys.stderr)
        self.assertLess(cpu, IDLE_CPU, "Keyvista's CPU while a page never reads")
        self.assertLess(rss1 - rss0, 2048, "Keyvista's memory grew while a page never reads")

        # The silent page went after 30 s without an answer to its pings, pinged every 10 s.
        self.assertTrue(ended, "the page that never answers was never dropped")
        self.assertTrue(30 <= ended[0] <= 45, "dropped after %.1f s" % ended[0])

        # Still live at the minute's end.
        while time.monotonic() - began < MINUTE:
            time.sleep(0.2)
        both_light()
        self.assertTrue(self.wine.answers(window["hwnd"]))

        # The stuck page reads at last: what the connection held, then the latest picture; not
        # a queue of every frame.
        stuck.settimeout(1.0)
        data = b""
        try:
            while True:
                chunk = stuck.recv(65536)
                if not chunk:
                    break
                data += chunk
        except socket.timeout:
            pass
        messages = [json.loads(p) for op, p in server_frames(data)[0] if op == 1]
        frames = [m for m in messages if m["type"] == "frame"]
        self.assertEqual(messages[0]["type"], "hello")
        self.assertTrue(frames and frames[-1]["held"] == [], "the stuck page's last frame: %r" % frames[-1:])
        sent = sum(1 for op, p in heard if op == 1 and p.startswith(b'{"type":"frame"'))
        print("  frames: %d to the page that kept up, %d to the stuck page (%d bytes)" % (sent, len(frames), len(data)),
              file=sys.stderr)
        self.assertLess(len(frames), sent / 2, "the stuck page got a queue of the frames")
        self.assertEqual(self.browser.errors(), [])
        self.close_and_wait(program, window)


def layout_size(data):
    words = data.split()
    return int(words[words.index(b"width") + 1]), int(words[words.index(b"height") + 1])


class WhoMayConnect(BrowserSourceCase):
    def test_every_refusal_is_the_same_404_and_the_limits_hold(self):
        inst, program, window = self.start_serving()
        port = self.port
        page = ask(port, "/k/%s/" % TOKEN)
        self.assertTrue(page.startswith(b"HTTP/1.1 200 OK\r\n"), page[:200])
        for header in (b"\r\nCache-Control: no-store\r\n", b"\r\nReferrer-Policy: no-referrer\r\n"):
            self.assertIn(header, page)
        refused = ask(port, "/")
        self.assertTrue(refused.startswith(b"HTTP/1.1 404 Not Found\r\n"), refused)
        rows = {
            "wrong token": ask(port, "/k/10112233445566778899aabbccddeeff/"),
            "missing token": ask(port, "/k//"),
            "outside the path": ask(port, "/overlay.html"),
            "no slash": ask(port, "/k/" + TOKEN),
            "upper case": ask(port, "/k/%s/" % TOKEN.upper()),
            "a file's path": ask(port, "/k/%s/..%%5c..%%5cKeyvista.config" % TOKEN),
            "foreign Host": ask(port, "/k/%s/" % TOKEN, host="rebind.example:%d" % port),
            "Host of another port": ask(port, "/k/%s/" % TOKEN, host="127.0.0.1:%d" % (port + 1)),
        }
        for origin in ("https://evil.example", "null", False):
            with connect(port) as s:
                s.sendall(upgrade_request(port, origin))
                rows["upgrade with Origin %r" % origin] = receive_all(s)
        for row, answer in rows.items():
            self.assertEqual(answer, refused, row)

        # Headers over 8 KiB: 431, then the server closes.
        with connect(port) as s:
            s.sendall(("GET /k/%s/ HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Pad: %s\r\n\r\n"
                       % (TOKEN, port, "a" * 9000)).encode())
            answer = receive_all(s)
        self.assertIsNotNone(answer, "the socket stayed open")
        self.assertTrue(answer.startswith(b"HTTP/1.1 431 "), answer[:100])

        # Headers never finished (slowloris): closed after 5 s; meanwhile a page still connects.
        idle = []
        for _ in range(300):
            s = connect(port)
            s.sendall(b"GET / HTTP/1.1\r\nHost: ")
            idle.append(s)
        started = time.monotonic()
        pages = []
        s, status, _ = open_page(port)
        self.assertEqual(status, "HTTP/1.1 101 Switching Protocols")
        self.assertLess(time.monotonic() - started, 1.0)
        pages.append(s)
        for s in idle:
            s.settimeout(10)
            self.assertIsNotNone(receive_all(s), "a socket without its headers stayed open")
            s.close()
        self.assertLess(time.monotonic() - started, 8.0)

        # Sixteen pages; the seventeenth gets 503.
        while len(pages) < PAGES:
            s, status, _ = open_page(port)
            self.assertEqual(status, "HTTP/1.1 101 Switching Protocols", len(pages))
            pages.append(s)
        s, status, _ = open_page(port)
        self.assertEqual(status, "HTTP/1.1 503 Service Unavailable")
        s.close()

        # A client message over 1 KiB closes that page.
        pages[0].sendall(masked_frame(1, b"a" * 1025))
        pages[0].settimeout(5)
        self.assertIsNotNone(receive_all(pages[0]), "the page that sent 1025 bytes stayed connected")

        # Meanwhile Keyvista's own window still lights.
        self.assertTrue(self.wine.answers(window["hwnd"]))
        for s in pages:
            s.close()
        self.close_and_wait(program, window)
        saved = harness_settings(inst)
        self.assertEqual(saved["browserSourceToken"], TOKEN)

    def test_a_planted_mswsock_beside_the_exe_is_never_loaded(self):
        self.port = free_port()
        inst = self.wine.install(layouts=["us_intl.kb"], settings=with_settings(
            browserSource=1, browserSourcePort=self.port, browserSourceToken=TOKEN, x=0, y=0))
        shutil.copyfile(os.path.join(harness.build_dir(), "kvdecoy.dll"), inst.file("mswsock.dll"))
        program, window = self.start_window(inst)
        wait_until(self.listening, 10, message="the browser source never listened")
        # Accepts and a page: the calls that live in mswsock.dll have run.
        self.assertTrue(ask(self.port, "/k/%s/" % TOKEN).startswith(b"HTTP/1.1 200 OK"))
        s, status, _ = open_page(self.port)
        self.assertEqual(status, "HTTP/1.1 101 Switching Protocols")
        s.close()
        self.close_and_wait(program, window)
        self.assertFalse(inst.exists("mswsock.dll.loaded"))


IDM_BROWSER_SOURCE = 5060
IDC_SERVE, IDC_NETWORK, IDC_PORT, IDC_ADDRESS0, IDC_COPY0 = 1101, 1102, 1103, 1104, 1108
IDC_SIZE, IDC_NEW_ADDRESS, IDC_WARNING, IDC_CLOSE = 1112, 1113, 1114, 1115


class TheDialog(BrowserSourceCase):
    def dialog(self):
        return wait_until(lambda: self.wine.dialog("Browser source"), 5, message="no Browser source dialog")

    def address(self):
        return self.dialog()["by_id"][IDC_ADDRESS0]

    def test_the_menu_item_opens_the_dialog_and_every_change_acts_at_once(self):
        self.port = free_port()
        inst = self.wine.install(layouts=["us_intl.kb"], settings=with_settings(
            browserSourcePort=self.port, browserSourceToken=TOKEN, x=0, y=0))
        program, window = self.start_window(inst)
        self.assertFalse(self.listening())
        self.assertTrue(self.wine.command(window["hwnd"], IDM_BROWSER_SOURCE))
        dialog = self.dialog()
        controls = dialog["by_id"]
        self.assertEqual(controls[IDC_SERVE]["text"], "Serve the picture to browser sources")
        self.assertEqual(controls[IDC_NETWORK]["text"], "Allow other computers on my network")
        self.assertEqual(controls[IDC_SERVE]["check"], 0)
        self.assertEqual(controls[IDC_PORT]["text"], str(self.port))
        self.assertEqual(controls[IDC_SIZE]["text"], "Width and height for OBS: 1272 \u00d7 360")
        self.assertEqual(controls[IDC_WARNING]["text"], "Anyone who has this address sees every key you press, "
                                                        "except while Keyvista is paused.")
        self.assertFalse(controls[IDC_ADDRESS0]["visible"])

        # On: served at once, at the address the dialog shows.
        self.assertTrue(self.wine.click_control(dialog["hwnd"], IDC_SERVE))
        wait_until(self.listening, 5, message="ticking the box served nothing")
        first = "http://127.0.0.1:%d/k/%s/" % (self.port, TOKEN)
        wait_until(lambda: self.address()["visible"] and self.address()["text"] == first, 5,
                   message="the dialog shows %r" % self.address())
        self.assertTrue(ask(self.port, "/k/%s/" % TOKEN).startswith(b"HTTP/1.1 200 OK"))

        # A connected page, then New address: the page is closed, the old address refused.
        page, status, _ = open_page(self.port)
        self.assertEqual(status, "HTTP/1.1 101 Switching Protocols")
        self.assertTrue(self.wine.click_control(dialog["hwnd"], IDC_NEW_ADDRESS))
        wait_until(lambda: self.address()["text"] != first, 5, message="New address changed nothing")
        second = self.address()["text"]
        new_token = second.split("/k/")[1].strip("/")
        self.assertRegex(new_token, "^[0-9a-f]{32}$")
        page.settimeout(5)
        self.assertIsNotNone(receive_all(page), "the page of the old address stayed connected")
        self.assertTrue(ask(self.port, "/k/%s/" % TOKEN).startswith(b"HTTP/1.1 404 "))
        self.assertTrue(ask(self.port, "/k/%s/" % new_token).startswith(b"HTTP/1.1 200 OK"))

        # Another port: served there at once, and no more on the old one.
        old_port, self.port = self.port, free_port()
        self.assertTrue(self.wine.set_text(dialog["hwnd"], IDC_PORT, str(self.port)))
        wait_until(self.listening, 5, message="the new port was not served")
        self.assertTrue(ask(self.port, "/k/%s/" % new_token).startswith(b"HTTP/1.1 200 OK"))
        self.port, new_port = old_port, self.port
        self.assertFalse(self.listening())
        self.port = new_port

        # Off: nothing listens.
        self.assertTrue(self.wine.click_control(dialog["hwnd"], IDC_SERVE))
        wait_until(lambda: not self.listening(), 5, message="unticking the box left the port open")
        self.assertTrue(self.wine.click_control(dialog["hwnd"], IDC_CLOSE))
        wait_until(lambda: self.wine.dialog("Browser source") is None, 5, message="the dialog did not close")
        self.close_and_wait(program, window)
        saved = harness_settings(inst)
        self.assertEqual((saved["browserSource"], saved["browserSourceToken"], saved["browserSourcePort"]),
                         ("0", new_token, str(self.port)))


class Switching(BrowserSourceCase):
    def test_without_the_setting_no_socket_and_the_file_keeps_its_lines(self):
        port = free_port()
        inst = self.wine.install(layouts=["us_intl.kb"], settings=DEFAULT_SETTINGS)
        program, window = self.start_window(inst)
        time.sleep(1.0)
        self.port = port
        self.assertFalse(self.listening())
        self.close_and_wait(program, window)
        self.assertEqual(inst.read(SETTINGS), DEFAULT_SETTINGS)
        self.assertEqual(inst.read(SETTINGS).count(b"\n"), 45)

    def test_a_port_in_use_is_said_once_and_keyvista_goes_on(self):
        holder = socket.socket()
        holder.bind(("127.0.0.1", 0))
        holder.listen(1)
        self.addCleanup(holder.close)
        port = holder.getsockname()[1]
        inst = self.wine.install(layouts=["us_intl.kb"], settings=with_settings(
            browserSource=1, browserSourcePort=port, browserSourceToken=TOKEN, x=0, y=0))
        program = self.start(inst)
        box = self.wine.msgbox(15)
        self.assertIsNotNone(box, "no box; output: %s" % program.output()[-800:])
        self.assertEqual(box["title"], "Keyvista")
        self.assertEqual(box["text"], "The browser source could not start: port %d is in use by another program. "
                                      "Choose another port under Browser source\u2026 in the right-click menu." % port)
        self.assertTrue(self.wine.msgbox_ok(box["hwnd"]))
        window = self.wine.wait_window("KeyvistaClass", "Keyvista v0.17b", 10)
        self.assertIsNotNone(window)
        self.assertIsNone(self.wine.msgbox(0.5))
        self.close_and_wait(program, window)


def harness_settings(inst):
    from keyvista import settings_dict
    return settings_dict(inst.read(SETTINGS))
