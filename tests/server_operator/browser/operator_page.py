#!/usr/bin/env python3
"""The operator page in headless Chromium (Debian's, through chromedriver): login, lockout, a refused form
token, a field error, preview, publish, rollback and the audit rows, with a screenshot of each page.

    operator_page.py HOST_BINARY SHOT_DIR
    operator_page.py --server SERVER_BINARY ODDS_FILE SHOT_DIR

The first serves the page from the test host (in-memory stores, sample figures); the second from the real
mirefin-server on a fresh SQLite file, its operators added through "operator add" with the passwords on stdin.
Exits 77 (skipped) only when chromium, chromedriver or selenium is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77
PASSWORD = "browser suite password"
HOSTILE_DEVICE = "dev|7@a+b%41<script>alert(1)</script>"  # as the test host's sample shows it


def find_browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


OPERATORS = (("admin", "admin"), ("pub", "publisher"), ("locky", "editor"))


def start_test_host(host_binary, work):
    """The test host, its operators made by itself; returns the process and its port file."""
    port_file = os.path.join(work, "port")
    return subprocess.Popen([host_binary, port_file, PASSWORD]), port_file, lambda text: text.strip()


def start_server(server_binary, odds_file, work):
    """The real server on a fresh SQLite file, the operators added at its console first."""
    database = os.path.join(work, "operators.db")
    for name, role in OPERATORS:
        subprocess.run([server_binary, "operator", "add", name, "--role", role, "--database", database],
                       input=(PASSWORD + "\n") * 2, text=True, check=True, stdout=subprocess.DEVNULL)
    port_file = os.path.join(work, "ports")
    process = subprocess.Popen([server_binary, "--database", database, "--odds-file", odds_file,
                                "--game-listen", "127.0.0.1:0", "--operator-listen", "127.0.0.1:0",
                                "--port-file", port_file], stdin=subprocess.DEVNULL)

    def operator_port(text):
        for line in text.splitlines():
            if line.startswith("operator "):
                return line.split()[1]
        return ""
    return process, port_file, operator_port


def main():
    real_server = sys.argv[1] == "--server"
    shots = sys.argv[-1]
    browser, driver_path = find_browser(), shutil.which("chromedriver") or "/usr/bin/chromedriver"
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.common.exceptions import WebDriverException
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.wait import WebDriverWait
    except ImportError:
        print("skipped: python3-selenium is not installed")
        return SKIP
    if not browser or not os.access(driver_path, os.X_OK):
        print("skipped: chromium or chromium-driver is not installed")
        return SKIP
    os.makedirs(shots, exist_ok=True)

    work = tempfile.mkdtemp(prefix="operator-page-")
    host, port_file, port_of = (start_server(sys.argv[2], sys.argv[3], work) if real_server
                                else start_test_host(sys.argv[1], work))
    driver = None
    try:
        deadline = time.monotonic() + 20
        while not (os.path.exists(port_file) and port_of(open(port_file).read())):
            if host.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("the server did not start")
            time.sleep(0.05)
        base = "http://127.0.0.1:" + port_of(open(port_file).read())

        options = webdriver.ChromeOptions()
        options.binary_location = browser
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1280,900", "--user-data-dir=" + os.path.join(work, "profile")):
            options.add_argument(arg)
        driver = webdriver.Chrome(service=Service(driver_path), options=options)
        driver.set_page_load_timeout(30)

        def gone(element):
            """The element's page has been replaced: any answer but "still there" (Chromium may say the node
            no longer belongs to the document instead of calling it stale)."""
            try:
                element.is_enabled()
                return False
            except WebDriverException:
                return True

        def click(element_id):
            """Clicks a submit button and waits for the page it leads to."""
            old = driver.find_element(By.TAG_NAME, "html")
            driver.find_element(By.ID, element_id).click()
            WebDriverWait(driver, 30).until(lambda d: gone(old))
            WebDriverWait(driver, 30).until(
                lambda d: d.execute_script("return document.readyState") == "complete")

        def heading():
            return driver.find_element(By.TAG_NAME, "h1").text

        def text():
            return driver.find_element(By.TAG_NAME, "body").text

        def shot(name):
            height = driver.execute_script("return document.documentElement.scrollHeight")
            driver.set_window_size(1280, min(max(height, 600), 4000))
            driver.save_screenshot(os.path.join(shots, name + ".png"))
            driver.set_window_size(1280, 900)

        def login(name, password):
            driver.get(base + "/login")
            driver.find_element(By.ID, "name").send_keys(name)
            driver.find_element(By.ID, "password").send_keys(password)
            click("login")

        def check(condition, what):
            if not condition:
                shot("failed")
                raise AssertionError(what + "\n--- page ---\n" + text())

        driver.get(base + "/")
        check(driver.current_url == base + "/login", "no session: the dashboards send to the login")
        shot("login")

        # Lockout: the fifth wrong password locks the account; the right one is then refused too.
        for _ in range(4):
            login("locky", "wrong password")
            check("Wrong name or password" in text(), "a wrong password is refused")
        login("locky", "wrong password")
        check("locked" in text(), "the fifth failure locks")
        login("locky", PASSWORD)
        check("locked" in text(), "a locked account refuses the right password")
        shot("lockout")

        login("admin", PASSWORD)
        check(heading() == "Dashboards", "the admin logs in to the dashboards")
        if real_server:
            # The real server's dashboards start empty: the game's upload of one round from a hostile device id,
            game = next(l.split()[1] for l in open(port_file).read().splitlines() if l.startswith("game "))
            counters = "|".join(str(i) for i in range(1, 32))
            body = ("text=|Android8|English|2|" + HOSTILE_DEVICE + "|" + counters +
                    "|@1,50,20,2,1,20,10,2#0#0#0#0#,0#1#0#0#0#").encode()
            # and a torn one from the same device, which the ingest problems list with its device id
            torn = ("text=|Android8|English|2|" + HOSTILE_DEVICE + "|" + counters + "|@1,50,20").encode()
            for data in (body, torn):
                request = urllib.request.Request("http://127.0.0.1:" + game + "/Mirefin/getData!getData.action",
                                                 data=data, method="POST")
                check(urllib.request.urlopen(request, timeout=10).status == 200, "the upload is taken")
            driver.get(base + "/")
        devices = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "td.device")]
        check(HOSTILE_DEVICE in devices, "an uploaded device id shows as text, in full")
        check(driver.find_elements(By.CSS_SELECTOR, "svg rect"), "the rounds are drawn")
        shot("dashboards")

        # A form whose token was tampered with is refused.
        driver.get(base + "/editor")
        driver.execute_script(
            "document.querySelector('form[action=\"/editor/draft\"] input[name=csrf]').value = 'f'.repeat(64)")
        click("save")
        check(heading() == "Refused" and "stale or forged" in text(), "a forged form token is refused")
        shot("refused")

        # A field error blocks the draft and names the field.
        driver.get(base + "/editor")
        field = driver.find_element(By.ID, "gailvTable.0.0")
        field.clear()
        field.send_keys("62x0")
        click("save")
        check("gailvTable.0.0: not a whole number" in text(), "the field error is shown")
        check(driver.find_element(By.ID, "gailvTable.0.0").get_attribute("value") == "62x0", "the typed text stays")
        shot("editor_error")

        field = driver.find_element(By.ID, "gailvTable.0.0")
        field.clear()
        field.send_keys("5800")
        click("save")
        check("Draft saved." in text(), "a good draft is saved")
        check(not driver.find_elements(By.ID, "publish"), "an unpreviewed draft offers no publish")
        click("preview")
        check(driver.find_elements(By.ID, "preview-table"), "the preview is shown beside the published version")
        shot("editor_preview")
        driver.find_element(By.ID, "comment").send_keys("less for kind 1 at low gold")
        click("publish")
        check("Published version 2." in text(), "the previewed draft is published")
        check(driver.find_element(By.ID, "gailvTable.0.0").get_attribute("value") == "5800", "it is served")

        click("rollback-1")
        check("served again as version 3" in text(), "version 1 is rolled back to")
        check(driver.find_element(By.ID, "gailvTable.0.0").get_attribute("value") == "6200", "its tables are back")
        shot("editor_rollback")

        driver.get(base + "/audit")
        rows = [[c.text for c in r.find_elements(By.TAG_NAME, "td")]
                for r in driver.find_elements(By.CSS_SELECTOR, "#audit tr")]
        actions = {(r[1], r[3]) for r in rows if len(r) == 5}
        for row in (("locky", "login failed"), ("locky", "lockout"), ("locky", "login refused"),
                    ("admin", "login"), ("admin", "refused"), ("admin", "draft saved"), ("admin", "preview"),
                    ("admin", "publish"), ("admin", "rollback")):
            check(row in actions, "the audit holds %s by %s" % (row[1], row[0]))
        check(all(r[2] == "127.0.0.1" for r in rows if len(r) == 5 and r[1] in ("admin", "locky")),
              "each row says where from")
        shot("audit")

        driver.get(base + "/operators")
        check(heading() == "Operators", "the admin sees the operators")
        shot("operators")

        click("logout")
        driver.get(base + "/editor")
        check(driver.current_url == base + "/login", "after logout the session is gone")
        print("operator page: all browser checks passed; screenshots in", shots)
        return 0
    finally:
        if driver is not None:
            driver.quit()
        host.terminate()
        try:
            host.wait(timeout=10)
        except subprocess.TimeoutExpired:
            host.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
