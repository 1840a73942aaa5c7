"""The README's screenshot: the program's main window, frame included, on a private
desktop against the fixture site. Run by scripts/screenshot.sh:

    python3 scripts/lib/window_screenshot.py PROGRAM PORT OUTPUT.png

tests/support must be on PYTHONPATH and CSRC_PROGRAM_DESCRIPTION must name the
build's program_description.json (screenshot.sh sets both).
"""

from __future__ import annotations

import subprocess
import sys
import tempfile
from pathlib import Path

from csrc_testing import description, timeouts
from csrc_testing.desktop import Desktop
from csrc_testing.fixture_site import FixtureSite
from csrc_testing.program import App
from csrc_testing.waits import wait_until


def main(program_path: str, port: int, output: Path) -> int:
    site = FixtureSite(port).start()
    # The head office's list in the table layout of the site's disclosure lists.
    site.set_page(description.program().regions[0].path, layout="table")
    with tempfile.TemporaryDirectory(prefix="csrc-screenshot-") as scratch:
        desktop = Desktop(Path(scratch)).start()
        app = App(desktop, program_path).start()
        try:
            # The window appears once the first page has been loaded, cleaned and checked.
            window = app.wait_main_window(timeouts.START)
            # Painted: two screenshots half a second apart are the same.
            shot = Path(scratch) / "screen.png"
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
            print(f"screenshot: {output}")
            return 0
        except AssertionError as failure:
            print(f"screenshot: {failure}\n{app.log()}", file=sys.stderr)
            return 1
        finally:
            app.stop()
            desktop.stop()
            site.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]), Path(sys.argv[3])))
