#!/usr/bin/python3
"""The browser test of the web bundle, in Debian's headless Chromium driven over its DevTools
protocol (web/cdp.py):

- the page loads and draws its first frame;
- the bot's round (?autoplay) plays the first level to its complete screen with the same trace,
  byte for byte, as the desktop build's headless run of the same seed and calendar, and leaves
  the same progress file;
- the game's own screenshots of the menu and of the first level, and the browser's picture of the
  complete screen, are not blank;
- touches sent as touch events tap the splash, press the menu's play button, and walk the
  player sandbox's joystick;
- a reload keeps the progress (the store comes back from IndexedDB);
- once visited, the page starts with the network off (the service worker's copy).

It also measures the figures the README gives: time to first frame, the round's game seconds per
wall second against the desktop's headless run, and the fifth level's frame rate at 1280 x 720.

Usage: browser_test.py BUNDLE_DIR NATIVE_HORROR OUT_DIR
Exit 0 when every check passes; the last line says how many passed and failed."""
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

# The round's fixed inputs: the same seed and calendar give the same run on both builds.
SEED = 1
CALENDAR = 1798900000
# The first level's complete screen comes at 140.6 s of the round; a little after, the run ends.
ROUND_SECONDS = 146
# Where both builds keep the round's progress: relative, so the store's log lines name the same
# path (the page's working folder is /, and its /persistent is the browser's IndexedDB).
DATA_DIR = "persistent/horror"
WIDTH, HEIGHT = 960, 540
REFERENCE = (1920, 1080)

results = []


class CorsHandler(serve.Handler):
    """A host of another origin that lets pages read its answers and their cache headers."""

    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Expose-Headers", "ETag, Last-Modified, Cache-Control, Age, Retry-After, Date")
        super().end_headers()

    # A conditional request from another origin is asked about first (its If- headers are not
    # among those a page may send unasked).
    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Methods", "GET")
        self.send_header("Access-Control-Allow-Headers", "If-None-Match, If-Modified-Since")
        self.send_header("Access-Control-Max-Age", "600")
        self.end_headers()


def check(name, ok, detail=""):
    results.append((name, ok))
    print(("PASS " if ok else "FAIL ") + name + (": " + detail if detail else ""), flush=True)
    return ok


def read_png(data):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG (what a browser and the game write)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("PNG of depth %d, colour type %d" % (depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line[c] for i in range(0, stride, channels) for c in range(i, i + 3)))
        previous = line
    return width, height, rows


def picture_stats(data):
    """How much of a picture is drawn: the share of pixels that are not near black, and how many
    distinct colours it has (sampled on a grid)."""
    width, height, rows = read_png(data)
    lit, colours, samples = 0, set(), 0
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            samples += 1
            if r + g + b > 30:
                lit += 1
            colours.add((r >> 3, g >> 3, b >> 3))
    return width, height, lit / max(1, samples), len(colours)


def not_blank(name, data, min_lit=0.05, min_colours=40):
    width, height, lit, colours = picture_stats(data)
    return check(name + " is not blank", lit >= min_lit and colours >= min_colours,
                 "%dx%d, %.0f%% lit, %d colours" % (width, height, 100 * lit, colours))


def page_file(page, path):
    """A file of the page's own file system, as bytes."""
    text = page.evaluate(
        "(() => { const b = FS.readFile(%s); let s = ''; for (let i = 0; i < b.length; i += 32768)"
        " s += String.fromCharCode.apply(null, b.subarray(i, i + 32768)); return btoa(s); })()" % json.dumps(path))
    import base64
    return base64.b64decode(text)


def to_page(x, y, width=WIDTH, height=HEIGHT):
    """A point of the reference screen (1920 x 1080, from the bottom left) on the letterboxed page."""
    scale = min(width / REFERENCE[0], height / REFERENCE[1])
    left = (width - REFERENCE[0] * scale) / 2
    top = (height - REFERENCE[1] * scale) / 2
    return left + x * scale, top + (REFERENCE[1] - y) * scale


def trace(page):
    return page.evaluate("window.horrorOutput") or []


def wait_for_line(page, text, timeout):
    return page.wait_for("(window.horrorOutput || []).some(l => l.includes(%s))" % json.dumps(text), timeout,
                         what="the line " + repr(text))


def tap(page, x, y, finger=1):
    px, py = to_page(x, y)
    page.touch("touchStart", [(px, py, finger)])
    time.sleep(0.15)
    page.touch("touchEnd", [])


def open_page(page, base, query):
    page.evaluate("window.horrorExitCode = undefined")
    page.open(base + "?" + query)
    page.wait_for("window.Module && window.horrorOutput !== undefined", 30, what="the page")


def main():
    bundle, native, out = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(out, exist_ok=True)
    figures = {}

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(serve.Handler, directory=bundle))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]

    # The desktop build's run of the same round: the trace and the progress file to match.
    work = tempfile.mkdtemp(prefix="horror-native-")
    started = time.monotonic()
    native_trace = subprocess.run(
        [native, "--headless", "--autoplay", "--seconds", str(ROUND_SECONDS), "--trace", "--seed", str(SEED),
         "--calendar", str(CALENDAR), "--data-dir", DATA_DIR], cwd=work, capture_output=True, text=True, check=True
    ).stdout.splitlines()
    with open(os.path.join(work, DATA_DIR, "progress.store"), "rb") as f:
        native_store = f.read()
    # Its speed over the whole round, for the figure (a short run is all start-up).
    started = time.monotonic()
    summary = subprocess.run([native, "--headless", "--autoplay", "--seconds", "400", "--seed", str(SEED),
                              "--calendar", str(CALENDAR)], cwd=work, capture_output=True, text=True, check=True).stdout
    native_round = time.monotonic() - started
    game_end = float(re.search(r"at ([0-9.]+) s after", summary).group(1))
    figures["native_round_game_seconds_per_wall_second"] = round(game_end / native_round)
    shutil.rmtree(work, ignore_errors=True)

    browser = cdp.Browser(WIDTH, HEIGHT)
    try:
        page = browser.page()
        page.call("Network.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        # ---- the round ----
        query = ("autoplay&trace&seed=%d&calendar=%d&seconds=%d&data-dir=%s&screenshot=16.5,/menu.png"
                 "&screenshot=125,/level.png" % (SEED, CALENDAR, ROUND_SECONDS, DATA_DIR))
        open_page(page, base, query)
        first = page.wait_for("window.horrorFirstFrame", 60, what="the first frame")
        check("the page loads and draws its first frame", first > 0, "%.0f ms after the page began" % first)
        figures["first_frame_ms"] = round(first)
        begun = time.monotonic()
        code = page.wait_for("window.horrorExitCode !== undefined && String(window.horrorExitCode)", 600,
                             what="the round's end")
        wall = time.monotonic() - begun
        check("the round ends in order", code == "0", "exit code " + code)
        game = page.evaluate("window.horrorGameSeconds")
        figures["web_round_game_seconds_per_wall_second"] = round(game / wall, 1)
        figures["web_round_frames_drawn"] = page.evaluate("window.horrorFrames")
        web_trace = trace(page)
        with open(os.path.join(out, "trace-native.txt"), "w") as f:
            f.write("\n".join(native_trace) + "\n")
        with open(os.path.join(out, "trace-web.txt"), "w") as f:
            f.write("\n".join(web_trace) + "\n")
        first_difference = next((i for i, (a, b) in enumerate(zip(native_trace, web_trace)) if a != b), None)
        same = web_trace == native_trace
        check("the round's trace is the desktop's, byte for byte", same,
              "%d lines" % len(web_trace) if same else "line %s differs (%s, %s)" % (
                  first_difference, os.path.join(out, "trace-native.txt"), os.path.join(out, "trace-web.txt")))
        check("the round reaches the first level's complete screen",
              any('Scene loaded: "LevelComplete"' in line for line in web_trace))
        errors = page.evaluate("window.horrorErrors")
        # Every shader is built when the window opens: a page that draws and says nothing compiled them all.
        check("every shader compiles under WebGL 2 and the page says nothing on stderr", not errors,
              "; ".join(errors[:3]))

        for name, path in (("menu", "/menu.png"), ("level 1", "/level.png")):
            data = page_file(page, path)
            with open(os.path.join(out, name.replace(" ", "") + ".png"), "wb") as f:
                f.write(data)
            not_blank("the game's screenshot of the " + name, data)

        # The round's closing save, durable once its sync to IndexedDB is done.
        page.wait_for("Module.horrorDurableSaves > 0", 30, what="the save's sync to IndexedDB")
        web_store = page_file(page, "/" + DATA_DIR + "/progress.store")
        check("the round leaves the desktop's progress file, byte for byte", web_store == native_store,
              "%d bytes" % len(web_store))

        # ---- the browser's fetch: a remote configuration and its promotion picture ----
        # From a host of another origin, as a CDN would be: it must allow the page to read it.
        remote = tempfile.mkdtemp(prefix="horror-remote-")
        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(CorsHandler, directory=remote))
        threading.Thread(target=other.serve_forever, daemon=True).start()
        remote_base = "http://127.0.0.1:%d/" % other.server_address[1]
        demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "config", "demo")
        with open(os.path.join(demo, "remote-config.json")) as f:
            values = json.load(f)
        values["cross_promo_game_image"] = remote_base + "promo-icon.png"
        with open(os.path.join(remote, "remote-config.json"), "w") as f:
            json.dump(values, f)
        shutil.copy(os.path.join(demo, "promo-icon.png"), remote)
        # The round runs fast here: the requests' time limit is raised to match.
        open_page(page, base, "autoplay&trace&seconds=40&data-dir=persistent/remote&set=web.time_limit_seconds=600"
                  "&set=remote_config.source=" + remote_base + "remote-config.json")
        page.wait_for("window.horrorExitCode !== undefined", 120, what="the run with a remote configuration")
        lines = trace(page)
        fetched = [line for line in lines if "RemoteConfig: fetch succeeded" in line]
        picture = [line for line in lines if "promo-icon.png: Success" in line]
        check("a remote configuration comes through the browser's fetch", bool(fetched), fetched[0] if fetched else "")
        check("the promotion picture comes through the browser's fetch and is decoded", bool(picture),
              picture[0] if picture else "")
        again = [line for line in lines if "fetch succeeded: not modified (HTTP 304)" in line]
        check("the menu's second fetch is conditional and answered 304", bool(again), again[0] if again else "")
        other.shutdown()
        shutil.rmtree(remote, ignore_errors=True)

        # ---- a reload keeps the progress ----
        open_page(page, base, "trace&fast&seconds=3&data-dir=" + DATA_DIR)
        page.wait_for("window.horrorExitCode !== undefined", 60, what="the reloaded page's run")
        keys = native_store.count(b'{"key":')
        loaded = "Progress store: loaded %d keys from %s/progress.store" % (keys, DATA_DIR)
        check("a reload keeps the progress", any(loaded in line for line in trace(page)), loaded)

        # ---- touches ----
        open_page(page, base, "trace&fast&seconds=100000&data-dir=persistent/touch")
        page.wait_for("window.horrorGameSeconds > 1.5", 30, what="the splash")
        tap(page, 960, 180)
        ok = True
        try:
            wait_for_line(page, 'Scene loaded: "MainMenu"', 60)
        except cdp.BrowserError as e:
            ok = False
            print(e)
        check("a touch on the splash goes on to the menu", ok)
        time.sleep(0.5)
        page.screenshot(os.path.join(out, "touch-menu.png"))
        with open(os.path.join(out, "touch-menu.png"), "rb") as f:
            not_blank("the browser's picture of the menu", f.read(), min_colours=8)
        tap(page, 960, 1080 - 320)
        ok = True
        try:
            wait_for_line(page, 'Scene loaded: "SelectLevel"', 60)
        except cdp.BrowserError as e:
            ok = False
            print(e)
        pressed = [line for line in trace(page) if "PlayButton" in line]
        check("a touch presses the menu's play button", ok and bool(pressed), pressed[0] if pressed else "")

        open_page(page, base, "sandbox&trace&fast&seconds=100000&data-dir=persistent/touch")
        page.wait_for("window.horrorGameSeconds > 2", 30, what="the sandbox")
        page.screenshot(os.path.join(out, "sandbox-before.png"))
        x, y = to_page(260, 260)
        page.touch("touchStart", [(x, y, 3)])
        for step in range(1, 9):
            page.touch("touchMove", [(x, y - 6 * step, 3)])
            time.sleep(0.05)
        time.sleep(1.0)
        page.screenshot(os.path.join(out, "sandbox-walking.png"))
        page.touch("touchEnd", [])
        time.sleep(0.3)
        stick = [line for line in trace(page) if "Joystick" in line or "joystick" in line]
        with open(os.path.join(out, "sandbox-before.png"), "rb") as f:
            before = f.read()
        with open(os.path.join(out, "sandbox-walking.png"), "rb") as f:
            walking = f.read()
        _, _, rows_before = read_png(before)
        _, _, rows_walking = read_png(walking)
        changed = sum(a != b for a, b in zip(rows_before, rows_walking)) / max(1, len(rows_before))
        check("touches on the joystick walk the player", bool(stick) and changed > 0.3,
              "%d trace lines name the stick; %.0f%% of the picture's rows changed" % (len(stick), 100 * changed))

        # ---- offline after the first visit ----
        page.wait_for("navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true)",
                      30, what="the service worker")
        page.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        open_page(page, base, "fast&seconds=2")
        ok = True
        try:
            page.wait_for("window.horrorFirstFrame", 60, what="the first frame offline")
        except cdp.BrowserError as e:
            ok = False
            print(e)
        check("the page starts with the network off after the first visit", ok)
        page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)

        # ---- the fifth level's frame rate at 1280 x 720 ----
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)
        open_page(page, base, "scene=MainGame 1&level=5&autoplay&realtime&seconds=600&data-dir=persistent/fps")
        page.wait_for("window.horrorGameSeconds > 3", 60, what="the fifth level")
        frames0, t0 = page.evaluate("window.horrorFrames"), time.monotonic()
        time.sleep(10)
        frames1, t1 = page.evaluate("window.horrorFrames"), time.monotonic()
        figures["level5_fps_1280x720"] = round((frames1 - frames0) / (t1 - t0), 1)
        page.screenshot(os.path.join(out, "level5.png"))
        page.close()
    finally:
        browser.close()
        server.shutdown()

    with open(os.path.join(out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=1)
    print("figures: " + json.dumps(figures))
    passed = sum(1 for _, ok in results if ok)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    try:
        code = main()
    except (cdp.BrowserError, subprocess.CalledProcessError, OSError) as e:
        # A step that could not go on at all fails the test with its reason, after the rest.
        check("the browser test ran to its end", False, str(e))
        passed = sum(1 for _, ok in results if ok)
        print("%d passed, %d failed" % (passed, len(results) - passed))
        code = 1
    sys.exit(code)
