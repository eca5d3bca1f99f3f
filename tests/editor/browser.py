"""Headless Chromium driven by Selenium, on the layout editor page opened from disk (file://),
as a user opens it from the release zip.

Run with Debian's /usr/bin/python3, whose Selenium drives Debian's chromium and chromedriver.
The browser is found on PATH (chromium, chromium-browser, google-chrome) or in
KEYVISTA_CHROMIUM, its driver on PATH or in KEYVISTA_CHROMEDRIVER."""
import os
import pathlib
import shutil
import statistics
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAGE = os.path.join(os.environ.get("KEYVISTA_EDITOR_DIR", os.path.join(REPO, "build-editor", "editor")), "index.html")


def find_program(setting, names):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("none of %s found on PATH; set %s" % (", ".join(names), setting))


class EditorPage:
    """One browser with the editor page open; downloads land in a folder of its own."""

    def __init__(self, width=1700, height=1100):
        self.profile = tempfile.mkdtemp(prefix="keyvista-editor-profile-")
        self.downloads = tempfile.mkdtemp(prefix="keyvista-editor-downloads-")
        options = webdriver.ChromeOptions()
        options.binary_location = find_program("KEYVISTA_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
        # Without the background-networking flags Chromium keeps trying hosts a closed network refuses.
        for flag in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=%d,%d" % (width, height), "--user-data-dir=" + self.profile]:
            options.add_argument(flag)
        # Chromium refuses to start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(find_program("KEYVISTA_CHROMEDRIVER", ["chromedriver"]))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)

    # ---- the page ------------------------------------------------------------------------

    def load(self, timeout=20):
        """Opens the page; returns the milliseconds from the start of navigation to the first picture."""
        self.driver.get(pathlib.Path(PAGE).as_uri())
        return self.wait_for(lambda: self.driver.execute_script(
            "var v = document.body.getAttribute('data-first-picture-ms'); return v ? Number(v) : null;"), timeout)

    def wait_for(self, probe, timeout=10, what="the page"):
        end = time.time() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.time() > end:
                raise AssertionError("timed out waiting for %s; browser log: %s" % (what, self.console()))
            time.sleep(0.05)

    def console(self):
        return [entry["message"] for entry in self.driver.get_log("browser")]

    def element(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def text(self, element_id):
        return self.element(element_id).text

    def notice(self):
        return self.text("notice")

    def findings(self):
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#findings li")]

    def open_file(self, path):
        """Through the "Open…" file chooser, as a user picks a file."""
        before = self.notice()
        self.element("open-file").send_keys(os.path.abspath(path))
        self.wait_for(lambda: self.notice() != before and self.notice(), what="the file to open")

    def save(self, accept_warnings=True):
        """Clicks Save (and "Save anyway" when the checker has findings) and returns the
        downloaded file's name and bytes."""
        folder = tempfile.mkdtemp(dir=self.downloads)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        self.element("save").click()
        if self.element("save-warnings").is_displayed():
            if not accept_warnings:
                return None
            self.element("save-anyway").click()

        def done():
            names = [n for n in os.listdir(folder) if not n.endswith(".crdownload")]
            return names if names and not any(n.endswith(".crdownload") for n in os.listdir(folder)) else None
        names = self.wait_for(done, what="the download")
        with open(os.path.join(folder, names[0]), "rb") as f:
            return names[0], f.read()

    def pixel(self, x, y):
        """The picture's colour at a canvas point, as (r, g, b)."""
        return tuple(self.driver.execute_script(
            "var c = document.getElementById('picture'), r = window.devicePixelRatio || 1;"
            "var d = c.getContext('2d').getImageData(Math.floor(arguments[0] * r), Math.floor(arguments[1] * r), 1, 1).data;"
            "return [d[0], d[1], d[2]];", x, y))

    def canvas_offset(self, x, y):
        """Where a canvas point lies for ActionChains' offsets from the canvas's centre."""
        size = self.driver.execute_script(
            "var r = document.getElementById('picture').getBoundingClientRect(); return [r.width, r.height];")
        return int(round(x - size[0] / 2)), int(round(y - size[1] / 2))


def time_to_first_picture(runs=5):
    """Median milliseconds from navigation to the first picture over fresh browsers."""
    times = []
    for _ in range(runs):
        page = EditorPage()
        try:
            times.append(page.load())
        finally:
            page.close()
    return statistics.median(times), times
