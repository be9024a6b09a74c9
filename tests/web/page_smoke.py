#!/usr/bin/env python3
"""The game's page in headless Chromium as a phone shows it: the bundle served on loopback, opened under
phone emulation (360 x 640 CSS pixels at 2 device pixels each, touch), its first frame waited for, then a
PNG of the canvas checked: the drawing buffer is the shown size in device pixels, the title screen's
picture is there (many colours, not one flat fill, not the bars' black alone), and the log holds no error.
Then a finger on the title's Start button, placed through the design's fit to the screen, must lead to
another screen. All of it twice: on WebGL 2, then with WebGL 2 hidden, on the WebGL 1 fallback.

    page_smoke.py BUNDLE_DIR SHOT_DIR

Exits 77 (skipped) only when chromium, chromedriver or selenium is not installed.
"""
import base64
import functools
import http.server
import os
import shutil
import struct
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77
WIDTH, HEIGHT, RATIO = 360, 640, 2
FIRST_FRAME_SECONDS = 90
DESIGN = (320, 480)  # points, portrait; shown whole at the largest size that fits, centred
START_BUTTON = (160, 240)  # the title's Start, in design points from the bottom-left


class BundleHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the bundle; .wasm as application/wasm, so the browser compiles it while it streams."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def decode_png(data):
    """Width, height and rows of RGBA bytes of an 8-bit RGBA or RGB PNG, as a canvas writes it."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unexpected PNG layout %r" % (header,))
    channels = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        previous = line
    return width, height, rows


def colour_count(rows, step=4):
    """Distinct colours among every step-th pixel of every step-th row."""
    seen = set()
    for row in rows[::step]:
        for x in range(0, len(row), 4 * step):
            seen.add(row[x:x + 3])
    return len(seen)


def design_to_css(point):
    """Where a design point shows on the page, in CSS pixels from the canvas's top-left."""
    scale = min(WIDTH / DESIGN[0], HEIGHT / DESIGN[1])
    left, top = (WIDTH - DESIGN[0] * scale) / 2, (HEIGHT - DESIGN[1] * scale) / 2
    return left + point[0] * scale, top + (DESIGN[1] - point[1]) * scale


def changed_share(before, after, step=4):
    """The share of every step-th pixel of every step-th row that differs between two shots."""
    changed = total = 0
    for a, b in zip(before[::step], after[::step]):
        for x in range(0, len(a), 4 * step):
            total += 1
            changed += a[x:x + 3] != b[x:x + 3]
    return changed / max(total, 1)


def check_page(webdriver, service, browser, base, shots, webgl, work):
    """One run of the page in a fresh browser; webgl 1 hides WebGL 2 from the page, so its fallback draws."""
    os.makedirs(shots, exist_ok=True)
    driver = None
    try:
        options = webdriver.ChromeOptions()
        options.binary_location = browser
        for arg in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--enable-unsafe-swiftshader",
                    "--user-data-dir=" + os.path.join(work, "profile-webgl%d" % webgl)):
            options.add_argument(arg)
        if webgl == 1:
            options.add_argument("--disable-webgl2")
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": WIDTH, "height": HEIGHT, "pixelRatio": RATIO, "touch": True}})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = webdriver.Chrome(service=service, options=options)
        driver.set_script_timeout(30)
        console = os.path.join(shots, "console.txt")

        def keep_log():
            with open(console, "a") as out:
                out.write("".join(entry["message"] + "\n" for entry in driver.get_log("browser")))
            return open(console).read()

        open(console, "w").close()
        started = time.monotonic()
        driver.get(base + "/index.html")
        state = None
        while time.monotonic() - started < FIRST_FRAME_SECONDS:
            state = driver.execute_script("return [window.mirefin.ready, window.mirefin.error]")
            if state[0] or state[1]:
                break
            time.sleep(0.1)
        log = keep_log()
        driver.save_screenshot(os.path.join(shots, "page.png"))
        if not state or not state[0]:
            raise AssertionError("no first frame within %d s (%s); the page's log:\n%s"
                                 % (FIRST_FRAME_SECONDS, state and state[1], log))
        if '"WebGL %d: ' % webgl not in log:
            raise AssertionError("the page did not draw with WebGL %d; its log:\n%s" % (webgl, log))
        print("WebGL %d: first frame after %.1f s" % (webgl, time.monotonic() - started))

        def shot(name):
            url = driver.execute_async_script("window.mirefin.shot().then(arguments[arguments.length - 1])")
            if not url.startswith("data:image/png;base64,"):
                raise AssertionError("the shot is no PNG: %r" % url[:60])
            png = base64.b64decode(url.split(",", 1)[1])
            with open(os.path.join(shots, name + ".png"), "wb") as out:
                out.write(png)
            return decode_png(png)

        width, height, rows = shot("title")
        if (width, height) != (WIDTH * RATIO, HEIGHT * RATIO):
            raise AssertionError("the canvas draws %d x %d pixels, not the shown %d x %d"
                                 % (width, height, WIDTH * RATIO, HEIGHT * RATIO))
        colours = colour_count(rows)
        # The title screen is a painted picture: hundreds of colours; a flat fill or bars alone have a few.
        if colours < 64:
            raise AssertionError("the title screen shows %d colours: nothing drawn" % colours)
        print("WebGL %d: title screen %d x %d, %d colours" % (webgl, width, height, colours))

        x, y = design_to_css(START_BUTTON)
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        share = 0
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and share < 0.3:
            time.sleep(0.5)
            share = changed_share(rows, shot("after_start")[2])
        if share < 0.3:
            raise AssertionError("a finger on Start at (%.0f, %.0f) changed %.0f%% of the screen" % (x, y, share * 100))
        print("WebGL %d: a finger on Start changed %.0f%% of the screen" % (webgl, share * 100))

        errors = [line for line in keep_log().splitlines() if "error: " in line or "Aborted" in line]
        if errors:
            raise AssertionError("the page logged errors:\n" + "\n".join(errors))
    finally:
        if driver:
            driver.quit()


def browser_tools(bundle):
    """Selenium's webdriver module, chromedriver's path and Chromium's, once the built page is found to be
    whole; None (after saying why) when the machine has no browser to drive."""
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    try:
        from selenium import webdriver
    except ImportError:
        print("skipped: python3-selenium is not installed")
        return None
    if not browser or not os.access(driver_path, os.X_OK):
        print("skipped: chromium or chromium-driver is not installed")
        return None
    for name in ("index.html", "mirefin.js", "mirefin.wasm", "mirefin.data"):
        if not os.path.isfile(os.path.join(bundle, name)):
            raise SystemExit("no %s in %s: build the page with scripts/web.sh" % (name, bundle))
    return webdriver, driver_path, browser


def main():
    bundle, shots = sys.argv[1], sys.argv[2]
    tools = browser_tools(bundle)
    if tools is None:
        return SKIP
    webdriver, driver_path, browser = tools
    from selenium.webdriver.chrome.service import Service

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(BundleHandler, directory=bundle))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    work = tempfile.mkdtemp(prefix="page-smoke-")
    try:
        base = "http://127.0.0.1:%d" % server.server_address[1]
        for webgl in (2, 1):
            check_page(webdriver, Service(driver_path), browser, base, os.path.join(shots, "webgl%d" % webgl),
                       webgl, work)
        print("shots in " + shots)
        return 0
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
