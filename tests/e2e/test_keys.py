"""Tab and Shift+Tab move the focus through the browser, the drop-down and the edit box."""

import pytest

from harness import find_nodes, wait_until

START_TIMEOUT = 90


def focused_control(app) -> str:
    """Which control has the focus, told as a person would find out.

    The edit box reports its focus to the accessibility tree; the drop-down
    opens its list on Space when it has the focus; otherwise it is the browser.
    """
    if [n for n in find_nodes(app.tree(), role="text") if "focused" in n["states"]]:
        return "edit box"
    app.desktop.key("space")
    try:
        wait_until(lambda: find_nodes(app.tree(), role="menu", showing=True), 3, "the drop-down's list")
        return "drop-down"
    except AssertionError:
        return "browser"


@pytest.mark.parametrize(
    "keys, expected",
    [
        pytest.param(["Tab"], "drop-down", id="tab-from-browser"),
        pytest.param(["Tab", "Tab"], "edit box", id="tab-from-drop-down"),
        pytest.param(["Tab", "Tab", "Tab", "Tab"], "drop-down", id="tab-wraps-through-browser"),
        pytest.param(["shift+Tab"], "edit box", id="shift-tab-from-browser"),
        pytest.param(["shift+Tab", "shift+Tab"], "drop-down", id="shift-tab-from-edit-box"),
        pytest.param([], "browser", id="browser-first"),
    ],
)
def test_focus_order(site, app, keys, expected):
    app.start()
    window = app.wait_main_window(START_TIMEOUT)
    app.activate(window)
    if keys:
        app.desktop.key(*keys)
    assert focused_control(app) == expected
