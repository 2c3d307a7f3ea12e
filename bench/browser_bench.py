#!/usr/bin/env python3
"""The browser rows of tools/bench: what the page costs in each engine there is here (headless
Chromium, Firefox ESR headless, WebKitGTK's MiniBrowser on Xvfb), driven as the web tests drive
them (tests/web/browser.py).

For each engine and each page (ZorviksTegulon with the ball in play; Tegulon; the floor, a plain
canvas moving one circle on the same clock, bench/browser_floor.html) it loads the page, lets it
settle, and measures the CPU time of all of the browser's processes over an interval, as a share
of one core, and the game's ticks a second; the pages take turns, and the median of the runs is
reported, with the game's ratio to the floor. Then the first frame (the milliseconds from
navigation to the first box the program painted) and the requests that reached the server, for
the first start and for a later one (the worker then in control), median of a few loads, and the
page's weight (every file of the site, gzipped as a server would send it).

A benchmark, not a test: nothing fails on a figure.
Usage: bench/browser_bench.py --site build/web/site [--engines chromium,firefox,webkit]
                              [--runs N] [--seconds S]"""

import argparse
import gzip
import os
import pathlib
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "web"))
import browser  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
GAME_READY = "typeof tegulonPage !== 'undefined' && tegulonPage.firstFrameMs() !== null"


def tree_cpu(root_pids):
    """CPU seconds (user and system) of processes and all their descendants, as they are now."""
    parents, cpu = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        cpu[int(entry)] = (int(fields[11]) + int(fields[12]) + int(fields[13]) + int(fields[14]))
    wanted = set(root_pids)
    changed = True
    while changed:
        changed = False
        for pid, parent in parents.items():
            if parent in wanted and pid not in wanted:
                wanted.add(pid)
                changed = True
    return sum(cpu.get(pid, 0) for pid in wanted) / TICKS


def play(b, url, seconds, ready):
    """The share of a core the browser took, and the game's ticks a second (None for the floor)."""
    b.open(url)
    b.wait_for(ready, timeout=30)
    time.sleep(1)  # past the load and the first frames
    game = ready == GAME_READY
    ticks0 = b.evaluate("tegulonPage.ticks()") if game else 0
    cpu0, t0 = tree_cpu(b.pids()), time.monotonic()
    time.sleep(seconds)
    cpu1, t1 = tree_cpu(b.pids()), time.monotonic()
    ticks1 = b.evaluate("tegulonPage.ticks()") if game else 0
    b.close_page()
    return (cpu1 - cpu0) / (t1 - t0), ((ticks1 - ticks0) / (t1 - t0) if game else None)


# 10,000 key presses handed to the page's own handler as fast as a script can, and the time until
# the frame after them is painted: colour keys (O, R, Y, each repainting the wall) beside a key
# the game takes and paints nothing for (A).
KEY_FLOOD = r"""
(async () => {
  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  const press = (keyCode, key, code) => {
    const e = new KeyboardEvent('keydown', {key, code, bubbles: true, cancelable: true});
    Object.defineProperty(e, 'keyCode', {get: () => keyCode});
    document.dispatchEvent(e);
  };
  const keys = %s;
  const t0 = performance.now();
  for (let i = 0; i < 10000; ++i) press(...keys[i %% keys.length]);
  const handled = performance.now() - t0;
  await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  return [handled, performance.now() - t0];
})()
"""
COLOUR_KEYS = '[[79, "o", "KeyO"], [82, "r", "KeyR"], [89, "y", "KeyY"]]'
PLAIN_KEYS = '[[65, "a", "KeyA"]]'


def key_floods(engine, site_folder, runs):
    """Milliseconds to handle 10,000 colour keys and 10,000 plain ones, and to the frame after."""
    site = browser.Site(site_folder)
    b = browser.launch(engine)
    times = {"colour": [], "plain": []}
    try:
        for _ in range(runs):
            for name, keys in (("colour", COLOUR_KEYS), ("plain", PLAIN_KEYS)):
                b.open(site.url)
                b.wait_for(GAME_READY, timeout=30)
                b.key(80, "p", "KeyP")  # paused: the ball's own boxes aside
                times[name].append(b.evaluate(KEY_FLOOD % keys, timeout=120))
                b.close_page()
    finally:
        b.close()
        site.close()
    for name in ("colour", "plain"):
        handled = statistics.median(t[0] for t in times[name])
        painted = statistics.median(t[1] for t in times[name])
        print("10,000 %s keys: handled in %.0f ms, painted by %.0f ms (median of %d; %s)" % (
            name, handled, painted, runs, ", ".join("%.0f" % t[0] for t in times[name])))


def page_weight(site):
    sizes = {}
    for path in sorted(pathlib.Path(site).rglob("*")):
        if path.is_file() and path.suffix != ".txt":
            data = path.read_bytes()
            sizes[str(path.relative_to(site))] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def loads(engine, site_folder, count):
    """First frames and requests: a fresh browser (nothing kept), then `count` starts in it."""
    site = browser.Site(site_folder)
    b = browser.launch(engine)
    first, requests = [], []
    try:
        for _ in range(count):
            del site.requests[:]
            b.open(site.url)
            b.wait_for(GAME_READY, timeout=30)
            first.append(b.evaluate("tegulonPage.firstFrameMs()"))
            # What the start asks for, the copies kept for play offline included.
            b.wait_for("navigator.serviceWorker.ready.then(() => true)", timeout=20)
            time.sleep(0.5)
            requests.append(len(site.requests))
            b.close_page()
    finally:
        b.close()
        site.close()
    return first, requests


def measure(engine, args):
    site = browser.Site(args.site)
    floor = browser.Site(str(pathlib.Path(__file__).resolve().parent))
    pages = [("floor", floor.url + "browser_floor.html", "document.readyState === 'complete'"),
             ("ZorviksTegulon", site.url, GAME_READY),
             ("Tegulon", site.url + "?edition=1", GAME_READY)]
    b = browser.launch(engine)
    shares = {name: [] for name, _, _ in pages}
    rates = {name: [] for name, _, _ in pages}
    try:
        for _ in range(args.runs):
            for name, url, ready in pages:
                share, rate = play(b, url, args.seconds, ready)
                shares[name].append(share)
                rates[name].append(rate)
    finally:
        b.close()
        site.close()
        floor.close()
    first, requests = loads(engine, args.site, max(5, args.runs))

    print("\n%s (all of its processes; median of %d runs of %g s)" % (
        {"chromium": "headless Chromium", "firefox": "Firefox ESR, headless",
         "webkit": "WebKitGTK MiniBrowser on Xvfb"}[engine], args.runs, args.seconds))
    print("%-16s %12s %10s %14s" % ("page", "CPU (core)", "x floor", "ticks a second"))
    floor_share = statistics.median(shares["floor"])
    for name, _, _ in pages:
        share = statistics.median(shares[name])
        print("%-16s %11.1f%% %10s %14s" % (
            name, 100 * share, "" if name == "floor" else "%.2f" % (share / floor_share),
            "" if name == "floor" else "%.1f" % statistics.median(rates[name])))
    print("first frame: %.0f ms after navigation (median of %d loads; %s)" % (
        statistics.median(first), len(first), ", ".join("%.0f" % f for f in first)))
    print("requests: %d at the first start, %s at each later one" % (
        requests[0], "/".join(str(r) for r in requests[1:])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--engines", default=",".join(browser.ENGINES))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--keys-only", action="store_true", help="only the key floods")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "tegulon.wasm")):
        print("browser_bench: no site (tools/web --build); no browser rows")
        return 0
    for engine in args.engines.split(","):
        if not browser.find_engine(engine):
            print("\nbrowser_bench: no %s here; no %s row" % (browser.NEEDS[engine], engine))
            continue
        if not args.keys_only:
            measure(engine, args)
        else:
            print("\n%s" % engine)
        key_floods(engine, args.site, args.runs)
    sizes = page_weight(args.site)
    raw = sum(s[0] for s in sizes.values())
    packed = sum(s[1] for s in sizes.values())
    print("\npage weight: %.0f KB, %.0f KB gzipped (%s)" % (
        raw / 1024, packed / 1024,
        ", ".join("%s %.0f" % (n, s[1] / 1024) for n, s in sizes.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
