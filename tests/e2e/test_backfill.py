# SPDX-License-Identifier: MIT
"""The backfill, `csrc-monitor --backfill`: a region's whole list read into the archive from its list page's own
list service, page by page and at least 2 s apart, a refused page waited out, a run cut off gone on with by the
next, the decisions the list service's rows carry kept with their entries, and the coverage the archive then holds
on standard output."""

import contextlib
import json
import re
import sqlite3
import subprocess
import time
import urllib.parse

from conftest import BEIJING, SHANGHAI
from csrc_testing.fixture_site import daily_dates
from csrc_testing.processes import end_process
from csrc_testing.program import App
from csrc_testing.waits import wait_until
from test_decision_details import DECISION, NEW_PATH, baseline, decision_requests
from test_search import search
from test_sweep import run_with_terminal_stderr
from test_whats_new import SHANGHAI_LIST, entry, run_new

REGION = "北京"
ENTRIES = 45
BACKFILL_TIMEOUT = 180
WHOLE = f"{REGION}  archived 45 of the 45 entries the list service reported\n"
# The program keeps 2 s between the starts of its list requests; the hand-over to the page's process and the
# loopback move each one's arrival at the site by a few milliseconds either way.
SPACING = 2.0 - 0.02


def backfill(desktop, program_path, archive, *arguments, region=REGION) -> subprocess.CompletedProcess:
    return subprocess.run([program_path, "--backfill", "--region", region, "--archive", str(archive), *arguments],
                          env=App(desktop, program_path).env, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=BACKFILL_TIMEOUT)


def list_pages(site, after: float = 0.0) -> list[tuple[float, int]]:
    """(time, page asked for) of each list service request since `after`."""
    return [(at, int(urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)["page"][0]))
            for at, path in site.list_requests() if at >= after]


def assert_spaced(requests: list[tuple[float, int]]) -> None:
    gaps = [later[0] - earlier[0] for earlier, later in zip(requests, requests[1:])]
    assert all(gap >= SPACING for gap in gaps), gaps


def archived(archive) -> tuple[int, tuple | None]:
    """The region's entries in the archive, and its backfill progress (next page, total, pages read, finished)."""
    with contextlib.closing(sqlite3.connect(archive)) as db:
        try:
            region = db.execute("SELECT id FROM regions WHERE name = ?", (REGION,)).fetchone()
        except sqlite3.OperationalError:  # made, its schema not yet written
            return 0, None
        if region is None:
            return 0, None
        count = db.execute("SELECT count(*) FROM entries WHERE region_id = ?", region).fetchone()[0]
        progress = db.execute("SELECT next_page, reported_total, pages_read, finished FROM backfill "
                              "WHERE region_id = ?", region).fetchone()
        return count, progress


def test_a_region_of_45_entries_is_archived_whole(desktop, program_path, site, tmp_path):
    site.set_page(BEIJING, dates=daily_dates("2024-06-30", ENTRIES), layout="table")
    archive = tmp_path / "archive.sqlite3"
    status, stdout, terminal = run_with_terminal_stderr(desktop, program_path, "--backfill", "--region", REGION,
                                                        "--archive", str(archive))
    assert status == 0, terminal
    assert stdout == WHOLE
    assert archived(archive) == (ENTRIES, (4, ENTRIES, 3, 1))
    # The page's own request of page 1 as it loads, then the backfill's of each page.
    requests = list_pages(site)
    assert [page for _, page in requests] == [1, 1, 2, 3]
    assert_spaced(requests)
    # At a terminal one line, rewritten in place and cleared at the end.
    assert "\r[" in terminal and "backfill 北京: page 3 of 3, 45 entries so far" in terminal, repr(terminal)
    assert terminal.endswith("\r\x1b[K"), repr(terminal)
    with contextlib.closing(sqlite3.connect(archive)) as db:
        links = {row[0] for row in db.execute("SELECT url FROM entries")}
    base = site.base_url
    assert f"{base}/beijing/c103570/t20240630_45.shtml" in links and len(links) == ENTRIES


def test_a_second_run_asks_only_for_the_pages_the_first_did_not_keep(desktop, program_path, site, tmp_path):
    site.set_page(BEIJING, dates=daily_dates("2024-06-30", ENTRIES))
    archive = tmp_path / "archive.sqlite3"
    first = subprocess.Popen([program_path, "--backfill", "--region", REGION, "--archive", str(archive)],
                             env=App(desktop, program_path).env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        # Cut off as by a power cut, once page 1 is kept and before page 2 is asked for, 2 s later.
        wait_until(lambda: archive.exists() and archived(archive)[1] is not None, 60, "page 1 kept")
        first.kill()
        first.wait(timeout=10)
    finally:
        end_process(first)
    assert [page for _, page in list_pages(site)] == [1, 1]
    assert archived(archive) == (20, (2, ENTRIES, 1, 0))

    second_start = time.monotonic()
    run = backfill(desktop, program_path, archive)
    assert run.returncode == 0, run.stderr
    assert [page for _, page in list_pages(site, second_start)] == [1, 2, 3]
    assert archived(archive) == (ENTRIES, (4, ENTRIES, 3, 1))
    assert run.stdout == WHOLE
    # One line a page on standard error, which is not a terminal here.
    assert run.stderr.splitlines() == ["csrc-monitor: backfill 北京: page 2 of 3, 40 entries so far",
                                       "csrc-monitor: backfill 北京: page 3 of 3, 45 entries so far"], run.stderr


def test_a_refused_page_is_waited_out_and_read_later_in_the_run(desktop, program_path, site, tmp_path):
    refusals = [{"status": 403}, {"body": "html"}, {"body": "truncated"}, {"body": "zero"}, {"status": 429}]
    site.set_page(BEIJING, dates=daily_dates("2024-06-30", ENTRIES), page_answers={2: refusals})
    archive = tmp_path / "archive.sqlite3"
    run = backfill(desktop, program_path, archive)
    assert run.returncode == 0, run.stderr
    assert run.stdout == WHOLE
    assert archived(archive) == (ENTRIES, (4, ENTRIES, 3, 1))
    requests = list_pages(site)
    # After the fifth refusal the region waits behind the others (none here), then its page is loaded again.
    assert [page for _, page in requests] == [1, 1, 2, 2, 2, 2, 2, 1, 2, 3]
    assert_spaced(requests)
    asked_again = [at for at, page in requests if page == 2]
    waits = [later - earlier for earlier, later in zip(asked_again, asked_again[1:4 + 1])]
    assert all(wait >= expected - 0.02 for wait, expected in zip(waits, (2, 4, 8, 16))), waits
    refused = [line for line in run.stderr.splitlines() if "page 2 not read" in line]
    assert [re.search(r"asking again in (\d+) s", line).group(1) for line in refused[:4]] == ["2", "4", "8", "16"]
    assert "HTTP 403" in refused[0] and "a web page instead of its list" in refused[1], refused
    assert "cut short" in refused[2] and "a total of 0 where it had given 45" in refused[3], refused
    assert refused[4].endswith("coming back to it after the other regions"), refused


def test_a_sweep_and_a_backfill_at_once_both_finish_and_the_archive_holds_what_each_read(
        desktop, program_path, site, tmp_path):
    site.set_page(BEIJING, dates=daily_dates("2024-06-30", ENTRIES), layout="table")
    site.set_page(SHANGHAI, dates=["2026-12-10", "2026-11-02"])
    archive = tmp_path / "archive.sqlite3"
    env = App(desktop, program_path).env
    runs = [subprocess.Popen([program_path, *arguments, "--archive", str(archive)], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            for arguments in (["--backfill", "--region", REGION],
                              ["--check-all", "--new", "--settle", "0.5", "--region", REGION, "--region", "上海"])]
    outputs = [run.communicate(timeout=BACKFILL_TIMEOUT) for run in runs]
    assert [run.returncode for run in runs] == [0, 0], outputs
    assert outputs[0][0] == WHOLE
    # The sweep's 20 entries of 北京 are the backfill's first 20: each is archived once.
    assert archived(archive)[0] == ENTRIES
    with contextlib.closing(sqlite3.connect(archive)) as db:
        shanghai = db.execute("SELECT count(*) FROM entries e JOIN regions r ON r.id = e.region_id "
                              "WHERE r.name = '上海'").fetchone()[0]
    assert shanghai == 2


def test_with_details_the_backfill_then_reads_the_decisions_of_the_entries_it_archived(
        desktop, program_path, site, tmp_path):
    site.set_page(BEIJING, entries=[entry("2026-12-01", "京〔2026〕9号", "b9"),
                                    entry("2026-11-20", "京〔2026〕8号", "b8")])
    site.set_detail("/decisions/b8.shtml", text=DECISION)
    archive = tmp_path / "archive.sqlite3"
    run = backfill(desktop, program_path, archive, "--details")
    assert run.returncode == 0, run.stderr
    assert decision_requests(site) == ["/decisions/b9.shtml", "/decisions/b8.shtml"]
    assert any("HTTP 404" in line and "/decisions/b9.shtml" in line for line in run.stderr.splitlines()), run.stderr
    with contextlib.closing(sqlite3.connect(archive)) as db:
        parties = [row[0] for row in db.execute("SELECT name FROM detail_parties ORDER BY position")]
    assert parties == ["澄川智造科技股份有限公司", "韩某卓", "温某菲"]


def test_a_decision_the_list_service_gives_in_its_row_is_kept_and_its_detail_page_not_read_again(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    # The new entry's detail page fails once; asked again, it would answer.
    site.set_detail(NEW_PATH, text=DECISION, answers=[{"status": 404}])
    missed = run_new(desktop, program_path, state, "--region", "上海")
    assert missed.returncode == 1, missed.stderr
    assert [path for _, path in site.detail_requests()] == [NEW_PATH]

    # The service's row carries the decision's text; a short one is an attachment's line.
    with_text = dict(entry("2026-12-18", "沪〔2026〕4号", "s4"), content=DECISION)
    site.set_page(SHANGHAI, entries=[with_text, dict(SHANGHAI_LIST[0], content="详见附件")] + SHANGHAI_LIST[1:])
    run = backfill(desktop, program_path, state / "archive.sqlite3", region="上海")
    assert run.returncode == 0, run.stderr
    again = run_new(desktop, program_path, state, "--region", "上海")
    assert again.returncode == 0, again.stderr
    assert [path for _, path in site.detail_requests()] == [NEW_PATH]

    found = search(program_path, state, "温某菲", "--json")
    assert found.returncode == 0, found.stderr
    assert [json.loads(row)["title"] for row in found.stdout.splitlines()] == ["沪〔2026〕4号"]
    with contextlib.closing(sqlite3.connect(state / "archive.sqlite3")) as db:
        kept = db.execute("SELECT e.title, d.source, d.fine, d.failure FROM entry_details d "
                          "JOIN entries e ON e.id = d.entry_id").fetchall()
        parties = [row[0] for row in db.execute("SELECT name FROM detail_parties ORDER BY position")]
    assert kept == [("沪〔2026〕4号", "list", "600000", None)]
    assert parties == ["澄川智造科技股份有限公司", "韩某卓", "温某菲"]
