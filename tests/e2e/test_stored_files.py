# SPDX-License-Identifier: MIT
"""What a run leaves in the user's folders, as the README's uninstall section names them:
the window nothing at all, a sweep nothing unless it keeps its memory (--new, --atom), and
then only that memory under ~/.local/state/csrc-monitor."""

import subprocess
from pathlib import Path

import pytest

from conftest import BEIJING, SHANGHAI
from csrc_testing import timeouts
from csrc_testing.program import App

SWEEP_TIMEOUT = 120


def files_under(home: Path) -> set[str]:
    """Every file and folder in the home, relative to it."""
    return {str(path.relative_to(home)) for path in home.rglob("*")}


def test_a_window_run_leaves_no_file_in_the_users_folders(site, app, today):
    site.set_page(SHANGHAI, dates=[today])
    home = app.desktop.home
    before = files_under(home)
    app.start()
    window = app.wait_main_window(timeouts.START)
    # The pages the engine loads, with their scripts and data, and a second one picked.
    app.pick_region("上海", "keys")
    app.dismiss_alert(app.wait_alert(timeouts.CHECK))
    app.activate(window)
    app.desktop.key("Escape")
    assert app.exit_code(timeouts.EXIT) == 0
    assert files_under(home) - before == set(), "no cookies, cache, storage or settings kept"


@pytest.mark.parametrize("arguments, kept", [
    pytest.param([], set(), id="plain"),
    pytest.param(["--new"], {".local", ".local/share", ".local/share/csrc-monitor",
                             ".local/share/csrc-monitor/archive.sqlite3"}, id="with-its-archive"),
])
def test_a_sweep_keeps_only_its_archive(desktop, program_path, site, arguments, kept):
    home = desktop.home
    before = files_under(home)
    run = subprocess.run([program_path, "--check-all", "--region", "北京", "--region", "上海", *arguments],
                         env=App(desktop, program_path).env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                         timeout=SWEEP_TIMEOUT)
    assert run.returncode == 0, run.stderr
    assert sorted(site.page_requests()) == sorted([BEIJING, SHANGHAI])
    assert files_under(home) - before == kept
