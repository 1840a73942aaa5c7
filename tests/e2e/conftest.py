"""Fixtures of the end-to-end tests: the fixture site, a private desktop, the program."""

import datetime
import os
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "fixtures"))

from fixture_site import FixtureSite  # noqa: E402
from harness import App, Desktop  # noqa: E402

HEAD_OFFICE = ("证监会总站", "/csrc/c101971/zfxxgk_zdgk.shtml")
BEIJING = "/beijing/c103570/zfxxgk_zdgk.shtml?channelid=53be9cf2273744cda5c5780e0dded972"
SHANGHAI = "/shanghai/c103874/zfxxgk_zdgk.shtml?channelid=c8318fc200764e38b30116c2d5f72b4b"
# The port the program under test was built for.
SITE_PORT = int(os.environ.get("CSRC_TEST_SITE_PORT", "47811"))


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
    return ">" * 31 + "今天日期：" + today + "<" * 19


def serving(server, request):
    """Runs a site for one test and prints what it was asked when the test failed."""
    server.start()
    yield server
    if getattr(request.node, "failed_call", False):
        print(f"\n{server.base_url} requests:\n{server.journal()}")
    server.stop()


@pytest.fixture
def site(request):
    """The fixture site on the port the program was built for; every page starts with old dates."""
    yield from serving(FixtureSite(SITE_PORT), request)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.failed_call = report.failed


@pytest.fixture
def desktop(request, tmp_path):
    screen = Desktop(tmp_path).start()
    yield screen
    if getattr(request.node, "failed_call", False):
        shot = tmp_path / "screen-at-failure.png"
        screen.screenshot(shot)
        print(f"\nscreen at failure: {shot}\nlogs: {tmp_path}")
    screen.stop()


@pytest.fixture
def program_path() -> str:
    path = os.environ.get("CSRC_MONITOR_BIN", "")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("CSRC_MONITOR_BIN must name the built csrc-monitor executable")
    return path


@pytest.fixture
def app(desktop, program_path, request):
    """The program, not yet started: the test sets up the site first, then calls start()."""
    program = App(desktop, program_path)
    yield program
    if program.proc is not None:
        if getattr(request.node, "failed_call", False):
            print(f"\nprogram output:\n{program.log()}")
        program.stop()
