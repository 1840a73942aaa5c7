"""The notice of a check that could not read a date, as a person meets it."""

from csrc_testing.accessibility import texts
from csrc_testing.waits import wait_until

NOTICE_TITLE = "提示："
SLOW_LIST_HINT = "网速慢或列表出现得晚时，请把等待秒数调大。"


def notice_line(region: str, reason: str) -> str:
    return f"{region}：未能读取最新日期（{reason}）。"


def notice_message(notice: dict) -> str:
    """The message of a notice: its text that names the failed check."""
    found = [t for t in texts(notice) if "：未能读取最新日期（" in t]
    assert found, f"the notice should say which check failed; it reads {texts(notice)}"
    return found[0]


def wait_notice(app, timeout: float) -> dict:
    return app.wait_alert(timeout, title=NOTICE_TITLE)


def expect_notice(app, timeout: float, region: str, reason: str | None = None) -> str:
    """Wait for the notice naming `region` (and `reason`, when given), click its OK, see it close.

    Returns the notice's message."""
    notice = wait_notice(app, timeout)
    message = notice_message(notice)
    assert message.startswith(f"{region}：未能读取最新日期（"), message
    if reason is not None:
        assert message.split("\n")[0] == notice_line(region, reason), message
    app.dismiss_alert(notice)
    wait_until(lambda: not app.alerts(NOTICE_TITLE), 20, "the notice to close")
    return message
