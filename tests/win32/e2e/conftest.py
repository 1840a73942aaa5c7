# SPDX-License-Identifier: MIT
"""Fixtures of the Windows program's tests under Wine: one desktop and prefix per run, one program per test."""

import datetime
import os
from pathlib import Path

import pytest

from csrc_testing import description
from csrc_testing.wine import WinApp, WineDesktop


def _built(name: str) -> Path:
    value = os.environ.get(name)
    if not value:
        pytest.exit(f"{name} is not set (scripts/test-win32.sh sets it)", returncode=2)
    return Path(value)


@pytest.fixture(scope="session")
def build() -> dict[str, Path]:
    return {
        "program": _built("CSRC_WIN32_PROGRAM"),
        "engines": _built("CSRC_WIN32_STAND_IN_ENGINES"),
        "probe": _built("CSRC_WIN32_PROBE"),
    }


@pytest.fixture(scope="session")
def desktop(tmp_path_factory, build):
    screen = WineDesktop(tmp_path_factory.mktemp("desktop"), build["probe"]).start()
    yield screen
    screen.stop()


@pytest.fixture(scope="session")
def site_host() -> str:
    """The site the program was built for; the stand-in engine serves it without any network."""
    return description.program().site_host


@pytest.fixture
def today() -> str:
    return datetime.date.today().strftime("%Y-%m-%d")


@pytest.fixture
def yesterday() -> str:
    return (datetime.date.today() - datetime.timedelta(days=1)).strftime("%Y-%m-%d")


@pytest.fixture
def caption(today) -> str:
    return description.program().caption(today)


@pytest.fixture
def make_app(desktop, build, tmp_path):
    """make_app(engine="whole"|"without-<function>"|None) gives a program in a folder of its own."""
    apps = []

    def make(engine: str | None = "whole") -> WinApp:
        library = build["engines"] / engine / "node.dll" if engine else None
        app = WinApp(desktop, tmp_path / f"app{len(apps)}", build["program"], library)
        apps.append(app)
        return app

    yield make
    for app in apps:
        app.stop()
