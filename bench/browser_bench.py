#!/usr/bin/env python3
"""The browser row of tools/bench: what the page costs in headless Chromium.

For each page (ZorviksTegulon with the ball in play; Tegulon; the floor, a plain canvas moving one
circle on the same clock, bench/browser_floor.html) it loads the page, lets it settle, and measures
the CPU time of all of Chromium's processes over an interval, as a share of one core; the pages
take turns, and the median of the runs is reported, with the game's ratio to the floor. Then the
page's weight (every file of the site, gzipped as a server would send it) and the first frame: the
milliseconds from navigation to the first box the program painted, median of a few loads.

A benchmark, not a test: nothing fails on a figure.
Usage: bench/browser_bench.py --site build/web/site [--runs N] [--seconds S]"""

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


def tree_cpu(root_pid):
    """CPU seconds (user and system) of a process and all its descendants, as they are now."""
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
    total, wanted = 0, {root_pid}
    changed = True
    while changed:
        changed = False
        for pid, parent in parents.items():
            if parent in wanted and pid not in wanted:
                wanted.add(pid)
                changed = True
    for pid in wanted:
        total += cpu.get(pid, 0)
    return total / TICKS


def share_of_a_core(b, url, seconds, ready):
    b.open(url)
    b.wait_for(ready)
    time.sleep(1)  # past the load and the first frames
    cpu0, t0 = tree_cpu(b.process.pid), time.monotonic()
    time.sleep(seconds)
    cpu1, t1 = tree_cpu(b.process.pid), time.monotonic()
    b.send("Page.close")
    b.session = None
    return (cpu1 - cpu0) / (t1 - t0)


def page_weight(site):
    sizes = {}
    for path in sorted(pathlib.Path(site).rglob("*")):
        if path.is_file() and path.suffix != ".txt":
            data = path.read_bytes()
            sizes[str(path.relative_to(site))] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    path = browser.find_browser()
    if not path or not os.path.exists(os.path.join(args.site, "tegulon.wasm")):
        print("browser_bench: no headless Chromium or no site (tools/web --build); no browser row")
        return 0
    site = browser.Site(args.site)
    floor = browser.Site(str(pathlib.Path(__file__).resolve().parent))
    game_ready = "typeof tegulonPage !== 'undefined' && tegulonPage.firstFrameMs() !== null"
    pages = [("floor", floor.url + "browser_floor.html", "document.readyState === 'complete'"),
             ("ZorviksTegulon", site.url, game_ready),
             ("Tegulon", site.url + "?edition=1", game_ready)]
    b = browser.Browser(path)
    try:
        shares = {name: [] for name, _, _ in pages}
        for _ in range(args.runs):
            for name, url, ready in pages:
                shares[name].append(share_of_a_core(b, url, args.seconds, ready))
        first = []
        for _ in range(max(5, args.runs)):
            b.open(site.url)
            b.wait_for(game_ready)
            first.append(b.evaluate("tegulonPage.firstFrameMs()"))
            b.send("Page.close")
            b.session = None
    finally:
        b.close()
        site.close()
        floor.close()

    print("\nIn the browser (headless Chromium %s, all of its processes; median of %d runs of %g s)"
          % (os.path.basename(path), args.runs, args.seconds))
    print("%-16s %12s %10s" % ("page", "CPU (core)", "x floor"))
    floor_share = statistics.median(shares["floor"])
    for name, _, _ in pages:
        share = statistics.median(shares[name])
        print("%-16s %11.1f%% %10s" % (name, 100 * share,
                                       "" if name == "floor" else "%.2f" % (share / floor_share)))
    sizes = page_weight(args.site)
    raw = sum(s[0] for s in sizes.values())
    packed = sum(s[1] for s in sizes.values())
    print("\npage weight: %.0f KB, %.0f KB gzipped (%s)" % (
        raw / 1024, packed / 1024,
        ", ".join("%s %.0f" % (n, s[1] / 1024) for n, s in sizes.items())))
    print("first frame: %.0f ms after navigation (median of %d loads; %s)" % (
        statistics.median(first), len(first), ", ".join("%.0f" % f for f in first)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
