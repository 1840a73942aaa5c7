# SPDX-License-Identifier: MIT
"""The offline demo's walk through the program on a private desktop, as a person would
take it: the head office's alert, the window, picking 上海 and its alert, Escape.
A screenshot of each step is saved. Run by scripts/demo.sh when there is no display:

    python3 scripts/lib/demo_flow.py PROGRAM PORT SCREENSHOT_FOLDER

tests/support must be on PYTHONPATH and CSRC_PROGRAM_DESCRIPTION must name the
build's program_description.json (demo.sh sets both).
"""

from __future__ import annotations

import sys
import tempfile
from pathlib import Path

from csrc_testing import description, timeouts
from csrc_testing.accessibility import texts
from csrc_testing.desktop import Desktop
from csrc_testing.fixture_site import DEFAULT_DATES, FixtureSite, PageSettings, today_text
from csrc_testing.program import App
from csrc_testing.waits import wait_until


def main(program_path: str, port: int, shots: Path) -> int:
    program = description.program()
    shots.mkdir(parents=True, exist_ok=True)
    for old in shots.glob("*.png"):
        old.unlink()
    step = 0

    def screenshot(name: str) -> None:
        nonlocal step
        step += 1
        path = shots / f"{step}-{name}.png"
        desktop.screenshot(path)
        print(f"demo: {path}", flush=True)

    def alert_for(region: str) -> None:
        alert = app.wait_alert(timeouts.START)
        assert program.alert_text(region) in texts(alert), f"the alert does not name {region}: {texts(alert)}"
        screenshot(f"{'start' if region == program.regions[0].name else 'region'}-alert")
        app.dismiss_alert(alert)
        wait_until(lambda: not app.alerts(), timeouts.CONTROL, "the alert to close")

    site = FixtureSite(port, default=PageSettings(dates=(today_text(),) + DEFAULT_DATES)).start()
    # The head office's list is a table, 上海's a span list: the demo shows both layouts.
    site.mix_layouts((today_text(),) + DEFAULT_DATES)
    with tempfile.TemporaryDirectory(prefix="csrc-demo-") as scratch:
        desktop = Desktop(Path(scratch)).start()
        app = App(desktop, program_path)
        try:
            print(f"demo: starting {program_path} on the private display {desktop.display}", flush=True)
            app.start()
            alert_for(program.regions[0].name)
            window = app.wait_main_window(timeouts.START)
            screenshot("window")
            app.pick_region("上海", "click")
            alert_for("上海")
            screenshot("shanghai")
            app.activate(window)
            desktop.key("Escape")
            code = app.exit_code(timeouts.EXIT)
            if code != 0:
                print(f"demo: the program ended with code {code}\n{app.log()}", file=sys.stderr)
                return 1
            print(f"demo: done; the screenshots are in {shots}")
            return 0
        except AssertionError as failure:
            print(f"demo: {failure}; the screen now:", file=sys.stderr)
            screenshot("failed")
            print(app.log(), file=sys.stderr)
            return 1
        finally:
            app.stop()
            desktop.stop()
            site.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), Path(sys.argv[3])))
