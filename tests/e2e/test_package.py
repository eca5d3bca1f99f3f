"""The Windows release as a user gets it: scripts/package.sh makes the zip from the build
under test, and the program runs from the unzipped folder in the user's profile, in a
path with spaces and non-Latin letters, with and without D3DX."""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import zipfile

import harness
from harness import wait_until
from keyvista import (CLASS, IDM_EXIT, IDM_RESTART, IDM_SETTINGS, SETTINGS, TITLE, KeyvistaTestCase, settings_dict,
                      with_settings)
from test_release import FONT, LOOSE, NO_D3DX, key_records, label_pixels_at

sys.path.insert(0, os.path.join(harness.REPO, "tests", "win32"))
import check_exe  # noqa: E402

RELEASE = "0.17b"
FOLDER = "Keyvista \u00dcn\u00efcode \u952e\u76d8"  # Keyvista Ünïcode 键盘
LARGE_FONT_SIZE_BOX, CLOSE_BUTTON = 1025, 8


def coff_symbol_count(exe_bytes):
    """The number of symbols in an exe's COFF symbol table (0 once stripped)."""
    pe = struct.unpack_from("<I", exe_bytes, 0x3C)[0]
    return struct.unpack_from("<I", exe_bytes, pe + 4 + 12)[0]


class Package(KeyvistaTestCase):
    zip_path = None

    @classmethod
    def setUpClass(cls):
        cls.out = os.path.join(harness.session().tmp, "release")
        subprocess.run([os.path.join(harness.REPO, "scripts", "package.sh"), harness.build_dir(), cls.out],
                       check=True, stdout=subprocess.DEVNULL)
        cls.zip_path = os.path.join(cls.out, "Keyvista-win32.zip")

    def unzip(self, into):
        with zipfile.ZipFile(self.zip_path) as z:
            z.extractall(into)
        return os.path.join(into, "Keyvista")

    def test_zip_holds_exe_layouts_readme_and_licence(self):
        with zipfile.ZipFile(self.zip_path) as z:
            names = set(z.namelist())
        layouts = sorted(n for n in os.listdir(harness.layouts_dir()) if n.endswith(".kb"))
        editor = {"editor/" + n for n in ("index.html", "editor.js", "editor.css", "keymaps.js", "engine.js", "layouts.js",
                                           "painter.js")}
        want = {"Keyvista.exe", "README.txt", "LICENSE.txt"} | set(layouts) | editor
        if os.path.exists(os.path.join(harness.build_dir(), "kblint.exe")):
            want.add("kblint.exe")
        self.assertEqual(names, {"Keyvista/" + n for n in want})

        with open(self.zip_path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        with open(self.zip_path + ".sha256") as f:
            self.assertEqual(f.read(), "%s  Keyvista-win32.zip\n" % digest)

        folder = self.unzip(self.wine.scratch_dir())
        tool = check_exe.objdump_tool()
        for exe in sorted(n for n in want if n.endswith(".exe")):
            with self.subTest(exe=exe):
                with open(os.path.join(folder, exe), "rb") as f:
                    data = f.read()
                self.assertEqual(coff_symbol_count(data), 0, "not stripped")
                self.assertLess(len(data), os.path.getsize(os.path.join(harness.build_dir(), exe)))
                text = subprocess.run([tool, "-p", os.path.join(folder, exe)], capture_output=True, text=True,
                                      check=True).stdout
                self.assertEqual(check_exe.import_problems(text), [])
                if exe == "Keyvista.exe":
                    self.assertEqual(check_exe.resource_problems(data, RELEASE), [])
        for name in layouts:
            with open(os.path.join(folder, name), "rb") as a, open(os.path.join(harness.layouts_dir(), name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        with open(os.path.join(folder, "README.txt"), "rb") as f:
            readme = f.read()
        self.assertNotIn(b"\n", readme.replace(b"\r\n", b""), "README.txt has bare line feeds")
        for words in (b"Program Files", b"Settings", b"Reset window size", b"Exit", b"Restart", b"Scroll Lock",
                      b"Keyvista.config", b"debug", b"scrollHold", b"scrollCounter", b"mouseSensitivity",
                      b"keyboardFile", b"administrator", b"delete Keyvista.config"):
            self.assertIn(words, readme)

    # -- running from the unzipped folder

    def start_drawn(self, inst, extra_env=None):
        program = inst.start(extra_env=extra_env)
        self.addCleanup(program.kill)
        return program, self.wait_drawn(program)

    def wait_drawn(self, program=None):
        window = self.wine.wait_window(CLASS, TITLE, 15)
        point = self.point(window, 15, 15)
        wait_until(lambda: self.wine.screenshot().pixel(*point) == LOOSE, 10,
                   message="the first frame never showed%s" % (
                       "; output: " + program.output()[-800:] if program else ""))
        return window

    def point(self, window, x, y):
        ox, oy = window["client_origin"]
        return int(ox + x), int(oy + y)

    def labels(self, window, name):
        shot = self.shot(name)
        return {code: label_pixels_at(shot, window, rect) for code, rect, *_ in self.keys}

    def expect_every_label(self, labels):
        self.assertEqual([code for code, (count, _) in labels.items() if count < 1], [], "keys without a label")

    def test_unzipped_release_runs_from_a_unicode_folder_with_and_without_d3dx(self):
        home = os.path.join(harness.profile_dir(self.wine), FOLDER)
        shutil.rmtree(home, ignore_errors=True)
        self.addCleanup(shutil.rmtree, home, True)
        inst = harness.adopt_install(self.wine, self.unzip(home))
        self.assertIn(FOLDER, inst.win_path)
        # A DLL dropped beside the exe, under D3DX's name, that leaves a mark when loaded.
        shutil.copyfile(os.path.join(harness.build_dir(), "kvdecoy.dll"), inst.file("d3dx9_43.dll"))
        inst.write(SETTINGS, with_settings(x=0, y=0))
        with open(inst.file("us_intl.kb"), "rb") as f:
            self.keys = [k for k in key_records(f.read()) if k[0] != 1028 and k[2] != "%0%"]
        w_rect = next(rect for code, rect, *_ in self.keys if code == 87)

        # With D3DX: every label; Exit saves the settings in the folder.
        program, window = self.start_drawn(inst)
        self.expect_every_label(self.labels(window, "with-d3dx"))
        self.choose_menu_item(window, IDM_EXIT)
        self.assertEqual(program.wait(10), 0)
        self.assertEqual(settings_dict(inst.read(SETTINGS))["fontSize"], "24")

        # Without D3DX: every label too.
        program, window = self.start_drawn(inst, NO_D3DX)
        before = self.labels(window, "without-d3dx")
        self.expect_every_label(before)
        height_before = before[87][1][3] - before[87][1][1]

        # A larger font typed into the dialog: closing it restarts the program, which
        # draws the labels at the new size (still without D3DX: the restart keeps the
        # environment).
        self.choose_menu_item(window, IDM_SETTINGS)
        dialog = wait_until(lambda: self.wine.dialog("Keyvista settings"), 10, message="no settings dialog")
        self.assertTrue(self.wine.set_text(dialog["hwnd"], LARGE_FONT_SIZE_BOX, "36"))
        wait_until(lambda: "restart" in (self.wine.dialog(dialog["hwnd"]) or {}).get("title", ""), 5,
                   message="the dialog does not ask for a restart")
        self.assertTrue(self.wine.click_control(dialog["hwnd"], CLOSE_BUTTON))
        self.assertEqual(program.wait(10), 0)
        window = self.wait_drawn()
        self.assertNotEqual(window["pid"], program.popen.pid)
        after = self.labels(window, "font-36")
        self.expect_every_label(after)
        height_after = after[87][1][3] - after[87][1][1]
        self.assertGreaterEqual(height_after, height_before * 1.3,
                                "the w is %d px tall at size 24 and %d px at 36" % (height_before, height_after))
        self.assertEqual(settings_dict(inst.read(SETTINGS))["fontSize"], "36")

        # Restart from the menu: the old instance ends, a new one opens from the same folder.
        old = window
        self.choose_menu_item(window, IDM_RESTART)
        self.assertTrue(self.wine.wait_gone(old["hwnd"], 10), "the old window stayed after Restart")
        window = self.wait_drawn()
        self.assertNotEqual(window["pid"], old["pid"])
        running = inst.processes()
        self.assertEqual(len(running), 1, running)
        self.assertTrue(running[0]["path"].lower().endswith((FOLDER + "\\Keyvista\\Keyvista.exe").lower()), running)

        # Exit from the menu ends it; nothing of the decoy was ever loaded.
        self.choose_menu_item(window, IDM_EXIT)
        self.assertTrue(self.wine.wait_gone(window["hwnd"], 10), "the window stayed after Exit")
        wait_until(lambda: inst.processes() == [], 10, message="Keyvista still runs after Exit")
        self.assertEqual([n for n in inst.files() if n.endswith(".loaded")], [])
        self.assertEqual(settings_dict(inst.read(SETTINGS))["fontSize"], "36")


class PackagedKblint(KeyvistaTestCase):
    """kblint.exe as it comes in the release, run by a user from the unzipped folder."""

    setUpClass = classmethod(Package.setUpClass.__func__)
    unzip = Package.unzip

    def kblint(self, folder, *args):
        # Output through a file: Wine may hand a pipe on to its long-lived helpers.
        log = os.path.join(self.wine.scratch_dir(), "kblint.out")
        with open(log, "wb") as out:
            rc = subprocess.run(["wine", "kblint.exe"] + list(args), cwd=folder, env=self.wine.env,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT, timeout=60).returncode
        with open(log, "rb") as f:
            return rc, f.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def test_kblint_checks_every_shipped_layout_and_has_no_render(self):
        folder = self.unzip(self.wine.scratch_dir())
        layouts = sorted(n for n in os.listdir(folder) if n.endswith(".kb"))
        self.assertTrue(os.path.exists(os.path.join(folder, "kblint.exe")))
        rc, out = self.kblint(folder, "check", *layouts)
        self.assertEqual((rc, out.splitlines()), (0, ["%s: ok" % n for n in layouts]), out)
        with open(os.path.join(folder, "mine.kb"), "wb") as f:
            f.write(b"width 300\r\nheight 120\r\nnKeysDefined 1\r\nKBVersion 3\r\ncategory Mine\r\nwidth 300\r\n"
                    b"key 65 10 10 50 50 a A 1 0\r\n")
        rc, out = self.kblint(folder, "check", "mine.kb")
        self.assertEqual(rc, 1, out)
        self.assertIn('mine.kb: line 7, token 1: error: "key" is not a number for the left edge of the key', out)
        rc, out = self.kblint(folder, "render", "mine.kb", "-o", "mine.png")
        self.assertEqual(rc, 2, out)
        self.assertIn("render is not available", out)
