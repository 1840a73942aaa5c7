# SPDX-License-Identifier: MIT
"""The sweep against a site that is slow, throttles, or loses the desktop under it: it asks
only for what a check reads, a few pages at a time; every --jobs value it accepts reads the
same lists; a throttled region is tried once more at the end; and a sweep whose display
goes away says so and reports what it did check."""

import json
import subprocess

from conftest import BEIJING, PROGRAM
from csrc_testing.processes import end_process
from csrc_testing.program import App
from test_sweep import SWEEP_TIMEOUT, sweep, table_rows

NO_LIST = "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"
# As the benchmark serves them: the page 300 ms after its request, the list 200 ms after that.
PAGE_DELAY_MS = 300
LIST_DELAY_MS = 200
# The sweep's default.
DEFAULT_JOBS = 4
MOST_JOBS = 6


def json_rows(run: subprocess.CompletedProcess) -> dict[str, dict]:
    return {o["region"]: o for o in map(json.loads, run.stdout.splitlines())}


def slow_site_with_mixed_lists(site, today: str, empty_lists: bool = True, **extra) -> dict[str, tuple]:
    """Every region served as the benchmark serves it, in turn dated today, dated earlier and (unless not
    empty_lists) empty, the two layouts alternating. Returns what each region's check must give: (newest
    date, today, error)."""
    expected = {}
    for region in PROGRAM.regions:
        kind = region.index % (3 if empty_lists else 2)
        dates = [[today, "2024-05-06"], ["2024-05-06"], []][kind]
        site.set_page(region.path, dates=dates, layout="table" if region.index % 2 else "span",
                      page_delay_ms=PAGE_DELAY_MS, list_delay_ms=LIST_DELAY_MS, **extra)
        expected[region.name] = (dates[0] if dates else None, kind == 0, "页面上没有找到日期" if kind == 2 else None)
    return expected


def test_pages_ask_for_no_images_fonts_media_or_style_sheets_and_at_most_four_at_once(desktop, program_path, site,
                                                                                      today):
    # Every list has a date, which the page reports when the check reads it.
    expected = slow_site_with_mixed_lists(site, today, empty_lists=False, assets=True)
    run = sweep(desktop, program_path, "-a", "--json")
    assert run.returncode == 1, run.stderr
    found = json_rows(run)
    assert {name: (o["newestDate"], o["today"], o["error"]) for name, o in found.items()} == expected

    asked = site.requests
    assert not [p for p in asked if p.startswith(("/img/", "/fonts/", "/media/", "/css/"))], site.journal()
    # Only what a check reads: the page, its two scripts and its list (the date-read report is the fixture's own).
    assert len([p for p in asked if p.split("?")[0].endswith("/zfxxgk_zdgk.shtml")]) == 37
    assert len([p for p in asked if p.startswith("/searchList/")]) == 37
    assert sorted({p for p in asked if p.startswith("/js/")}) == ["/js/jquery.min.js", "/js/zfxx-list.js"]

    # A page is open from its request until its date is read. The page reports the read on its own
    # connection, which may reach the site a little after the next page's request; a page that was
    # really open beside four others would overlap them by a whole check (more than a second).
    report_lag = 0.25
    opened, read = {}, {}
    for at, kind, path in site.events():
        key = path.split("?")[0]
        if kind == "asked" and key.endswith("/zfxxgk_zdgk.shtml"):
            opened.setdefault(key, at)
        elif kind == "read":
            read.setdefault(path, at)
    assert len(opened) == len(read) == 37
    starts = sorted(opened.values())
    most = max(sum(1 for key in opened if opened[key] <= moment < read[key] - report_lag) for moment in starts)
    assert most <= DEFAULT_JOBS, f"{most} pages were open at once"
    # Started one at a time, no faster than one every 300 ms.
    assert starts[-1] - starts[0] >= 36 * 0.3 - 0.5, f"37 pages started within {starts[-1] - starts[0]:.1f} s"


def test_every_jobs_value_reads_the_lists_one_job_reads(desktop, program_path, site, today):
    expected = slow_site_with_mixed_lists(site, today)
    for jobs in range(1, MOST_JOBS + 1):
        run = sweep(desktop, program_path, "-a", "--json", "--jobs", str(jobs), timeout=SWEEP_TIMEOUT * 2)
        assert run.returncode == 3, run.stderr
        found = json_rows(run)
        assert {name: (o["newestDate"], o["today"], o["error"]) for name, o in found.items()} == expected, \
            f"--jobs {jobs}"
        assert all(o["attempts"] == 1 for o in found.values()), f"--jobs {jobs}: nothing here is throttled"


# Each region answers its first requests as a throttling site does, then as its settings say.
THROTTLE_CASES = [
    # region, page settings, answers before them, (newest date, today, error), attempts
    ("北京", dict(dates=["{today}"]), [dict(status=429)], ("{today}", True, None), 2),
    ("天津", dict(dates=["{today}"]), [dict(status=429), dict(status=429)], (None, False, "网页返回 HTTP 429"), 2),
    ("河北", dict(dates=["2024-05-06"]), [dict(status=503)], ("2024-05-06", False, None), 2),
    ("山西", dict(dates=["2024-05-06"], layout="table"), [dict(status=403)], ("2024-05-06", False, None), 2),
    ("内蒙古", dict(dates=["2024-05-06"]), [dict(layout="empty")], ("2024-05-06", False, None), 2),
    ("辽宁", dict(dates=["2024-05-06"]), [dict(layout="home")], ("2024-05-06", False, None), 2),
    # The engine asks again by itself at once when a kept connection is dropped, as often as it
    # has kept connections: every request of the first second is dropped.
    ("吉林", dict(dates=["2024-05-06"], drop_for_ms=1000), [], ("2024-05-06", False, None), 2),
    ("黑龙江", dict(layout="short"), [], (None, False, NO_LIST), 2),
    # Not the site holding back: checked once.
    ("上海", dict(status=404), [], (None, False, "网页返回 HTTP 404"), 1),
    ("江苏", dict(dates=[]), [], (None, False, "页面上没有找到日期"), 1),
    ("浙江", dict(dates=["2024-05-06"]), [], ("2024-05-06", False, None), 1),
]


def test_a_throttled_region_is_checked_once_more_after_a_pause(desktop, program_path, site, today):
    for name, page, answers, _, _ in THROTTLE_CASES:
        settings = {key: [d.format(today=today) for d in value] if key == "dates" else value
                    for key, value in page.items()}
        site.set_page(PROGRAM.region(name).path, answers=answers, **settings)
    arguments = [part for name, *_ in THROTTLE_CASES for part in ("--region", name)]
    run = sweep(desktop, program_path, "-a", "--json", *arguments)
    assert run.returncode == 3, run.stderr
    found = json_rows(run)

    def fill(value):
        return value.format(today=today) if isinstance(value, str) else value

    assert [(name, (found[name]["newestDate"], found[name]["today"], found[name]["error"]), found[name]["attempts"])
            for name, *_ in THROTTLE_CASES] == \
        [(name, tuple(map(fill, outcome)), attempts) for name, _, _, outcome, attempts in THROTTLE_CASES]

    # The second tries come after every first one has ended, and a pause of at least 10 s: the
    # longest gap between two page requests. (The engine itself asks again at once after a
    # dropped connection.)
    requests = [(at, path.split("?")[0]) for at, kind, path in site.events()
                if kind == "asked" and path.split("?")[0].endswith("/zfxxgk_zdgk.shtml")]
    gap = max(range(1, len(requests)), key=lambda n: requests[n][0] - requests[n - 1][0])
    second_tries = sorted(key for _, key in requests[gap:])
    assert second_tries == sorted(PROGRAM.region(name).page_key for name, *_, attempts in THROTTLE_CASES
                                  if attempts == 2), site.journal()
    pass_ended = max(at for at, kind, _ in site.events() if kind in ("asked", "read") and at < requests[gap][0])
    assert requests[gap][0] - pass_ended >= 10.0, site.journal()
    # Every line of the log names its attempt.
    lines = [line for line in run.stderr.splitlines() if line.startswith("check of 北京 ")]
    assert len(lines) == 2 and "checked once more at the end" in lines[0] and "(attempt 2)" in lines[1], run.stderr


def test_the_table_says_which_result_came_from_a_second_attempt(desktop, program_path, site, today):
    site.set_page(BEIJING, dates=[today], answers=[dict(status=429)])
    run = sweep(desktop, program_path, "-a", "--region", "北京", "--region", "上海")
    assert run.returncode == 1, run.stderr
    rows = table_rows(run.stdout)
    assert rows["北京"][4] == "今日有更新（第 2 次尝试）", run.stdout
    assert rows["上海"][4] == "无", run.stdout


def test_a_sweep_whose_display_goes_away_reports_what_it_checked_and_exits_3(
        desktop, program_path, site, today, tmp_path):
    expected = slow_site_with_mixed_lists(site, today)
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    proc = subprocess.Popen([program_path, "--check-all", "--jobs", "2"],
                            env=dict(App(desktop, program_path).env, TMPDIR=str(scratch)), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert site.wait_for(lambda asked, served: len(site.date_reads()) >= 4, SWEEP_TIMEOUT), site.journal()
        desktop.kill_x_server()
        stdout, stderr = proc.communicate(timeout=60)
    finally:
        end_process(proc)
    assert proc.returncode == 3, stderr
    message = [line for line in stderr.splitlines() if "the display went away during the sweep" in line]
    assert message, stderr
    rows = table_rows(stdout)
    assert 4 <= len(rows) < 37, stdout
    assert message[0].startswith(f"csrc-monitor: the display went away during the sweep; {len(rows)} of 37 regions "
                                 "were checked"), message[0]
    assert stdout.splitlines()[-1].startswith(f"{len(rows)} 个区域："), stdout
    assert list(scratch.iterdir()) == [], "ended at once, it leaves no folder of its own behind"
    # Each row is that region's real outcome.
    for name, cells in rows.items():
        date, is_today, error = expected[name]
        assert cells[2] == (date or "-") and (cells[4] == "今日有更新") == is_today, cells
        assert (error is None) == (not cells[4].startswith("未能读取")), cells
