# SPDX-License-Identifier: MIT
"""A screen reader reading the window and its page while a person checks every region with the keys.

The engine's web process serves the page's accessibility tree, and a client
that asks it for all its objects just after a part of the page was hidden
could crash it (WebKitGTK 2.50; docs/engine-accessibility-crash.md). No check
may be lost to that: every region's alert comes, no notice, and the page's
process lives through the whole run.
"""

from conftest import CHECK_TIMEOUT, PROGRAM, START_TIMEOUT
from csrc_testing import timeouts
from csrc_testing.program import web_processes
from csrc_testing.screen_reader import ScreenReader
from csrc_testing.waits import wait_until

ALERT_TITLE = PROGRAM.alert_title
NOTICE_TITLE = PROGRAM.notice_title


def check_lines(app) -> list[str]:
    """The program's log line of each check, in order."""
    return [line for line in app.log_path.read_text(errors="replace").splitlines() if line.startswith("check of ")]


def message_box(app) -> str:
    """The title of the message box a check shows: the alert's or the notice's."""
    return app.wait_message_box((ALERT_TITLE, NOTICE_TITLE), CHECK_TIMEOUT)


def dismiss_by_keys(app, title: str) -> None:
    """Return on the message box's OK, as a person reading it with a screen reader does."""
    app.desktop.key("Return")
    wait_until(lambda: not app.windows(title=title, viewable=True), timeouts.CONTROL, f"the box {title!r} to close")


def pick_by_keys(app, move: str) -> None:
    """With the drop-down focused: Space opens its list, `move` walks it, Return accepts."""
    app.desktop.key("space")
    wait_until(app.drop_down_list_shown, timeouts.CONTROL, "the drop-down's list")
    app.desktop.key(move, "Return")


def test_every_check_is_made_while_a_screen_reader_reads_the_page(site, app, today):
    # Every region has an entry of today: each check that reads its page alerts.
    for region in PROGRAM.regions:
        site.set_page(region.path, dates=[today, "2023-10-08"])
    app.start()
    with ScreenReader(app.desktop, app.pid) as reader:
        # The start-up check, then the window.
        assert message_box(app) == ALERT_TITLE
        dismiss_by_keys(app, ALERT_TITLE)
        app.wait_main_window(START_TIMEOUT)
        page_processes = web_processes(app)
        app.desktop.key("Tab")  # from the browser to the drop-down

        # Each row below the first, one after another, then back to the first.
        picks = [(region, "Down") for region in PROGRAM.regions[1:]] + [(PROGRAM.regions[0], "Home")]
        lost = []
        for region, move in picks:
            before = len(check_lines(app))
            reads = len(site.date_reads())
            pick_by_keys(app, move)
            title = message_box(app)
            line = check_lines(app)[before:]
            if title != ALERT_TITLE:
                lost.append((region.name, line))
            else:
                assert site.wait_for_date_read(region.path, CHECK_TIMEOUT, after=reads), region.name
            dismiss_by_keys(app, title)
        report = reader.stop()
        print(f"the screen reader: {report}")

    assert lost == [], f"{len(lost)} of {len(picks)} checks lost: {lost}"
    # Nor made good by a second attempt: the page's process never crashed.
    crashes = [line for line in app.log_path.read_text(errors="replace").splitlines()
               if line.startswith("the page's process crashed")]
    assert crashes == [], f"the page's process crashed {len(crashes)} times: {crashes}"
    assert web_processes(app) == page_processes, "the page's process ended during the checks"
    assert len(check_lines(app)) == 1 + len(picks), "one check for the start and one for each pick"
    # The reader did read the page: its objects in nearly every walk, the
    # newest entries' dates among their texts, and it asked for all objects
    # many times during each check.
    assert report["page_walks"] >= report["walks"] // 2, report
    assert any(today in text for text in report["page_texts"]), report["page_texts"]
    assert report["meetings"] >= 10 * len(picks), report
