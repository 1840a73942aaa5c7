# SPDX-License-Identifier: MIT
"""The notice of a check that could not read a date, as a person meets it."""

from csrc_testing import description
from csrc_testing.accessibility import texts
from csrc_testing.waits import wait_until

PROGRAM = description.program()
NOTICE_TITLE = PROGRAM.notice_title
SLOW_LIST_HINT = PROGRAM.slow_list_hint


def notice_line(region: str, reason: str) -> str:
    return PROGRAM.notice_line(region, reason)


def notice_message(notice: dict) -> str:
    """The message of a notice: its text that names the failed check."""
    found = [t for t in texts(notice) if PROGRAM.notice_opening in t]
    assert found, f"the notice should say which check failed; it reads {texts(notice)}"
    return found[0]


def wait_notice(app, timeout: float) -> dict:
    return app.wait_alert(timeout, title=NOTICE_TITLE)


def expect_notice(app, timeout: float, region: str, reason: str | None = None) -> str:
    """Wait for the notice naming `region` (and `reason`, when given), click its OK, see it close.

    Returns the notice's message."""
    notice = wait_notice(app, timeout)
    message = notice_message(notice)
    assert message.startswith(region + PROGRAM.notice_opening), message
    if reason is not None:
        assert message.split("\n")[0] == notice_line(region, reason), message
    app.dismiss_alert(notice)
    wait_until(lambda: not app.alerts(NOTICE_TITLE), 20, "the notice to close")
    return message
