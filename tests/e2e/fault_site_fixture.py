# SPDX-License-Identifier: MIT
"""The fixture site able to serve faults, as the `site` of every test module
that imports `fault_site`, and the waits and actions those modules share."""

import pytest

from conftest import SITE_PORT, serving
from csrc_testing.fault_site import FaultSite


@pytest.fixture(name="site")
def fault_site(request):
    """The fixture site, able to serve faults."""
    yield from serving(FaultSite(SITE_PORT), request)


def served(prefix: str):
    """A wait on the site: a request starting with `prefix` has been answered."""
    return lambda requests, answered: any(p.startswith(prefix) for p in answered)


def close_main_window(app, window: dict) -> None:
    """The close box: the window manager asks MainWindow to close."""
    app.desktop.run(["wmctrl", "-i", "-c", hex(window["id"])], check=True)
