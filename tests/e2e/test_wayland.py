# SPDX-License-Identifier: MIT
"""MainWindow on Wayland, the desktop of Debian 12's default GNOME session: under weston's
headless compositor, with no X display at all. There GTK draws the window's frame
itself; the window must still be its content's size, with the controls and the
page where they stand on X11 (test_window.py).

The compositor has no seat: buttons are pressed through the accessibility tree,
and what is shown is read back from that tree and from weston's screenshots.
Where a window stands on the screen is the compositor's choice on Wayland, so
the window is measured, not its place.
"""

import os
from pathlib import Path

import gi
import pytest

from conftest import HEAD_OFFICE, PROGRAM, failed, keep_failure_record
from csrc_testing import timeouts
from csrc_testing.accessibility import find_nodes, texts
from csrc_testing.program import App
from csrc_testing.waits import wait_until
from csrc_testing.wayland import WaylandDesktop

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402  after gi.require_version

APP_ID = os.environ.get("CSRC_APP_ID", "")
DATA = Path(__file__).resolve().parents[2] / "data"
CLIENT = PROGRAM.client_size
BROWSER = PROGRAM.control("browser").rect
WHITE = (255, 255, 255)


@pytest.fixture
def wayland(tmp_path):
    desktop = WaylandDesktop(tmp_path).start()
    yield desktop
    desktop.stop()


class Screenshot:
    def __init__(self, path):
        self.image = GdkPixbuf.Pixbuf.new_from_file(str(path))
        self.pixels = self.image.get_pixels()
        self.stride, self.channels = self.image.get_rowstride(), self.image.get_n_channels()

    def at(self, x: int, y: int) -> tuple[int, int, int]:
        at = y * self.stride + x * self.channels
        return tuple(self.pixels[at:at + 3])

    def white_run(self, y: int) -> tuple[int, int]:
        """The longest run of white pixels of a row: its first column and its length."""
        best, start = (0, 0), None
        for x in range(self.image.get_width() + 1):
            if x < self.image.get_width() and self.at(x, y) == WHITE:
                start = x if start is None else start
            elif start is not None:
                best = max(best, (start, x - start), key=lambda run: run[1])
                start = None
        return best

    def page_area(self) -> tuple[int, int, int, int] | None:
        """The page's white as drawn: left, top, width, height; found from a row in the lower part of
        the screen, below the list's entries, which the page draws white from edge to edge, and its
        left margin, which is white from top to bottom."""
        rows = range(self.image.get_height() // 3, self.image.get_height())
        left, width = max((self.white_run(y) for y in rows[::40]), key=lambda run: run[1])
        if width < BROWSER[2] // 2:
            return None
        column = left + 8  # the page's margin, left of the list
        middle = next(y for y in rows[::40] if self.white_run(y)[1] == width)
        top = middle
        while top > 0 and self.at(column, top - 1) == WHITE:
            top -= 1
        bottom = middle
        while bottom + 1 < self.image.get_height() and self.at(column, bottom + 1) == WHITE:
            bottom += 1
        return left, top, width, bottom - top + 1


def main_frames(app, showing: bool = True) -> list[dict]:
    return [n for n in find_nodes(app.tree(), role="frame", showing=showing)
            if n["name"].startswith(PROGRAM.caption_prefix)]


def relative(node: dict, to: dict) -> tuple[int, int, int, int]:
    x, y, w, h = node["extents"]
    return x - to["extents"][0], y - to["extents"][1], w, h


def test_alert_first_then_the_window_as_large_as_its_content(site, wayland, program_path, caption, today,
                                                             request):
    site.set_page(HEAD_OFFICE[1], dates=[today])
    app = App(wayland, program_path).start()
    try:
        # The alert comes while the window is hidden: not in the tree as shown, not on the screen.
        alert = app.wait_alert(timeouts.START)
        assert PROGRAM.alert_text(PROGRAM.regions[0].name) in texts(alert)
        assert main_frames(app, showing=True) == []
        shot = wayland.workdir / "alert.png"
        assert wayland.screenshot(shot)
        assert Screenshot(shot).page_area() is None, "the page is on the screen before the alert is dismissed"
        (button,) = find_nodes(alert, role="push button", showing=True)
        wayland.press(app.pid, PROGRAM.alert_title, button["name"])

        (frame,) = wait_until(lambda: main_frames(app) or app._ended(), timeouts.START, "the main window shown")
        assert frame["name"] == caption
        # The shell pairs the window with its desktop entry by the application id.
        assert APP_ID and (DATA / f"{APP_ID}.desktop").is_file()
        assert wait_until(lambda: APP_ID in wayland.app_ids(), timeouts.SHORT, "the window's application id")
        # GTK's title bar, and the content below it that holds the controls: as wide as each other.
        panels = [n for n in frame["children"] if n["role"] == "panel"]
        (content,) = [n for n in panels if find_nodes(n, role="combo box")]
        (title_bar,) = [n for n in panels if n is not content]
        assert tuple(content["extents"][2:]) == CLIENT, f"the content is {content['extents'][2:]}, not {CLIENT}"
        assert title_bar["extents"][2] == CLIENT[0], f"the title bar {title_bar['extents']} is wider than the content"
        assert title_bar["extents"][1] + title_bar["extents"][3] == content["extents"][1]
        # It carries the caption and the frame's buttons: minimise and close, no maximise.
        assert [n["name"] for n in find_nodes(title_bar, role="label")] == [caption]
        assert sorted(n["name"] for n in find_nodes(title_bar, role="push button", showing=True)) == [
            "Close", "Minimize"]

        # The controls where the window's description puts them in the content.
        for control in PROGRAM.controls:
            if control.kind == "label":
                (node,) = find_nodes(content, role="label", name=control.text)
                assert relative(node, content) == control.rect, control.name
            elif control.kind == "settleBox":
                (node,) = find_nodes(content, role="text")
                assert relative(node, content) == control.rect
            elif control.kind == "dropDown":
                (node,) = find_nodes(content, role="combo box")
                left, top, width, height = relative(node, content)
                assert (left, top, width) == control.rect[:3] and top + height <= BROWSER[1]

        # The page as the screen shows it: the browser's rectangle, reaching the window's right
        # and bottom edges with none of the window's background beside or below it.
        def page_drawn():
            path = wayland.workdir / "window.png"
            return wayland.screenshot(path) and (Screenshot(path), Screenshot(path).page_area())

        screen, page = wait_until(lambda: (lambda s: s and s[1] and s)(page_drawn()), timeouts.SHORT,
                                  "the page on the screen")
        left, top, width, height = page
        assert (width, height) == BROWSER[2:], f"the page is drawn {width} x {height}, not {BROWSER[2:]}"
        content_left, content_top = left - BROWSER[0], top - BROWSER[1]
        background = screen.at(content_left + 320, content_top + 4)  # between the drop-down and 网页加载后
        assert background != WHITE
        assert screen.at(left + width, top + height // 2) != background, "the window's background right of the page"
        assert screen.at(left + width // 2, top + height) != background, "the window's background below the page"

        wayland.press(app.pid, caption, "Close")
        assert app.exit_code(timeouts.EXIT) == 0
    finally:
        if failed(request) and app.proc.poll() is None:
            keep_failure_record(wayland, app)
        app.stop()
