# SPDX-License-Identifier: MIT
"""A page that gets stuck (a script that loops while the page parses or after it has loaded,
a resource that never arrives) is reported within the loading bound and 5 s, in the window
and in the sweep; a page's own dialogs never reach the user and never hold a check up.
These run the program built with the short loading bound."""

import json
import os
import subprocess
import threading
import time

import pytest

from conftest import PROGRAM, SITE_PORT as PORT, serving
from csrc_testing.accessibility import texts
from csrc_testing.fault_site import FaultSite
from csrc_testing.processes import end_process
from csrc_testing.program import App
from csrc_testing.waits import wait_until
from notices import expect_notice, wait_notice

BOUND = int(os.environ.get("CSRC_TEST_LOAD_BOUND_SECONDS", "5"))
# What the program promises: every check ends within the loading bound and this.
GRACE = 5
START_TIMEOUT = 90

DIALOGS = ("alert('本站维护通知'); var answered = confirm('是否继续？'); var code = prompt('请输入验证码', '1234');"
           "navigator.sendBeacon('/report', JSON.stringify({confirm: answered, prompt: code}));")
DIALOGS_LOGGED = ("; the page's dialogs, answered with no one asked: alert \"本站维护通知\" dismissed, "
                  "confirm \"是否继续？\" answered no, prompt \"请输入验证码\" answered with nothing")

# Each kind: the region it is served on, its page script, and what the check then tells
# (a notice's reason, or None: the list is read and dated today, so the alert comes).
KINDS = [
    ("loop while parsing", "北京", "for (;;) {}", "网页没有响应"),
    ("loop after load", "天津",
     "window.addEventListener('load', function () { setTimeout(function () { for (;;) {} }, 300); });", "网页没有响应"),
    ("alert() at load", "河北", DIALOGS, None),
    # A script, which the sweep's pages load too, unlike an image; the page's load waits for it.
    ("resource that never arrives", "山西",
     "var stalled = document.createElement('script');"
     " stalled.src = '/stall?ms=110000'; document.body.appendChild(stalled);",
     f"网页在 {BOUND} 秒内没有加载完成"),
]


@pytest.fixture
def site(request, today):
    """The fixture site with each kind of stuck page on its region; every list dated today."""
    server = FaultSite(PORT)
    for _, region, script, reason in KINDS:
        path = PROGRAM.region(region).path
        # The image's page never loads, so its list never comes: it shows no date.
        server.set_page(path, dates=[] if "stall" in script else [today])
        server.set_fault(path, script=script)
    yield from serving(server, request)


@pytest.fixture
def short_bound_program() -> str:
    return os.environ["CSRC_MONITOR_SHORT_BOUND_BIN"]


def asked_at(site, path: str, after: float) -> float:
    """When the site was asked for the page, the first time after `after`."""
    key = path.split("?")[0]
    found = [at for at, kind, p in site.events() if kind == "asked" and p.split("?")[0] == key and at > after]
    assert found, site.journal()
    return found[0]


class CheckLines:
    """The program's "check of …" lines as they come, with when each came: the check writes its line
    right before it shows its message, so the line's time is the check's end, read more closely
    than the accessibility tree can tell when the message box appeared."""

    def __init__(self, path):
        self._path, self._lines, self._stop = path, [], threading.Event()
        self._thread = threading.Thread(target=self._follow, daemon=True)
        self._thread.start()

    def _follow(self) -> None:
        done = 0
        while not self._stop.is_set():
            text = self._path.read_bytes().decode("utf-8", "replace") if self._path.exists() else ""
            complete = text[:text.rfind("\n") + 1]
            if len(complete) > done:
                now = time.monotonic()
                self._lines += [(now, line) for line in complete[done:].splitlines() if line.startswith("check of ")]
                done = len(complete)
            self._stop.wait(0.05)

    def first(self, region: str, after: float) -> float:
        found = [at for at, line in self._lines if at > after and line.startswith(f"check of {region} at ")]
        assert found, self._lines
        return found[0]

    def stop(self) -> None:
        self._stop.set()
        self._thread.join(timeout=5)


def test_each_stuck_page_is_told_within_the_bound_in_the_window(site, desktop, short_bound_program, today):
    app = App(desktop, short_bound_program)
    app.start()
    lines = CheckLines(app.log_path)
    try:
        app.wait_main_window(START_TIMEOUT)
        for kind, region, _, reason in KINDS:
            picked = time.monotonic()
            app.pick_region(region, "click")
            if reason is None:
                message = app.wait_alert(BOUND + GRACE + 30)
                assert f"{region}证监会今日有处罚更新" in texts(message), kind
            else:
                message = wait_notice(app, BOUND + GRACE + 30)
            asked = asked_at(site, PROGRAM.region(region).path, picked)
            told = lines.first(region, picked) - asked
            assert told <= BOUND + GRACE, f"{kind}: told {told:.1f} s after the page was asked for"
            if reason is None:
                app.dismiss_alert(message)
                wait_until(lambda: not app.alerts(), 20, "the alert to close")
            else:
                expect_notice(app, 10, region, reason)
        # The page's own dialogs did not hold its script: it went on and said what they answered.
        assert [json.loads(r) for r in site.reports()] == [{"confirm": False, "prompt": None}]
        log = app.log_path.read_text(errors="replace")
        assert any(line.startswith("check of 河北 at ") and line.endswith(DIALOGS_LOGGED)
                   for line in log.splitlines()), log
    except BaseException:
        print(f"\nprogram output:\n{app.log()}")
        raise
    finally:
        lines.stop()
        app.stop()


def test_each_stuck_page_is_told_within_the_bound_in_the_sweep(site, desktop, short_bound_program, today):
    arguments = [part for _, region, _, _ in KINDS for part in ("--region", region)]
    started = time.monotonic()
    proc = subprocess.Popen([short_bound_program, "-a", "--json", *arguments],
                            env=App(desktop, short_bound_program).env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # Each check's line on standard error, with when it came.
    lines: list[tuple[float, str]] = []
    reader = threading.Thread(target=lambda: lines.extend((time.monotonic(), line) for line in proc.stderr))
    reader.start()
    try:
        stdout = proc.stdout.read()
        proc.wait(timeout=120)
        reader.join(timeout=10)
    finally:
        end_process(proc)
    assert proc.returncode == 3, "".join(line for _, line in lines)
    found = {o["region"]: o for o in map(json.loads, stdout.splitlines())}
    for kind, region, _, reason in KINDS:
        check = found[region]
        assert (check["error"], check["today"], check["attempts"]) == (reason, reason is None, 1), kind
        told = [at for at, line in lines if line.startswith(f"check of {region} at ")]
        assert len(told) == 1, lines
        took = told[0] - asked_at(site, PROGRAM.region(region).path, started)
        assert took <= BOUND + GRACE, f"{kind}: told {took:.1f} s after the page was asked for"
        assert check["seconds"] <= BOUND + GRACE, f"{kind}: {check['seconds']} s by the program's own count"
    assert [json.loads(r) for r in site.reports()] == [{"confirm": False, "prompt": None}]
    assert any(line.startswith("check of 河北 at ") and line.rstrip("\n").endswith(DIALOGS_LOGGED)
               for _, line in lines), lines
