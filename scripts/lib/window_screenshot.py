# SPDX-License-Identifier: MIT
"""The README's pictures, taken on a private desktop against the fixture site. Run by
scripts/screenshot.sh and scripts/screenshot-messages.sh:

    python3 scripts/lib/window_screenshot.py window PROGRAM PORT OUTPUT.png
    python3 scripts/lib/window_screenshot.py messages PROGRAM PORT OUTPUT.png

window: the main window, frame included, showing the head office's list in the table
layout. messages: the alert of a list dated today beside the notice of a list without
any date, each as it appears at start-up.

tests/support must be on PYTHONPATH and CSRC_PROGRAM_DESCRIPTION must name the
build's program_description.json (the scripts set both).
"""

from __future__ import annotations

import subprocess
import sys
import tempfile
from pathlib import Path

from csrc_testing import description, timeouts
from csrc_testing.desktop import Desktop
from csrc_testing.fixture_site import DEFAULT_DATES, FixtureSite, PageSettings, today_text
from csrc_testing.program import App
from csrc_testing.waits import wait_until


def save_window(desktop: Desktop, window: dict, output: Path, scratch: Path) -> None:
    """The window with its frame, once two screenshots half a second apart are the same."""
    shot = scratch / "screen.png"
    frames: list[bytes] = []

    def painted() -> bool:
        desktop.screenshot(shot)
        frames.append(shot.read_bytes())
        return len(frames) >= 2 and frames[-1] == frames[-2]

    wait_until(painted, timeouts.CONTROL, "the window to finish painting", interval=0.5)
    left, right, top, bottom = desktop.frame_extents(window["id"])
    width, height = window["width"] + left + right, window["height"] + top + bottom
    output.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["convert", str(shot), "-crop", f"{width}x{height}+{window['x'] - left}+{window['y'] - top}",
                    "+repage", "-strip", str(output)], check=True, timeout=timeouts.PROBE)


def take(program_path: str, port: int, page: PageSettings, shoot, scratch: Path) -> None:
    """Serves the site with every list as `page` says, starts the program and calls shoot(desktop, app)."""
    site = FixtureSite(port, default=page).start()
    desktop = Desktop(scratch).start()
    app = App(desktop, program_path).start()
    try:
        shoot(desktop, app)
    except AssertionError as failure:
        raise AssertionError(f"{failure}\n{app.log()}") from failure
    finally:
        app.stop()
        desktop.stop()
        site.stop()


def main_window(program_path: str, port: int, output: Path, scratch: Path) -> None:
    def shoot(desktop: Desktop, app: App) -> None:
        # The window appears once the first page has been loaded, cleaned and checked.
        save_window(desktop, app.wait_main_window(timeouts.START), output, scratch)

    # The head office's list in the table layout of the site's disclosure lists.
    take(program_path, port, PageSettings(layout="table"), shoot, scratch)


def messages(program_path: str, port: int, output: Path, scratch: Path) -> None:
    boxes = []
    for title, page in ((description.program().alert_title, PageSettings(dates=(today_text(),) + DEFAULT_DATES)),
                        (description.program().notice_title, PageSettings(dates=()))):
        box = scratch / f"box-{len(boxes)}.png"

        def shoot(desktop: Desktop, app: App, title=title, box=box) -> None:
            app.wait_alert(timeouts.START, title=title)
            (window,) = app.windows(title=title, viewable=True)
            save_window(desktop, window, box, scratch)

        take(program_path, port, page, shoot, scratch / f"desktop-{len(boxes)}")
        boxes.append(box)
    output.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["convert", "-background", "white", "-gravity", "center", str(boxes[0]), "-size", "24x1",
                    "xc:white", str(boxes[1]), "+append", "-bordercolor", "white", "-border", "12", "-strip",
                    str(output)], check=True, timeout=timeouts.PROBE)


def main(argv: list[str]) -> int:
    kind, program_path, port, output = argv[0], argv[1], int(argv[2]), Path(argv[3])
    with tempfile.TemporaryDirectory(prefix="csrc-screenshot-") as scratch:
        try:
            (main_window if kind == "window" else messages)(program_path, port, output, Path(scratch))
        except AssertionError as failure:
            print(f"screenshot: {failure}", file=sys.stderr)
            return 1
    print(f"screenshot: {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
