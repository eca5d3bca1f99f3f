"""The README's picture of the layout editor, taken in the same headless Chromium as its tests:
a shipped layout open, a key selected (drawn held) and moved onto its neighbour, so the
picture shows the checker's overlap warning on the keys and in the list.

  /usr/bin/python3 tests/editor/screenshot.py [OUT.png]     (default docs/editor.png)"""
import os
import sys

from selenium.webdriver.common.action_chains import ActionChains

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import REPO, EditorPage  # noqa: E402


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "docs", "editor.png")
    page = EditorPage(width=1400, height=820)
    try:
        page.load()
        page.open_file(os.path.join(REPO, "layouts", "us_tenkeyless.kb"))
        # The T key, nudged 20 px right with the arrow keys so that it overlaps Y.
        ox, oy = page.canvas_offset(10 + 5.75 * 48 + 24, 10 + 3.25 * 48 + 24)
        picture = page.element("picture")
        ActionChains(page.driver).move_to_element_with_offset(picture, ox, oy).click().perform()
        ActionChains(page.driver).send_keys(*["\ue014"] * 20).perform()  # arrow right
        page.driver.execute_script("window.scrollTo(0, 0)")
        page.driver.save_screenshot(out)
    finally:
        page.close()
    print("editor screenshot: %s" % out)


if __name__ == "__main__":
    main()
