# SPDX-License-Identifier: MIT
"""MainWindow as a person meets it: where it stands, its frame, icon and controls."""

import re
from contextlib import contextmanager
from pathlib import Path

import pytest

from conftest import PROGRAM
from csrc_testing import timeouts, x_display
from csrc_testing.x_display import SCREEN
from csrc_testing.accessibility import find_nodes
from csrc_testing.program import png_argb, screen_grey, window_icons
from csrc_testing.waits import holds_for, wait_until

START_TIMEOUT = timeouts.START
ICONS = Path(__file__).resolve().parents[2] / "data" / "icons"
CLIENT = PROGRAM.client_size
REGIONS = [region.name for region in PROGRAM.regions]

# Each control's rectangle in the client area: left, top, width, height.
LABELS = {c.text: (c.rect, c.alignment) for c in PROGRAM.controls if c.kind == "label"}
SETTLE_BOX = PROGRAM.control("settleBox").rect
BROWSER = PROGRAM.control("browser").rect
DROP_DOWN_LEFT_TOP_WIDTH = PROGRAM.control("dropDown").rect[:3]


@pytest.fixture
def screen(request, monkeypatch):
    """The size of the desktop's screen; the desktop below is made that size."""
    size = getattr(request, "param", SCREEN)
    monkeypatch.setattr(x_display, "SCREEN", size)
    return size


@pytest.fixture
def desktop(screen, desktop):
    return desktop


def outer_origin(app, window: dict) -> tuple[int, int]:
    left, _, top, _ = app.desktop.frame_extents(window["id"])
    return window["x"] - left, window["y"] - top


def current(app, window: dict) -> dict:
    (now,) = [w for w in app.windows() if w["id"] == window["id"]]
    return now


def net_wm_state(app, window: dict) -> str:
    return app.desktop.run(["xprop", "-id", str(window["id"]), "_NET_WM_STATE"]).stdout


def relative(node: dict, window: dict) -> tuple[int, int, int, int]:
    x, y, w, h = node["extents"]
    return x - window["x"], y - window["y"], w, h


@contextmanager
def top_panel(desktop, rows: int):
    """A dock along the screen's top, as GNOME's top bar is: the window manager takes its rows
    out of the work area (_NET_WORKAREA), which GTK reads. Nothing with rows=0."""
    if rows == 0:
        yield
        return
    from Xlib import X, Xatom, display as xdisplay  # Debian's python3-xlib

    dpy = xdisplay.Display(desktop.display)
    try:
        screen = dpy.screen()
        width = screen.width_in_pixels
        dock = screen.root.create_window(0, 0, width, rows, 0, screen.root_depth, X.InputOutput, X.CopyFromParent)
        dock.change_property(dpy.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                             [dpy.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
        dock.change_property(dpy.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                             [0, 0, rows, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
        dock.map()
        dpy.sync()
        wait_until(lambda: "= 0, %d, " % rows in desktop.run(["xprop", "-root", "_NET_WORKAREA"]).stdout,
                   timeouts.SHORT, f"the work area to start below the {rows}-row panel")
        yield
    finally:
        dpy.close()


@pytest.mark.parametrize(
    "screen, panel, origin",
    [
        pytest.param((1920, 1080), 0, (585, 148), id="1920x1080"),
        # 783 rows do not fit 768: the top is the screen's, not (768 - 783) / 2 = -7 above it.
        pytest.param((1366, 768), 0, (308, 0), id="1366x768-title-bar-at-the-top"),
        pytest.param((1366, 768), 27, (308, 27), id="1366x768-below-a-top-panel"),
        pytest.param((1920, 1080), 27, (585, 148), id="1920x1080-centred-below-a-top-panel"),
    ],
    indirect=["screen"],
)
def test_centred_once_where_it_fits_else_its_title_bar_and_controls_on_screen(screen, site, app, panel, origin):
    with top_panel(app.desktop, panel):
        app.start()
        window = app.wait_main_window(START_TIMEOUT)

        assert outer_origin(app, window) == origin
        assert (window["width"], window["height"]) == CLIENT
        # The program marks its position as chosen, so the window manager keeps it.
        assert "user specified location" in app.desktop.normal_hints(window["id"])
        assert holds_for(lambda: outer_origin(app, current(app, window)) == origin, 1.0)

        # What a person sees: the whole title bar, and every control of the top row, on the
        # screen and clear of the panel.
        left, right, top, _ = app.desktop.frame_extents(window["id"])
        assert window["y"] - top >= panel and window["x"] - left >= 0
        assert window["x"] + window["width"] + right <= screen[0]
        tree = wait_until(lambda: find_nodes(app.tree(), role="combo box", showing=True) and app.tree(), 30,
                          "the controls in the accessibility tree")
        controls = find_nodes(tree, role=("label", "combo box", "text"), showing=True)
        assert len(controls) >= 5
        for control in controls:
            x, y, w, h = control["extents"]
            assert 0 <= x and x + w <= screen[0] and panel <= y and y + h <= screen[1], control


def drag(desktop, start: tuple[int, int], by: tuple[int, int], button: int = 1, holding: str = "") -> None:
    """Press a mouse button at `start`, move by `by` in steps, release: as a hand drags."""
    def run(*argv: str):
        return desktop.run(["xdotool", *argv], check=True)

    run("mousemove", "--sync", str(start[0]), str(start[1]))
    if holding:
        run("keydown", holding)
    run("mousedown", str(button))
    for step in range(1, 6):
        run("mousemove", "--sync", str(start[0] + by[0] * step // 5), str(start[1] + by[1] * step // 5))
    run("mouseup", str(button))
    if holding:
        run("keyup", holding)


def resize_or_maximise(app, window: dict, way: str) -> None:
    desktop = app.desktop
    left, right, top, bottom = desktop.frame_extents(window["id"])
    caption = (window["x"] + 200, window["y"] - top // 2)
    if way == "drag-bottom-right-corner":
        corner = (window["x"] + window["width"] + right - 1, window["y"] + window["height"] + bottom - 1)
        drag(desktop, corner, (120, 90))
    elif way == "alt-right-drag":
        drag(desktop, (window["x"] + 300, window["y"] + 300), (120, 90), button=3, holding="alt")
    elif way == "double-click-caption":
        desktop.run(["xdotool", "mousemove", "--sync", str(caption[0]), str(caption[1])], check=True)
        desktop.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"], check=True)
    elif way == "maximise-request":
        # What a taskbar's or pager's Maximise asks of the window manager.
        desktop.run(["wmctrl", "-i", "-r", hex(window["id"]), "-b", "add,maximized_vert,maximized_horz"],
                    check=True)
    else:
        raise ValueError(way)


def test_frame_moves_minimises_and_restores_but_never_resizes(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    actions = app.desktop.run(["xprop", "-id", str(window["id"]), "_NET_WM_ALLOWED_ACTIONS"]).stdout
    for allowed in ("MOVE", "MINIMIZE", "CLOSE"):
        assert f"_NET_WM_ACTION_{allowed}" in actions
    for refused in ("RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"):
        assert f"_NET_WM_ACTION_{refused}" not in actions

    for way in ("drag-bottom-right-corner", "alt-right-drag", "double-click-caption", "maximise-request"):
        resize_or_maximise(app, window, way)
        assert holds_for(lambda: (current(app, window)["width"], current(app, window)["height"]) == CLIENT, 1.0), way
        assert "MAXIMIZED" not in net_wm_state(app, window), way

    # Moved by its caption bar, it stays where it was put.
    before = outer_origin(app, current(app, window))
    _, _, top, _ = app.desktop.frame_extents(window["id"])
    drag(app.desktop, (window["x"] + 250, window["y"] - top // 2), (-200, 60))
    moved = (before[0] - 200, before[1] + 60)
    wait_until(lambda: outer_origin(app, current(app, window)) == moved, timeouts.SHORT,
               "the window to follow the drag")
    assert holds_for(lambda: outer_origin(app, current(app, window)) == moved, 1.0)

    # Minimised and restored: back where it was, as large as before.
    app.desktop.run(["xdotool", "windowminimize", "--sync", str(window["id"])], timeout=10)
    wait_until(lambda: not current(app, window)["viewable"], timeouts.SHORT, "the window to be minimised")
    assert "_NET_WM_STATE_HIDDEN" in net_wm_state(app, window)
    app.activate(window)
    wait_until(lambda: current(app, window)["viewable"], timeouts.SHORT, "the restore")
    # The window manager may animate the restore; the window ends where it was.
    wait_until(lambda: outer_origin(app, current(app, window)) == moved, timeouts.SHORT,
               f"the window back at {moved}")
    assert holds_for(lambda: outer_origin(app, current(app, window)) == moved, 1.0)
    restored = current(app, window)
    assert (restored["width"], restored["height"]) == CLIENT


def test_own_taskbar_entry_and_application_icon(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    wid = window["id"]

    clients = app.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST"]).stdout
    assert hex(wid) in clients
    assert "not found" in app.desktop.run(["xprop", "-id", str(wid), "WM_TRANSIENT_FOR"]).stdout
    assert "SKIP_TASKBAR" not in net_wm_state(app, window)
    assert "_NET_WM_WINDOW_TYPE_NORMAL" in app.desktop.run(["xprop", "-id", str(wid), "_NET_WM_WINDOW_TYPE"]).stdout
    assert "_NET_WM_STATE_ABOVE" not in net_wm_state(app, window)

    # Every drawn size, the small 16 and the large 32 among them, pixel for pixel.
    icons = window_icons(app.desktop, wid)
    drawn = sorted(int(re.search(r"-(\d+)\.png$", p.name).group(1)) for p in ICONS.glob("csrc-monitor-*.png"))
    assert {16, 32} <= set(drawn)
    assert sorted(icons) == drawn
    for size in drawn:
        assert icons[size] == png_argb(ICONS / f"csrc-monitor-{size}.png"), f"the {size} x {size} icon"


def test_controls_in_place_with_their_texts(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    tree = wait_until(lambda: find_nodes(app.tree(), role="combo box", showing=True) and app.tree(), 30,
                      "the controls in the accessibility tree")
    (panel,) = [n for n in find_nodes(tree, role="panel") if n["extents"][2:] == list(CLIENT)]

    # Created browser first; each later one lies above the earlier ones. The
    # browser is the control that holds the web process's tree (which the
    # probe leaves unread).
    order = []
    for child in panel["children"]:
        if find_nodes(child, role="other process"):
            order.append("browser")
        else:
            order.append(child["name"] if child["role"] == "label" else child["role"])
    assert order == ["browser", "combo box", "区域选择：", "网页加载后", "text", "秒后进行对比"]

    for name, (rect, _) in LABELS.items():
        (label,) = find_nodes(panel, role="label", name=name)
        assert relative(label, window) == rect, name
        assert "focusable" not in label["states"], name
    (entry,) = find_nodes(panel, role="text")
    assert relative(entry, window) == SETTLE_BOX
    assert entry["text"] == "1"
    # The browser as the screen shows it: the page's own white starts at the
    # browser's top edge, below the window's background, and fills the page's
    # left margin down to the window's bottom edge.
    left, top, width, height = BROWSER

    def browser_drawn() -> bool:
        grey = screen_grey(app.desktop, window["x"], window["y"], CLIENT[0], CLIENT[1])
        return (all(grey[top - 1][col] != 255 for col in range(left, left + width))
                and all(grey[row][col] == 255 for row in range(top, top + height) for col in range(left, left + 16)))

    wait_until(browser_drawn, timeouts.SHORT, f"the page drawn in the browser's rectangle {BROWSER}")
    (combo,) = find_nodes(panel, role="combo box")
    left, top, width, height = relative(combo, window)
    assert (left, top, width) == DROP_DOWN_LEFT_TOP_WIDTH
    assert 24 <= height and top + height <= BROWSER[1], "the closed drop-down fits the row above the browser"
    assert combo["name"] == "证监会总站"
    assert [n["name"] for n in find_nodes(combo, role="menu item")] == REGIONS


def test_the_seconds_box_is_named_by_the_sentence_it_stands_in(site, app):
    """A screen reader says "网页加载后 秒后进行对比" for the box between those labels, not an unnamed
    text field; the drop-down keeps its item as its name and is labelled by "区域选择："."""
    app.start()
    app.wait_main_window(START_TIMEOUT)
    tree = wait_until(lambda: find_nodes(app.tree(), role="text", showing=True) and app.tree(), 30,
                      "the controls in the accessibility tree")
    (entry,) = find_nodes(tree, role="text")
    assert entry["name"] == "网页加载后 秒后进行对比"
    assert entry["labelledBy"] == ["网页加载后", "秒后进行对比"]
    assert entry["text"] == "1", "what the box shows is unchanged"
    (combo,) = find_nodes(tree, role="combo box")
    assert combo["name"] == "证监会总站" and combo["labelledBy"] == ["区域选择："]
    for label in ("网页加载后", "秒后进行对比", "区域选择："):
        assert len(find_nodes(tree, role="label", name=label)) == 1, label


def ink(grey: list[list[int]], rect: tuple[int, int, int, int]) -> tuple[int, int, int, int] | None:
    """The box of the dark pixels of a rectangle of a grey image: left, top, right, bottom (inclusive)."""
    x, y, w, h = rect
    dark = [(col, row) for row in range(y, y + h) for col in range(x, x + w) if grey[row][col] < 110]
    if not dark:
        return None
    cols = [c for c, _ in dark]
    rows = [r for _, r in dark]
    return min(cols), min(rows), max(cols), max(rows)


def test_form_font_and_alignment_as_drawn(site, app):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    app.desktop.run(["xdotool", "mousemove", "--sync", "0", "0"], check=True)  # no hover on the drop-down
    # The row of controls as the screen shows it.
    grey = screen_grey(app.desktop, window["x"], window["y"], CLIENT[0], BROWSER[1])

    for name, (rect, alignment) in LABELS.items():
        box = ink(grey, rect)
        assert box, f"{name}: nothing drawn"
        left, top, right, bottom = box
        x, y, w, h = rect
        # A 21-pixel font: its Chinese glyphs stand 18 to 21 pixels tall; the
        # default UI font's would stand about 13.
        assert 16 <= bottom - top + 1 <= 23, f"{name}: ink {box}"
        assert abs((top + bottom) / 2 - (y + h / 2)) <= 3, f"{name}: not centred vertically, ink {box}"
        if alignment == "left":
            assert left - x <= 2, f"{name}: not at the left edge, ink {box}"
        else:
            assert abs((left + right) / 2 - (x + w / 2)) <= 3, f"{name}: not centred, ink {box}"
        # Nothing is drawn beside a label but what belongs to it.
        assert ink(grey, (x + w, y, 6, h)) is None or name == "网页加载后", f"{name}: text beyond its edge"

    # The selected item in the same font; the settle box's "1" in the smaller default UI font.
    left, top, width = DROP_DOWN_LEFT_TOP_WIDTH
    combo_ink = ink(grey, (left + 4, top + 4, width - 30, 36))
    assert combo_ink and 16 <= combo_ink[3] - combo_ink[1] + 1 <= 23, f"drop-down text ink {combo_ink}"
    x, y, w, h = SETTLE_BOX
    one = ink(grey, (x + 3, y + 3, w - 6, h - 6))
    assert one and one[3] - one[1] + 1 < 16, f"settle box text ink {one}"
