#!/usr/bin/env python3
"""The game's page played in headless Chromium as a phone (the smoke test's emulation): progress kept in
IndexedDB across a reload of the same browser profile, and the page still playing, with a one-line notice,
where IndexedDB is refused; scripts of the headless language played through window.mirefin.run, their
outcomes and messages held against the native binary's when it is given, and the address's flags; the
phone's motion sensor (DevTools' sensor override) shaking the machine, its leave asked on the first touch.

    page_play.py BUNDLE_DIR OUT_DIR [NATIVE_GAME_BINARY]

Exits 77 (skipped) only when chromium, chromedriver or selenium is not installed.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_smoke  # noqa: E402  (its server, emulation and coordinates)

SKIP = 77
START_BUTTON = page_smoke.START_BUTTON
CHOOSER_PAT = (100, 225)  # the control-mode chooser's pat button, in design points
# What a private window does: IndexedDB is there but every open is refused.
REFUSE_INDEXEDDB = """
Object.defineProperty(window, "indexedDB", {get: () => ({
    open() { throw new DOMException("refused for the test", "InvalidStateError"); }})});
"""


class RecordingHandler(page_smoke.BundleHandler):
    """The bundle, and every path asked for kept in `asked` (the game's requests to its servers land here)."""
    asked = []

    def do_GET(self):
        RecordingHandler.asked.append(self.path)
        super().do_GET()

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a reload drops the game's requests still out


class Page:
    """One browser on one profile folder, the page opened and its first frame waited for."""

    def __init__(self, webdriver, service, browser, base, profile, out, before_load=None):
        options = webdriver.ChromeOptions()
        options.binary_location = browser
        for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--enable-unsafe-swiftshader",
                    "--user-data-dir=" + profile):
            options.add_argument(arg)
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": {
            "width": page_smoke.WIDTH, "height": page_smoke.HEIGHT, "pixelRatio": page_smoke.RATIO, "touch": True}})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(30)
        self.base, self.out = base, out
        os.makedirs(out, exist_ok=True)
        self.console = os.path.join(out, "console.txt")
        open(self.console, "w").close()
        if before_load:
            self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": before_load})

    def log(self):
        with open(self.console, "a") as out:
            out.write("".join(entry["message"] + "\n" for entry in self.driver.get_log("browser")))
        return open(self.console).read()

    def wait_for(self, what, script, seconds=10):
        """Polls the script until it returns something true; its last value otherwise fails the test."""
        deadline, value = time.monotonic() + seconds, None
        while time.monotonic() < deadline:
            value = self.driver.execute_script(script)
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("%s: not within %d s (last %r); the page's log:\n%s" % (what, seconds, value, self.log()))

    def open(self, query=""):
        self.driver.get(self.base + "/index.html" + query)
        self.wait_first_frame()

    def wait_first_frame(self):
        state = self.wait_for("the first frame", "return window.mirefin && (window.mirefin.ready || "
                              "window.mirefin.error) && [window.mirefin.ready, window.mirefin.error]",
                              page_smoke.FIRST_FRAME_SECONDS)
        if not state[0]:
            raise AssertionError("the page failed: %s" % state[1])

    def reload(self):
        self.driver.refresh()
        self.wait_first_frame()

    def dump(self):
        return self.driver.execute_script("return window.mirefin.dump()")

    def run(self, script):
        """window.mirefin.run's outcome: ("ok", outputs) or ("rejected", message)."""
        outcome = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.mirefin.run(arguments[0]).then((o) => done(['ok', o]), (e) => done(['rejected', e.message]))",
            script)
        return tuple(outcome)

    def touch(self, point):
        x, y = page_smoke.design_to_css(point)
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def wait_screen(self, screen):
        self.wait_for("the %s screen" % screen, "return window.mirefin.dump().screen === %r" % screen)

    def wait_stored(self):
        """Until every save so far has been copied to IndexedDB."""
        self.wait_for("the copy to IndexedDB", "const s = Module.engStorage; return s && s.copies > 0 && !s.copying")

    def check_log(self):
        errors = [line for line in self.log().splitlines() if "error: " in line or "Aborted" in line]
        if errors:
            raise AssertionError("the page logged errors:\n" + "\n".join(errors))

    def quit(self):
        self.driver.quit()


def check_progress_kept(open_page, work):
    """The chooser's pat mode is saved to the settings store; a reload of the same profile reads it back."""
    page = open_page(os.path.join(work, "profile-kept"), "kept")
    try:
        page.open()
        first = page.dump()
        if first["settings"].get("OperationType", 0) != 0:
            raise AssertionError("a fresh profile starts with a mode: %r" % first["settings"])
        page.touch(START_BUTTON)
        page.wait_screen("modes")
        page.touch(CHOOSER_PAT)
        page.wait_screen("machine")
        if page.dump()["settings"].get("OperationType") != 1:
            raise AssertionError("choosing pat stored %r" % page.dump()["settings"])
        page.wait_stored()
        if not page.driver.execute_script("return window.mirefin.storageKept"):
            raise AssertionError("the page says progress is not kept, with IndexedDB there")

        page.reload()
        kept = page.dump()
        if kept["screen"] != "title" or kept["settings"].get("OperationType") != 1:
            raise AssertionError("after the reload: screen %r, settings %r" % (kept["screen"], kept["settings"]))
        # The chooser (shown until a first play) now has pat chosen.
        page.touch(START_BUTTON)
        page.wait_screen("modes")
        if page.dump()["modes"]["mode"] != "pat":
            raise AssertionError("the chooser after the reload: %r" % page.dump()["modes"])
        notice = page.driver.execute_script("return document.getElementById('notice').textContent")
        if notice:
            raise AssertionError("a notice with IndexedDB there: %r" % notice)
        page.check_log()
        print("progress kept: the pat mode read back after a reload")
    finally:
        page.quit()


def check_storage_refused(open_page, work):
    """With IndexedDB refused the game still starts and saves in memory; one line on the page says so."""
    page = open_page(os.path.join(work, "profile-refused"), "refused", REFUSE_INDEXEDDB)
    try:
        page.open()
        notice = page.driver.execute_script(
            "const n = document.getElementById('notice'); return [n.textContent, n.getClientRects().length > 0,"
            " window.mirefin.storageKept]")
        if not notice[0] or not notice[1] or notice[2]:
            raise AssertionError("no shown notice with IndexedDB refused: %r" % notice)
        if "\n" in notice[0].strip():
            raise AssertionError("the notice is more than one line: %r" % notice[0])
        page.touch(START_BUTTON)
        page.wait_screen("modes")
        page.touch(CHOOSER_PAT)
        page.wait_screen("machine")
        if page.dump()["settings"].get("OperationType") != 1:
            raise AssertionError("the mode was not kept in memory: %r" % page.dump()["settings"])
        print("IndexedDB refused: the game plays, the page says %r" % notice[0])
    finally:
        page.quit()


def native_outcome(native, script, work):
    """What the native binary makes of the script headless: ("ok", {dump name: JSON}) or ("rejected", its
    message without the script's path). Its servers are unreachable, as the page's are here."""
    run = tempfile.mkdtemp(dir=work)
    with open(os.path.join(run, "script.txt"), "w") as out:
        out.write(script)
    nowhere = "http://127.0.0.1:9"
    done = subprocess.run([native, "--headless", "--script", os.path.join(run, "script.txt"), "--data-dir",
                           os.path.join(run, "data"), "--out-dir", run, "--odds-server", nowhere, "--stats-server",
                           nowhere, "--time-server", nowhere], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        line = [l for l in done.stderr.splitlines() if "script.txt: " in l][-1]
        return "rejected", line.split("script.txt: ", 1)[1]
    dumps = {}
    for name in os.listdir(run):
        if name not in ("script.txt", "data") and not name.endswith(".png"):
            dumps[name] = json.load(open(os.path.join(run, name)))
    return "ok", dumps


# Scripts the page and the native binary play from a fresh title screen (the title shows for 0.2 s first,
# as the native tests wait); each expects an outcome, and the native's when it is given.
SCRIPTS = [
    ("start leads to the chooser", "wait 0.2\npress start\nwait 0.3\ndump after", "ok", "modes"),
    ("a control not on screen", "wait 0.2\npress start\nwait 0.3\npress grab", "rejected",
     'line 4: press: no control named "grab" on the running screen; on screen: pat, shake'),
    ("a bad number, refused before playing", "press start\nwait soon", "rejected",
     "line 2: 'soon' is not a number (usage: wait SECONDS)"),
    ("an unknown command", "wait 0.2\nfly away", "rejected", "line 2: unknown command 'fly'"),
]


def check_scripts(open_page, work, native):
    """The native script language on the page: the same outcomes and messages, outputs handed back, waits in
    page time, and the address's flags reaching the game."""
    page = open_page(os.path.join(work, "profile-scripts"), "scripts")
    stub = page.base + "/stub-"
    try:
        page.open("?seed=7&odds-server=%sodds&stats-server=%sstats&time-server=%stime&utm_source=kept-out"
                  % (stub, stub, stub))
        for name, script, kind, expected in SCRIPTS:
            page.reload()
            got = page.run(script)
            if kind == "ok":
                if got[0] != "ok" or got[1].get("after", {}).get("screen") != expected:
                    shown = got[1]["after"].get("screen") if got[0] == "ok" and "after" in got[1] else got
                    raise AssertionError("%s: the screen is %r, not %r" % (name, shown, expected))
            elif got != ("rejected", expected):
                raise AssertionError("%s: the page gave %r, not %r" % (name, got, expected))
            if native:
                theirs = native_outcome(native, script, work)
                ours = (got[0], got[1]["after"]["screen"] if kind == "ok" else got[1])
                mine = (theirs[0], theirs[1]["after"]["screen"] if theirs[0] == "ok" else theirs[1])
                if ours != mine:
                    raise AssertionError("%s: the page %r, the native binary %r" % (name, ours, mine))
        print("scripts: %d outcomes as %s" % (len(SCRIPTS), "the native binary's" if native else "expected"))

        # A run after a run goes on from where the first left the game; what it writes comes back.
        page.reload()
        if page.run("wait 0.2\npress start\nwait 0.3")[0] != "ok" or page.dump()["screen"] != "modes":
            raise AssertionError("press start did not lead to the chooser: %r" % page.dump()["screen"])
        kind, outputs = page.run("press pat\nwait 0.3\ndump machine\nshot machine")
        if kind != "ok" or outputs["machine"]["screen"] != "machine":
            raise AssertionError("press pat: %r" % str(outputs)[:300])
        png = base64.b64decode(outputs["machine.png"].split(",", 1)[1])
        width, height, rows = page_smoke.decode_png(png)
        if (width, height) != (page_smoke.WIDTH * page_smoke.RATIO, page_smoke.HEIGHT * page_smoke.RATIO) or \
                page_smoke.colour_count(rows) < 64:
            raise AssertionError("the shot: %d x %d, %d colours" % (width, height, page_smoke.colour_count(rows)))
        with open(os.path.join(page.out, "machine.png"), "wb") as out:
            out.write(png)

        # A wait lasts its page time (frames at the browser's pace), not one frame.
        spent = page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; const from = performance.now();"
            "window.mirefin.run('wait 1').then(() => done((performance.now() - from) / 1000))")
        if spent < 0.95:
            raise AssertionError("wait 1 ended after %.2f s of page time" % spent)

        asked = [path for path in RecordingHandler.asked if path.startswith("/stub-")]
        for server in ("odds", "time"):
            if not any(path.startswith("/stub-" + server) for path in asked):
                raise AssertionError("no request to the %s server the address named; asked: %r" % (server, asked))
        page.driver.get(page.base + "/index.html?seed=soon")
        error = page.wait_for("the refusal of a bad flag", "return window.mirefin.error")
        if "--seed" not in error or "whole number" not in error:
            raise AssertionError("a bad seed stopped the page with %r" % error)
        print("scripts: outputs, page-time waits and the address's flags")
    finally:
        page.quit()


# Where the browser asks leave to read the sensor: counted, and granted.
ASK_MOTION = """
window.motionAsked = 0;
DeviceMotionEvent.requestPermission = () => { window.motionAsked += 1; return Promise.resolve("granted"); };
"""
G = 9.80665  # m/s², what the sensor reads for 1 g


def check_motion(open_page, work):
    """In shake mode a grab counts the sensor's shakes as pats: a phone held still adds none, one shaken
    (1.2 g sideways, past the machine's 0.8 g) adds them: the readings arrive as the engine's samples in g."""
    page = open_page(os.path.join(work, "profile-motion"), "motion", ASK_MOTION)
    try:
        driver = page.driver
        # Before the page listens: a browser that found no sensor then sends one empty reading and stops.
        driver.execute_cdp_cmd("Emulation.setSensorOverrideEnabled", {"enabled": True, "type": "accelerometer"})

        def hold(x, y, z):
            driver.execute_cdp_cmd("Emulation.setSensorOverrideReadings",
                                   {"type": "accelerometer", "reading": {"xyz": {"x": x, "y": y, "z": z}}})

        # Tilted and held still: 0.6 g and 0.9 g, short of the machine's 0.8 g and 1 g in g, far past them
        # in m/s² (the unit the browser reads in).
        hold(0.6 * G, 0.9 * G, 0.3 * G)
        page.open()
        if driver.execute_script("return window.motionAsked") != 0:
            raise AssertionError("the sensor's leave was asked before any touch")
        page.touch(START_BUTTON)
        page.wait_screen("modes")
        if driver.execute_script("return window.motionAsked") != 1:
            raise AssertionError("the first touch asked the sensor's leave %r times"
                                 % driver.execute_script("return window.motionAsked"))
        # The first play's guide shows the grab once all five holes are paid for.
        kind, got = page.run("press shake\nwait 0.3\n" + "press coin\nwait 0.2\n" * 5 + "press grab\nwait 0.5\ndump still")
        machine = got.get("still", {}).get("machine", {}) if kind == "ok" else got
        if kind != "ok" or machine.get("state") != "grabbing" or machine.get("patCount") != 0:
            raise AssertionError("a grab on a phone held still: %r" % machine)
        hold(1.2 * G, 0, G)
        kind, got = page.run("wait 0.5\ndump shaken")
        pats = got["shaken"]["machine"]["patCount"] if kind == "ok" else got
        if kind != "ok" or not pats > 0:
            raise AssertionError("a shaken phone added no pats: %r" % (pats,))
        page.check_log()
        print("motion: a shaken phone patted %d times; leave asked once, on the first touch" % pats)
    finally:
        page.quit()


def main():
    bundle, out = sys.argv[1], sys.argv[2]
    native = sys.argv[3] if len(sys.argv) > 3 else None
    tools = page_smoke.browser_tools(bundle)
    if tools is None:
        return SKIP
    webdriver, driver_path, browser = tools
    from selenium.webdriver.chrome.service import Service

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(RecordingHandler, directory=bundle))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix="page-play-")
    base = "http://127.0.0.1:%d" % server.server_address[1]

    def open_page(profile, name, before_load=None):
        return Page(webdriver, Service(driver_path), browser, base, profile, os.path.join(out, name), before_load)

    try:
        check_progress_kept(open_page, work)
        check_storage_refused(open_page, work)
        check_scripts(open_page, work, native)
        check_motion(open_page, work)
        return 0
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
