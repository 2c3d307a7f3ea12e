"""What the browser tests share: a browser of one engine ($TEGULON_ENGINE: chromium, firefox or
webkit) on the built site, and reading the game off the canvas."""

import os
import sys
import time
import unittest

import browser
from webdriver import Unsupported

# Reads a window's canvas: where pixels of one colour lie, in the window's logical pixels.
PROBE = r"""
window.__probe = {
  windows() { return [...document.querySelectorAll('.window')].filter((w) => !w.hidden); },
  canvas(i) { return this.windows()[i].querySelector('canvas'); },
  origin(i) { const r = this.canvas(i).getBoundingClientRect(); return [r.left, r.top]; },
  // Pixels of colour `rgb` (within `tolerance` a channel) in the box, in logical pixels.
  find(i, rgb, box, tolerance) {
    const c = this.canvas(i), s = c.width / parseFloat(c.style.width);
    const [x0, y0, x1, y1] = (box || [0, 0, c.width / s, c.height / s]).map((v) => Math.round(v * s));
    const w = Math.max(1, Math.min(x1, c.width) - x0), h = Math.max(1, Math.min(y1, c.height) - y0);
    const d = c.getContext('2d').getImageData(x0, y0, w, h).data;
    const r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255, t = tolerance || 0;
    let n = 0, left = 1e9, top = 1e9, right = -1, bottom = -1;
    for (let y = 0; y < h; ++y) for (let x = 0; x < w; ++x) {
      const k = 4 * (y * w + x);
      if (Math.abs(d[k] - r) <= t && Math.abs(d[k + 1] - g) <= t && Math.abs(d[k + 2] - b) <= t) {
        ++n; left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    }
    if (!n) return {count: 0};
    return {count: n / (s * s), left: (x0 + left) / s, top: (y0 + top) / s,
            right: (x0 + right + 1) / s, bottom: (y0 + bottom + 1) / s,
            x: (x0 + (left + right + 1) / 2) / s, y: (y0 + (top + bottom + 1) / 2) / s};
  },
};
"""

YELLOW, ORANGE, RED = 0xFFFF00, 0xFF8000, 0xFF0000
BALL_GREY, BLACK, BACKGROUND = 0x808080, 0x000000, 0xEFEFEF


def site_folder():
    return os.environ.get("TEGULON_WEB_SITE", "")


def engine():
    return os.environ.get("TEGULON_ENGINE", "chromium")


def skip_unless_playable():
    """Exits with ctest's skip code, saying why, where there is no browser or no site; in CI a
    missing engine fails instead, as the page is promised to every engine."""
    if not browser.find_engine(engine()):
        print("%s: no %s here (tools/setup test installs it)" % (
            "FAILED" if os.environ.get("CI") == "true" else "SKIPPED", browser.NEEDS[engine()]))
        sys.exit(1 if os.environ.get("CI") == "true" else browser.SKIP)
    if not os.path.exists(os.path.join(site_folder(), "tegulon.wasm")):
        print("SKIPPED: no web build at %r (tools/web --build makes one)" % site_folder())
        sys.exit(browser.SKIP)


class PageTest(unittest.TestCase):
    """One browser for the class; each test opens the page afresh."""

    scale = 1
    width, height = 1000, 720  # the page's
    query = ""
    before = None  # a script run before the page's own

    @classmethod
    def setUpClass(cls):
        cls.site = browser.Site(site_folder())
        cls.browser = browser.launch(engine(), width=cls.width, height=cls.height, scale=cls.scale)

    def _callTestMethod(self, method):
        # What an engine's protocol cannot send (a German keyboard's codes over WebDriver) is
        # proven in the engines whose protocol can.
        try:
            method()
        except Unsupported as e:
            self.skipTest("%s: %s" % (engine(), e))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.site.close()

    def setUp(self):
        self.b = self.browser
        self.b.events.clear()
        if self.before and not self.b.devtools:
            self.skipTest("%s: a script before the page's own needs DevTools" % engine())
        self.b.open(self.site.url + self.query, self.before)
        self.b.wait_for("typeof tegulonPage !== 'undefined' && tegulonPage.firstFrameMs() !== null")
        self.b.evaluate(PROBE)

    def tearDown(self):
        self.assertEqual(self.b.page_errors(), [], "the page reported errors")
        self.b.close_page()

    # --- reading the game

    def find(self, rgb, box=None, window=0, tolerance=0):
        return self.b.evaluate("__probe.find(%d, %d, %s, %d)" % (
            window, rgb, "null" if box is None else list(box), tolerance))

    def ball(self, box=(0, 380, 659, 490)):
        """The ball's pixels, looked for below the wall and above the paddle (the edges of black
        text and of the paddle have the ball's grey in them too)."""
        found = self.find(BALL_GREY, box)
        self.assertGreater(found["count"], 0, "no ball to be seen")
        return found

    def origin(self, window=0):
        return self.b.evaluate("__probe.origin(%d)" % window)

    def windows(self):
        return self.b.evaluate("__probe.windows().map((w) => { const r = w.getBoundingClientRect(); "
                               "return {caption: w.querySelector('.title').textContent, "
                               "left: r.left, top: r.top, width: r.width, height: r.height}; })")

    def status(self):
        return self.b.evaluate("document.getElementById('status').hidden ? '' : "
                               "document.getElementById('status').textContent")

    # --- playing

    def flush(self):
        """Waits for the input sent so far to reach the page: moves wait for the next frame."""
        self.b.evaluate("new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))")

    def move(self, x, y, modifiers=0, buttons=0, button="none", window=0):
        ox, oy = self.origin(window)
        self.b.mouse("mouseMoved", ox + x, oy + y, button=button, buttons=buttons,
                     modifiers=modifiers)
        self.flush()

    def click(self, x, y, button="left", window=0):
        ox, oy = self.origin(window)
        bits = {"left": 1, "right": 2, "middle": 4}[button]
        self.b.mouse("mousePressed", ox + x, oy + y, button=button, buttons=bits)
        self.b.mouse("mouseReleased", ox + x, oy + y, button=button, buttons=0)
        self.flush()

    def key(self, key_code, key, code, location=0, modifiers=0, times=1):
        for _ in range(times):
            self.b.key(key_code, key, code, location, modifiers)
        self.flush()

    def sleep_ticks(self, ticks):
        """Waits for `ticks` more quanta with a tick in them, however slow the machine."""
        start = self.b.evaluate("tegulonPage.ticks()")
        self.b.wait_for("tegulonPage.ticks() >= %d" % (start + ticks), timeout=20)

    def screenshot(self, name):
        folder = os.environ.get("TEGULON_WEB_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            if engine() != "chromium":
                name = name.replace(".png", "-%s.png" % engine())
            self.b.screenshot(os.path.join(folder, name))

    def needs_devtools(self, what):
        if not self.b.devtools:
            self.skipTest("%s: %s needs the DevTools protocol" % (engine(), what))


def main():
    skip_unless_playable()
    unittest.main(verbosity=2)
