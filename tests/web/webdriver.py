"""Firefox ESR over Marionette and WebKitGTK over WebDriver, behind the same few calls as
browser.Browser (Chromium): a page opened, scripts run in it, the page's size set, real input sent
as WebDriver actions (trusted events, as the player's are). Only Python's standard library."""

import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from browser import BrowserError, wait_for

# The page's own errors, and what it logs as one, kept where a script can read them: WebDriver
# has no stream of the page's events.
WATCH = r"""
if (!window.__errors) {
  window.__errors = [];
  window.addEventListener('error', (e) => window.__errors.push(String(e.message)));
  const error = console.error.bind(console);
  console.error = (...args) => { window.__errors.push(args.map(String).join(' ')); error(...args); };
}
"""

# WebDriver's names for the keys that are not characters.
SPECIAL_KEYS = {"Enter": "\ue007", "Shift": "\ue008", "Tab": "\ue004", "Escape": "\ue00c",
                "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
                "ArrowDown": "\ue015"}
NUMPAD_DIGITS = {"Numpad%d" % d: chr(0xE01A + d) for d in range(10)}
BUTTONS = {"left": 0, "middle": 1, "right": 2}
SHIFT = 8  # the DevTools protocol's modifier bit, as the tests pass it


class Unsupported(Exception):
    """What the engine's protocol cannot send: the test that needs it is skipped there."""


class WebDriverBrowser:
    devtools = False

    def __init__(self, width, height):
        self.width, self.height, self.scale = width, height, 1
        self.events = []  # for the tests' tearDown; WebDriver reports errors through WATCH
        self._pointer_down = set()

    # --- what a transport gives: command(name, params) -> value

    def open(self, url, before=None):
        if before:
            raise Unsupported("a script before the page's own needs DevTools")
        self.set_viewport(self.width, self.height)
        self.navigate(url)
        self.evaluate(WATCH)

    def evaluate(self, expression, timeout=30):
        # The expression's value, a promise's awaited, as JSON: WebDriver's own conversion of
        # values differs between engines.
        script = ("const done = arguments[arguments.length - 1];"
                  "const source = arguments[0];"
                  # The page's own global scope, where its scripts' constants are.
                  "Promise.resolve().then(() => (0, window.eval)(source))"
                  ".then((v) => done(JSON.stringify({v: typeof v === 'function' ? null : v})),"
                  " (e) => done(JSON.stringify({e: String(e && e.stack || e)})));")
        reply = json.loads(self.execute_async(script, [expression], timeout))
        if "e" in reply:
            raise BrowserError("%s: %s" % (expression[:60], reply["e"]))
        return reply.get("v")  # undefined, as Chromium's null

    def wait_for(self, expression, timeout=10):
        return wait_for(self.evaluate, expression, timeout)

    def page_errors(self):
        return self.evaluate("(window.__errors || []).concat("
                             "typeof tegulonPage === 'undefined' ? [] : tegulonPage.errors())")

    def set_viewport(self, width, height):
        """Sizes the window so that its page is `width` by `height`, as near as the window may
        be (MiniBrowser's is 447 pixels wide at least): the window's frame and toolbars are
        measured and added. Returns the page's size."""
        self.width, self.height = width, height
        self.set_window(width, height)
        # The page may learn its new size a little after the window has it: a size is taken as
        # the page's once it has held for a moment.
        last, corrections = None, 0
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            inner = self.execute("return [innerWidth, innerHeight]")
            if inner == last:
                if inner == [width, height] or corrections == 3:
                    break
                rect = self.window_rect()
                self.set_window(rect["width"] + width - inner[0],
                                rect["height"] + height - inner[1])
                corrections += 1
                last = None
            else:
                last = inner
            time.sleep(0.05)
        return self.execute("return [innerWidth, innerHeight]")

    def stall(self, ms):
        self.execute("setTimeout(() => { const t = performance.now(); "
                     "while (performance.now() - t < %d); }, 0)" % ms)

    def close_page(self):
        self.release_all()
        self.navigate("about:blank")

    # --- input as WebDriver actions, at the page's CSS pixels

    def _modified(self, modifiers, pointer_actions, source):
        """Pointer actions with Shift held around them where `modifiers` asks."""
        if not modifiers & SHIFT:
            return [source(pointer_actions)]
        pause = {"type": "pause", "duration": 0}
        keys = [{"type": "keyDown", "value": SPECIAL_KEYS["Shift"]}] + \
               [pause] * len(pointer_actions) + [{"type": "keyUp", "value": SPECIAL_KEYS["Shift"]}]
        return [{"type": "key", "id": "keyboard", "actions": keys},
                source([pause] + pointer_actions + [pause])]

    def _mouse_source(self, actions):
        return {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                "actions": actions}

    def mouse(self, kind, x, y, button="none", buttons=0, modifiers=0):
        at = {"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport",
              "duration": 0}
        if kind == "mouseMoved":
            if buttons and not self._pointer_down:
                raise Unsupported("a move with a button held that was never pressed")
            actions = [at]
        elif kind == "mousePressed":
            self._pointer_down.add(BUTTONS[button])
            actions = [at, {"type": "pointerDown", "button": BUTTONS[button]}]
        else:
            self._pointer_down.discard(BUTTONS[button])
            actions = [at, {"type": "pointerUp", "button": BUTTONS[button]}]
        self.perform(self._modified(modifiers, actions, self._mouse_source))

    def key(self, key_code, key, code, location=0, modifiers=0):
        if code in NUMPAD_DIGITS:
            value = NUMPAD_DIGITS[code]
        elif key in SPECIAL_KEYS:
            value = SPECIAL_KEYS[key]
        elif len(key) == 1 and key.isascii() and us_code(key) == code:
            value = key
        else:
            raise Unsupported("the key %r at %s: WebDriver types a US keyboard's keys" % (key, code))
        actions = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if modifiers & SHIFT:
            actions = [{"type": "keyDown", "value": SPECIAL_KEYS["Shift"]}] + actions + \
                      [{"type": "keyUp", "value": SPECIAL_KEYS["Shift"]}]
        self.perform([{"type": "key", "id": "keyboard", "actions": actions}])

    touch_as_touch = True

    def touch(self, kind, x, y):
        if not self.touch_as_touch:
            raise Unsupported("this engine's WebDriver sends a touch as a mouse")
        source = lambda actions: {"type": "pointer", "id": "finger",  # noqa: E731
                                  "parameters": {"pointerType": "touch"}, "actions": actions}
        at = {"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport",
              "duration": 0}
        if kind == "touchStart":
            actions = [at, {"type": "pointerDown", "button": 0}]
        elif kind == "touchMove":
            actions = [at]
        else:
            actions = [{"type": "pointerUp", "button": 0}]
        self.perform([source(actions)])

    def drag(self, points, button="left"):
        """A press at the first point, a move to each of the others with no pause, a release at
        the last: one action sequence, as quick as the engine sends it."""
        moves = [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)),
                  "origin": "viewport", "duration": 0} for x, y in points]
        actions = [moves[0], {"type": "pointerDown", "button": BUTTONS[button]}] + moves[1:] + \
                  [{"type": "pointerUp", "button": BUTTONS[button]}]
        self.perform([self._mouse_source(actions)])

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.take_screenshot()))


def us_code(key):
    """The `code` a US keyboard gives the character `key`."""
    if key.isalpha():
        return "Key" + key.upper()
    if key.isdigit():
        return "Digit" + key
    return {"-": "Minus", "=": "Equal", ",": "Comma", ".": "Period", " ": "Space",
            "/": "Slash"}.get(key)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Firefox(WebDriverBrowser):
    """Firefox ESR headless, over Marionette: length-prefixed JSON on a local socket."""

    engine = "firefox"

    def __init__(self, path, width=1000, height=720, scale=1):
        super().__init__(width, height)
        self.scale = scale
        self.profile = tempfile.mkdtemp(prefix="tegulon-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for pref in ('"marionette.port", 0',  # the port chosen is written to the profile
                         '"browser.shell.checkDefaultBrowser", false',
                         '"datareporting.policy.dataSubmissionEnabled", false',
                         '"toolkit.telemetry.reportingpolicy.firstRun", false',
                         '"browser.startup.homepage_override.mstone", "ignore"',
                         '"app.update.disabledForTesting", true',
                         '"browser.aboutwelcome.enabled", false',
                         # the profile's own style for the browser's window (below)
                         '"toolkit.legacyUserProfileCustomizations.stylesheets", true',
                         '"layout.css.devPixelsPerPx", "%s"' % scale):
                f.write("user_pref(%s);\n" % pref)
        # The browser's window keeps its toolbars' width at least (500 pixels): a phone's page
        # needs it narrower.
        os.makedirs(os.path.join(self.profile, "chrome"))
        with open(os.path.join(self.profile, "chrome", "userChrome.css"), "w") as f:
            f.write(":root, #main-window, #navigator-toolbox, #nav-bar, #TabsToolbar "
                    "{ min-width: 0 !important; }\n")
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1")
        self.process = subprocess.Popen(
            [path, "-headless", "-no-remote", "-profile", self.profile, "--marionette",
             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
            start_new_session=True)
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + 60
        port = None
        while port is None:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise BrowserError("Firefox did not start Marionette")
            try:
                with open(port_file) as f:
                    port = int(f.read().strip() or "x")
            except (OSError, ValueError):
                time.sleep(0.1)
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        self._buffer = b""
        self._next_id = 0
        self._read()  # the server's greeting
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {}}})

    def _read(self):
        while b":" not in self._buffer:
            self._recv()
        length, rest = self._buffer.split(b":", 1)
        length = int(length)
        self._buffer = rest
        while len(self._buffer) < length:
            self._recv()
        message, self._buffer = self._buffer[:length], self._buffer[length:]
        return json.loads(message)

    def _recv(self):
        chunk = self.socket.recv(1 << 20)
        if not chunk:
            raise BrowserError("Firefox went away")
        self._buffer += chunk

    def command(self, name, params=None):
        self._next_id += 1
        data = json.dumps([0, self._next_id, name, params or {}]).encode()
        self.socket.sendall(b"%d:%s" % (len(data), data))
        while True:
            kind, message_id, error, result = self._read()
            if kind == 1 and message_id == self._next_id:
                break
        if error:
            raise BrowserError("%s: %s" % (name, error.get("message", error)))
        # Most answers are {"value": ...}; a few (the window's rect) are the value itself.
        if isinstance(result, dict) and set(result) == {"value"}:
            return result["value"]
        return result

    def pids(self):
        return [self.process.pid]

    def navigate(self, url):
        self.command("WebDriver:Navigate", {"url": url})

    def execute(self, script, args=()):
        return self.command("WebDriver:ExecuteScript", {"script": script, "args": list(args)})

    def execute_async(self, script, args, timeout):
        self.command("WebDriver:SetTimeouts", {"script": int(timeout * 1000)})
        return self.command("WebDriver:ExecuteAsyncScript", {"script": script, "args": list(args)})

    def set_window(self, width, height):
        self.command("WebDriver:SetWindowRect", {"width": width, "height": height})

    def window_rect(self):
        return self.command("WebDriver:GetWindowRect")

    def perform(self, actions):
        self.command("WebDriver:PerformActions", {"actions": actions})

    def release_all(self):
        self._pointer_down.clear()
        self.command("WebDriver:ReleaseActions")

    def take_screenshot(self):
        return self.command("WebDriver:TakeScreenshot", {"full": False, "hash": False})

    def close(self):
        try:
            if getattr(self, "socket", None):
                self.command("Marionette:Quit", {"flags": ["eForceQuit"]})
                self.socket.close()
        except (BrowserError, OSError):
            pass
        stop(self.process)
        end_group(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)


def end_group(process, timeout=5):
    """Ends what is left of the process group that `process` led (a browser's own processes
    outlive the one that started them, and write into its profile after it has gone)."""
    start = time.monotonic()
    while time.monotonic() < start + 2 * timeout:  # a zombie nobody reaps stays in the group
        late = time.monotonic() > start + timeout
        try:
            os.killpg(process.pid, signal.SIGKILL if late else signal.SIGTERM)
        except (ProcessLookupError, PermissionError):
            return
        time.sleep(0.05)


def stop(process, timeout=10):
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class WebKit(WebDriverBrowser):
    """WebKitGTK's MiniBrowser under WebKitWebDriver (W3C WebDriver over HTTP), on an Xvfb of its
    own: WebKitGTK shows real windows only."""

    engine = "webkit"
    touch_as_touch = False  # WebKitGTK's WebDriver sends a touch action as a mouse

    def __init__(self, driver, minibrowser, xvfb, width=1000, height=720, scale=1):
        super().__init__(width, height)
        self.scale = scale
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="tegulon-webkit-")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0",
                                      "1600x1200x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = f.readline().strip()
        if not display:
            stop(self.xvfb, 0)
            raise BrowserError("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, HOME=self.home,
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_RUNTIME_DIR=self.home, GDK_BACKEND="x11", GDK_SCALE=str(scale))
        env.pop("WAYLAND_DISPLAY", None)
        port = free_port()
        self.driver = subprocess.Popen([driver, "--port=%d" % port], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
        self.base = "http://127.0.0.1:%d" % port
        deadline = time.monotonic() + 30
        while True:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=1).close()
                break
            except OSError:
                if time.monotonic() > deadline or self.driver.poll() is not None:
                    self.close()
                    raise BrowserError("WebKitWebDriver did not start")
                time.sleep(0.1)
        self.session = None
        reply = self._http("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": minibrowser, "args": ["--automation"]}}}})
        self.session = "/session/" + reply["sessionId"]

    def _http(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as f:
                return json.loads(f.read())["value"]
        except urllib.error.HTTPError as e:
            raise BrowserError("%s %s: %s" % (method, path, e.read()[:300].decode(errors="replace")))

    def command(self, method, path, body=None, timeout=60):
        return self._http(method, self.session + path, body, timeout)

    def pids(self):
        # MiniBrowser and its web processes under the driver, and the X server it draws on.
        return [self.driver.pid, self.xvfb.pid]

    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    def execute(self, script, args=()):
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, args, timeout):
        self.command("POST", "/timeouts", {"script": int(timeout * 1000)})
        return self.command("POST", "/execute/async", {"script": script, "args": list(args)},
                            timeout=timeout + 30)

    def set_window(self, width, height):
        self.command("POST", "/window/rect", {"width": width, "height": height})

    def window_rect(self):
        return self.command("GET", "/window/rect")

    def perform(self, actions):
        self.command("POST", "/actions", {"actions": actions})

    def release_all(self):
        self._pointer_down.clear()
        self.command("DELETE", "/actions")

    def take_screenshot(self):
        return self.command("GET", "/screenshot")

    def close(self):
        try:
            if self.session:
                self._http("DELETE", self.session, timeout=20)
        except (BrowserError, OSError):
            pass
        for p in (getattr(self, "driver", None), self.xvfb):
            if p and p.poll() is None:
                p.terminate()
            if p:
                stop(p, 5)
                end_group(p)
        shutil.rmtree(self.home, ignore_errors=True)
