# SPDX-License-Identifier: MIT
"""The engine library missing, or lacking a function: the user is told, and the program goes on."""

import pytest

from steps import CLEANUP, HEAD_OFFICE, box_shown, dismiss_box, shown_main_window
from csrc_testing.wine import windows_path


def test_missing_library_is_named_with_its_full_path(make_app, desktop, caption):
    app = make_app(engine=None)
    app.start()
    expected = "请把node.dll放在[" + windows_path(app.folder / "node.dll") + "]位置"
    assert box_shown(desktop, "错误", timeout=40) == expected
    dismiss_box(desktop, "错误")
    # No view, so no check: the window comes at once, and closes as usual.
    shown_main_window(desktop, caption)
    desktop.activate(caption)
    desktop.key("Escape")
    assert app.wait_exit(20) == 0


@pytest.mark.parametrize("function", ["wkeSetNavigationToNewWindowEnable", "wkeIsLoadingCompleted"])
def test_missing_function_is_named_and_loading_goes_on(make_app, desktop, caption, yesterday, function):
    app = make_app(engine=f"without-{function}")
    app.write_model(default=(0, yesterday), pages={HEAD_OFFICE: (200, yesterday)})
    app.start()
    text = box_shown(desktop, "请使用配套的node.dll", timeout=40)
    assert text == f'"{function}"命令未找到,请使用发布时配套或更高版本的node.dll'
    dismiss_box(desktop, "请使用配套的node.dll")
    shown_main_window(desktop, caption)
    assert [d for e, d in app.events("script")][:7] == CLEANUP
    desktop.activate(caption)
    desktop.key("Escape")
    assert app.wait_exit(20) == 0
