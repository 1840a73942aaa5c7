# SPDX-License-Identifier: MIT
"""Fixtures of the end-to-end tests: the fixture site, a private desktop, the program.

Each test file runs in a network namespace of its own (ctest starts it through
csrc_testing.isolated), so its site takes the address the program was built
for without meeting another file's site.

When a test fails, its folder in the build tree keeps the program's output,
the site's request journal and a screenshot taken while the program was still
on screen; the paths are printed with the failure.
"""

import datetime
import os
import shutil
import subprocess
import urllib.parse

import pytest

from csrc_testing import description, timeouts
from csrc_testing.desktop import Desktop
from csrc_testing.fixture_site import FixtureSite
from csrc_testing.program import App

PROGRAM = description.program()
HEAD_OFFICE = (PROGRAM.regions[0].name, PROGRAM.regions[0].path)
BEIJING = PROGRAM.region("北京").path
SHANGHAI = PROGRAM.region("上海").path
# The port the program under test was built for.
SITE_PORT = urllib.parse.urlsplit(PROGRAM.site_host).port
START_TIMEOUT = timeouts.START
CHECK_TIMEOUT = timeouts.CHECK


def _today() -> str:
    return datetime.date.today().strftime("%Y-%m-%d")


def _yesterday() -> str:
    return (datetime.date.today() - datetime.timedelta(days=1)).strftime("%Y-%m-%d")


@pytest.fixture
def today() -> str:
    """Today's local date as the program writes it, YYYY-MM-DD."""
    return _today()


@pytest.fixture
def yesterday() -> str:
    return _yesterday()


@pytest.fixture
def caption(today) -> str:
    """The main window's caption for today."""
    return PROGRAM.caption(today)


def failed(request) -> bool:
    return getattr(request.node, "failed_call", False)


def serving(server, request):
    """Runs a site for one test; when the test failed, keeps what it was asked in the test's folder."""
    folder = request.getfixturevalue("tmp_path")
    server.start()
    yield server
    if failed(request):
        journal = folder / f"requests-{server.base_url.split('//')[1].replace(':', '-')}.txt"
        journal.write_text(server.journal() + "\n", encoding="utf-8")
        print(f"\n{server.base_url} request journal: {journal}\n{server.journal()}")
    server.stop()


@pytest.fixture
def site(request):
    """The fixture site on the address the program was built for; every page starts with old dates."""
    yield from serving(FixtureSite(SITE_PORT), request)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.failed_call = report.failed


@pytest.fixture
def desktop(tmp_path):
    screen = Desktop(tmp_path).start()
    yield screen
    screen.stop()


@pytest.fixture
def program_path() -> str:
    path = os.environ.get("CSRC_MONITOR_BIN", "")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("CSRC_MONITOR_BIN must name the built csrc-monitor executable")
    return path


def keep_failure_record(desktop: Desktop, program: App) -> None:
    """The screen while the program is still on it, where each thread of the program
    waits (when gdb is there), and the program's output; their paths are printed."""
    shot = desktop.workdir / "screen-at-failure.png"
    lines = [f"screen at failure: {shot if desktop.screenshot(shot) else 'could not be taken'}"]
    if program.proc.poll() is None and shutil.which("gdb"):
        stacks = desktop.workdir / "program-stacks.txt"
        try:
            done = subprocess.run(["gdb", "-p", str(program.pid), "-batch", "-ex", "thread apply all bt"],
                                  capture_output=True, text=True, timeout=2 * timeouts.PROBE)
            stacks.write_text(done.stdout + done.stderr, encoding="utf-8")
            lines.append(f"program's threads at failure: {stacks}")
        except subprocess.TimeoutExpired:
            pass
    lines.append(f"program output: {program.log_path}")
    print("\n" + "\n".join(lines) + f"\n{program.log()}")


@pytest.fixture
def app(desktop, program_path, request):
    """The program, not yet started: the test sets up the site first, then calls start()."""
    program = App(desktop, program_path)
    yield program
    if program.proc is not None:
        if failed(request):
            keep_failure_record(desktop, program)
        program.stop()
