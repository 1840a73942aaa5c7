# SPDX-License-Identifier: MIT
"""What a person does with the program and sees of it, in steps a test reads like a story."""

from csrc_testing import description, timeouts
from csrc_testing.wine import Timeout, Window, wait_until

PROGRAM = description.program()
HEAD_OFFICE = PROGRAM.regions[0].path
BEIJING = PROGRAM.region("北京").path
SHANGHAI = PROGRAM.region("上海").path
ALERT_TITLE = PROGRAM.alert_title
NOTICE = PROGRAM.notice
CLEANUP = PROGRAM.cleanup_scripts
DATE_QUERY = PROGRAM.date_query
# What a check runs once the settle wait is over: the date query, then the list
# survey (which the stand-in engine records under this name).
READING = [DATE_QUERY, "(list survey)"]


def shown_main_window(desktop, caption: str, timeout: float = timeouts.PROBE) -> Window:
    """Waits until MainWindow is on the screen with its caption, and reads it."""
    wait_until(lambda: desktop.x_windows_named(caption), timeout, "the main window on the X screen")
    return wait_until(lambda: (w := desktop.main_window()) and w.visible and w, timeouts.SHORT, "the main window shown")


def box_shown(desktop, title: str, timeout: float = 20) -> str:
    """Waits for a message box with this title and gives its text."""
    def find():
        texts = [text for t, text in desktop.message_boxes() if t == title]
        return texts[0] if texts else None

    return wait_until(find, timeout, f"a message box titled {title!r}")


def dismiss_box(desktop, title: str) -> None:
    """Presses Enter on the message box's OK button, as a person would."""
    desktop.activate(title)
    desktop.key("Return")
    wait_until(lambda: not desktop.x_windows_named(title), timeouts.SHORT, f"the message box {title!r} to close")


def select_region(desktop, name: str) -> None:
    """Opens the drop-down, scrolls its list to the region and clicks it."""
    main = desktop.main_window()
    index = PROGRAM.region(name).index
    desktop.click(*main.child("ComboBox").centre)

    def open_list():
        lists = [w for w in desktop.windows() if w.raw["class"] == "ComboLBox" and w.visible]
        return lists[0] if lists else None

    listing = wait_until(open_list, timeouts.SHORT, "the drop-down's list to open")
    height = listing.raw["itemHeight"]
    rows = max(1, (listing.rect[3] - listing.rect[1] - 2) // height)
    for _ in range(20):
        top = listing.raw["topIndex"]
        if top <= index < top + rows:
            break
        x, y = listing.centre
        desktop.xdotool("mousemove", str(x), str(y), "sleep", "0.2", "click", "5" if index >= top + rows else "4")
        listing = wait_until(open_list, timeouts.SHORT, "the open list")
    else:
        raise Timeout(f"could not scroll the list to {name}")
    row = index - listing.raw["topIndex"]
    x = listing.raw["clientLeft"] + 20
    y = listing.raw["clientTop"] + row * height + height // 2
    desktop.click(x, y)


def focused_control(desktop) -> str | None:
    """Which control of MainWindow has the keyboard focus: 浏览器1, 组合框1, 编辑框1, or another class."""
    main = desktop.main_window()
    if main is None or not main.focus:
        return None
    chain = main.focus
    if "CsrcMonitorBrowserHost" in chain:
        return "浏览器1"
    return {"ComboBox": "组合框1", "Edit": "编辑框1"}.get(chain[0], chain[0])


def page_loads(app) -> list[str]:
    return [detail for event, detail in app.events("load")]


def date_queries(app) -> int:
    return sum(1 for event, detail in app.events("script") if detail == DATE_QUERY)
