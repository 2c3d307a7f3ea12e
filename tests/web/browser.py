"""The browsers the web tests and the benchmark play the page in, each driven as its protocol
allows, with Python's standard library only: headless Chromium over the DevTools protocol
(--remote-debugging-pipe), Firefox ESR over Marionette, and WebKitGTK's MiniBrowser over
WebDriver (WebKitWebDriver) on a private Xvfb; and a server of the site on 127.0.0.1."""

import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

SKIP = 77  # ctest's skip code: no browser or no site here


def find_browser():
    """The browser to play in: $TEGULON_BROWSER, else Debian's headless shell, else Chromium."""
    wanted = os.environ.get("TEGULON_BROWSER")
    if wanted:
        return shutil.which(wanted) or (wanted if os.access(wanted, os.X_OK) else None)
    for name in ("chromium-headless-shell", "chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


ENGINES = ("chromium", "firefox", "webkit")
# What each engine needs, and the Debian package that brings it.
NEEDS = {"chromium": "headless Chromium (chromium-headless-shell)",
         "firefox": "Firefox ESR (firefox-esr)",
         "webkit": "WebKitGTK's WebDriver (webkit2gtk-driver, or webkitgtk-webdriver from Debian 13 on) and Xvfb (xvfb)"}


def find_engine(engine):
    """The programs `engine` is played with, or None where one is missing."""
    if engine == "chromium":
        return find_browser()
    if engine == "firefox":
        return shutil.which("firefox-esr") or shutil.which("firefox")
    if engine == "webkit":
        driver, xvfb = shutil.which("WebKitWebDriver"), shutil.which("Xvfb")
        mini = find_minibrowser()
        return (driver, mini, xvfb) if driver and mini and xvfb else None
    raise ValueError(engine)


def find_minibrowser():
    import glob
    for path in sorted(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser") +
                       glob.glob("/usr/lib/*/webkitgtk-6.0/MiniBrowser")):
        if os.access(path, os.X_OK):
            return path
    return None


def launch(engine, width=1000, height=720, scale=1):
    """A browser of `engine` with a page of `width` by `height` CSS pixels."""
    found = find_engine(engine)
    if engine == "chromium":
        return Browser(found, width=width, height=height, scale=scale)
    from webdriver import Firefox, WebKit
    if engine == "firefox":
        return Firefox(found, width, height, scale)
    return WebKit(*found, width=width, height=height, scale=scale)


class Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".woff2": "font/woff2", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, requests=None, **kwargs):
        self.requests = requests
        super().__init__(*args, **kwargs)

    def do_GET(self):
        if self.requests is not None:
            self.requests.append(self.path.split("?")[0])
        super().do_GET()

    def log_message(self, *args):
        pass


class Site:
    """The built site, served on a free port of 127.0.0.1 for as long as the object lives."""

    def __init__(self, folder):
        self.requests = []  # every path asked for, in order: what the network carried
        handler = functools.partial(Quiet, directory=folder, requests=self.requests)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class BrowserError(Exception):
    pass


def wait_for(evaluate, expression, timeout):
    """The first true value of `expression` in the page, tried every 20 ms up to `timeout` s."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = evaluate(expression)
        if value:
            return value
        time.sleep(0.02)
    raise BrowserError("still not so after %ds: %s" % (timeout, expression))


class Browser:
    """One headless Chromium; commands go down a pipe as JSON, each answered by its id."""

    engine = "chromium"
    devtools = True  # layouts' key codes, a frozen tab, a script before the page's own

    def __init__(self, path, width=1000, height=720, scale=1):
        self.profile = tempfile.mkdtemp(prefix="tegulon-browser-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        args = [path, "--headless", "--remote-debugging-pipe", "--no-first-run",
                "--no-default-browser-check", "--disable-gpu", "--mute-audio",
                "--disable-dev-shm-usage",  # a container's /dev/shm is often too small
                "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                "--force-device-scale-factor=%s" % scale]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # the sandbox refuses to run as root

        def pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(args + ["about:blank"], pass_fds=(3, 4),
                                        preexec_fn=pipes, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = None
        self.width, self.height, self.scale = width, height, scale

    # --- the protocol

    def post(self, method, params=None):
        """Sends a command and goes on without its answer (which is dropped when it comes)."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {},
                   "sessionId": self.session}
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")

    def send(self, method, params=None, session=True, timeout=30):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise BrowserError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("no answer from the browser")
            import select
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser went away")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    # --- a page

    def open(self, url, before=None):
        """Opens `url` in a new page; `before` is a script run in it before the page's own."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.send("Target.attachToTarget",
                             {"targetId": target["targetId"], "flatten": True}, session=False)
        self.session = attached["sessionId"]
        for domain in ("Runtime.enable", "Page.enable", "Log.enable"):
            self.send(domain)
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": self.width, "height": self.height, "deviceScaleFactor": self.scale,
                   "mobile": False})
        if before:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            raise BrowserError("%s: %s" % (expression[:60], result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=10):
        return wait_for(self.evaluate, expression, timeout)

    def page_errors(self):
        """Exceptions thrown in the page and errors it logged, as text."""
        self.evaluate("1")  # collect what has come so far
        errors = []
        for e in self.events:
            if e["method"] == "Runtime.exceptionThrown":
                errors.append(json.dumps(e["params"]["exceptionDetails"])[:300])
            elif e["method"] == "Runtime.consoleAPICalled" and e["params"]["type"] == "error":
                errors.append(json.dumps(e["params"]["args"])[:300])
            elif e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error":
                errors.append(e["params"]["entry"]["text"])
        return errors

    def close_page(self):
        self.send("Page.close")
        self.session = None

    def pids(self):
        """The processes whose CPU is the browser's: each is counted with its descendants."""
        return [self.process.pid]

    def set_viewport(self, width, height):
        self.width, self.height = width, height
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": self.scale,
                   "mobile": False})
        return [width, height]

    def stall(self, ms):
        """Keeps the page's thread busy for `ms`, going on at once."""
        self.post("Runtime.evaluate",
                  {"expression": "{ const t = performance.now(); "
                                 "while (performance.now() - t < %d); }" % ms})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    # --- input, in the page's CSS pixels

    def mouse(self, kind, x, y, button="none", buttons=0, modifiers=0):
        self.send("Input.dispatchMouseEvent",
                  {"type": kind, "x": x, "y": y, "button": button, "buttons": buttons,
                   "clickCount": 1 if kind != "mouseMoved" else 0, "modifiers": modifiers})

    def key(self, key_code, key, code, location=0, modifiers=0):
        params = {"windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code, "key": key,
                  "code": code, "location": location, "modifiers": modifiers}
        if len(key) == 1:
            self.send("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, **params})
        else:
            self.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", **params})
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **params})

    def drag(self, points, button="left"):
        """A press at the first point, a move to each of the others sent without waiting, a
        release at the last."""
        bits = {"left": 1, "right": 2, "middle": 4}[button]
        (x, y), last = points[0], points[-1]
        self.mouse("mousePressed", x, y, button=button, buttons=bits)
        for x, y in points[1:]:
            self.post("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y,
                                                   "button": button, "buttons": bits})
        self.mouse("mouseReleased", *last, button=button, buttons=0)

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=5)
        except (BrowserError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
