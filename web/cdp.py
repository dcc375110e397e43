"""A small driver for a headless Chromium over its DevTools protocol (the protocol's WebSocket,
through Debian's python3-websocket): start the browser, open a page, evaluate, take pictures,
send touches. Just what the browser test needs."""
import base64
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket


class BrowserError(Exception):
    pass


def find_chromium():
    """Debian's chromium on PATH, or the browser $CHROMIUM names."""
    named = os.environ.get("CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise BrowserError("no chromium on PATH (Debian's package chromium; or set CHROMIUM)")


class Browser:
    """A headless Chromium of its own (own profile folder), stopped with its whole process group."""

    def __init__(self, width, height, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="horror-chromium-")
        flags = [
            find_chromium(), "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + self.profile,
            # WebGL 2 in software: what a machine without a GPU has.
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            # A closed network: nothing of the browser's own calls home.
            "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-quic", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
            # Frames keep coming although nobody looks at the window.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
            "--window-size=%d,%d" % (width, height), *extra_flags, "about:blank",
        ]
        # Chromium will not start as root with its sandbox; a user keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(1, "--no-sandbox")
        self.log = open(os.path.join(self.profile, "browser.log"), "wb")
        self.process = subprocess.Popen(flags, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.port = self._wait_for_port()

    def _wait_for_port(self):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError("chromium ended at once (exit %s); see %s" % (self.process.returncode, self.log.name))
            if os.path.exists(marker):
                with open(marker) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.05)
        raise BrowserError("chromium opened no DevTools port in 30 s")

    def page(self):
        """The browser's first page tab, connected."""
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port, timeout=10) as answer:
            targets = json.load(answer)
        for target in targets:
            if target.get("type") == "page":
                return Page(target["webSocketDebuggerUrl"])
        raise BrowserError("chromium has no page open")

    def close(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, address):
        self.socket = websocket.create_connection(address, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, **params):
        self.next_id += 1
        mine = self.next_id
        self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == mine:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"].get("message")))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError("page script failed: %s: %s" % (expression[:80], result["exceptionDetails"].get("text")))
        return result["result"].get("value")

    def wait_for(self, expression, timeout, poll=0.05, what=None):
        """Polls a page expression until it is truthy; its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError("waited %g s for %s" % (timeout, what or expression))
            time.sleep(poll)

    def open(self, address):
        self.call("Page.navigate", url=address)

    def screenshot(self, path):
        shot = self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    def touch(self, kind, points):
        """One touch event: kind is touchStart, touchMove, touchEnd; points are (x, y, id)."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1} for x, y, i in points])

    def close(self):
        self.socket.close()
