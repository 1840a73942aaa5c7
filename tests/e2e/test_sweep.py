# SPDX-License-Identifier: MIT
"""The sweep, `csrc-monitor --check-all`: every region checked without a window, reported as a
table or JSON lines, an exit status that tells the outcome, and a desktop notification."""

import datetime
import json
import os
import pty
import select
import shutil
import subprocess
import time
from pathlib import Path

import psutil
import pytest

from conftest import BEIJING, HEAD_OFFICE, PROGRAM, SHANGHAI
from csrc_testing.processes import alive, command_name, descendants, end_process
from csrc_testing.program import App, kill_web_processes
from csrc_testing.waits import wait_until

TIANJIN = "/tianjin/c103608/zfxxgk_zdgk.shtml?channelid=8dce98784326429e9c97515b634723fe"
SWEEP_TIMEOUT = 120
# The window's line first: the program with no arguments opens it.
USAGE = "usage: csrc-monitor\n       csrc-monitor --check-all"
NOTICE = "证监会今日有处罚更新"
SETTLE_MUST = "--settle must be a number of seconds that is not negative, such as 1, 0.5 or １.５"
HEADINGS = ["序号", "区域", "最新日期", "今日条数", "结果", "今日第一条"]
JSON_FIELDS = {"index", "region", "address", "newestDate", "today", "error", "seconds", "dateFrom", "todayCount",
               "entries", "checkedAt", "attempts"}


def serial_title(date: str, serial: int) -> str:
    """The fixture site's title of the entry with this serial (counted from the oldest)."""
    return f"行政处罚决定书〔{date[:4]}〕{serial}号"


def sweep(desktop, program_path, *arguments, env=None, timeout=SWEEP_TIMEOUT) -> subprocess.CompletedProcess:
    """Run the program with these arguments on the desktop; stdout and stderr are pipes."""
    return subprocess.run([program_path, *arguments], env=env or App(desktop, program_path).env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout)


def table_rows(stdout: str) -> dict[str, list[str]]:
    """The table's rows by region: the cells split on runs of two or more spaces."""
    lines = stdout.splitlines()
    assert lines[0].split() == HEADINGS, stdout
    rows = {}
    for line in lines[1:-1]:
        cells = [cell for cell in line.split("  ") if cell.strip()]
        rows[cells[1].strip()] = [cell.strip() for cell in cells]
    return rows


def column_starts(line: str) -> list[int]:
    """Screen columns where the cells of a table line start (a CJK character is two wide)."""
    starts, width, spaces = [], 0, 2
    for char in line:
        if char != " " and spaces >= 2:
            starts.append(width)
        spaces = spaces + 1 if char == " " else 0
        width += 2 if ord(char) >= 0x2E80 else 1
    return starts


@pytest.fixture
def mixed_site(site, today):
    """Head office today, 北京 an old date, 天津 a list without dates, 上海 a 404 page."""
    site.set_page(HEAD_OFFICE[1], dates=[today, "2023-01-01"])
    site.set_page(BEIJING, dates=["2024-05-06"])
    site.set_page(TIANJIN, dates=[])
    site.set_page(SHANGHAI, dates=[today], status=404)
    return site


MIXED = ["--region", "证监会总站", "--region", "北京", "--region", "天津", "--region", "上海"]


def test_a_mix_of_regions_gives_its_rows_in_the_table(desktop, program_path, mixed_site, today):
    run = sweep(desktop, program_path, "--check-all", *MIXED)
    assert run.returncode == 3, run.stderr
    rows = table_rows(run.stdout)
    assert list(rows) == ["证监会总站", "北京", "天津", "上海"], run.stdout
    assert rows["证监会总站"] == ["1", "证监会总站", today, "1", "今日有更新", serial_title(today, 2)]
    assert rows["北京"] == ["2", "北京", "2024-05-06", "0", "无"]
    assert rows["天津"] == ["3", "天津", "-", "-", "未能读取：页面上没有找到日期"]
    assert rows["上海"] == ["10", "上海", "-", "-", "未能读取：网页返回 HTTP 404"]
    assert run.stdout.splitlines()[-1] == "4 个区域：今日有更新 1 个，无更新 1 个，未能读取 2 个"
    # Every row's cells start where the heading's do, counted in screen columns.
    lines = run.stdout.splitlines()[:-1]
    heading = column_starts(lines[0])
    assert len(heading) == len(HEADINGS)
    for line in lines[1:]:
        assert column_starts(line)[:4] == heading[:4], run.stdout
    assert column_starts(lines[1])[5] == heading[5], "the title stands under its heading"
    # One English line per check on standard error, which is not a terminal here.
    assert "[1/4]" not in run.stderr and "\r" not in run.stderr
    for address in (HEAD_OFFICE[1], BEIJING, TIANJIN, SHANGHAI):
        assert sum(address in line for line in run.stderr.splitlines()) == 1, run.stderr


def test_a_mix_of_regions_gives_one_json_object_a_region(desktop, program_path, mixed_site, today):
    run = sweep(desktop, program_path, "-a", "--json", *MIXED)
    assert run.returncode == 3, run.stderr
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    base = f"http://127.0.0.1:{mixed_site.port}"
    expected = [
        (1, "证监会总站", base + HEAD_OFFICE[1], today, True, None),
        (2, "北京", base + BEIJING, "2024-05-06", False, None),
        (3, "天津", base + TIANJIN, None, False, "页面上没有找到日期"),
        (10, "上海", base + SHANGHAI, None, False, "网页返回 HTTP 404"),
    ]
    assert [(o["index"], o["region"], o["address"], o["newestDate"], o["today"], o["error"])
            for o in objects] == expected
    for found in objects:
        assert set(found) == JSON_FIELDS
        # Each check waits at least the settle delay of 1 s.
        assert 1.0 <= found["seconds"] < SWEEP_TIMEOUT
        # Local time with its offset, e.g. 2026-12-18T09:30:05+08:00.
        assert datetime.datetime.fromisoformat(found["checkedAt"]).utcoffset() is not None, found["checkedAt"]
    head, beijing = objects[0], objects[1]
    assert (head["dateFrom"], head["todayCount"]) == ("span", 1)
    assert head["entries"] == [
        {"date": today, "title": serial_title(today, 2), "number": None,
         "url": f"{base}/csrc/c101971/t{today.replace('-', '')}_2.shtml"},
        {"date": "2023-01-01", "title": serial_title("2023-01-01", 1), "number": None,
         "url": f"{base}/csrc/c101971/t20230101_1.shtml"}]
    assert (beijing["todayCount"], len(beijing["entries"])) == (0, 1)
    assert [o["entries"] for o in objects[2:]] == [[], []], "a check that read no date reads no entries"


# Each region a page of another kind: both layouts, dated today, earlier or not at all; the answers a
# throttling site gives; another region's list.
LAYOUT_CASES = [
    ("证监会总站", dict(layout="table", dates=["{today}", "{today}", "2026-01-02"]), "table", True, None),
    ("北京", dict(layout="span", dates=["{today}"]), "span", True, None),
    # The newest entry counts, not the first: an older one may be pinned on top.
    ("天津", dict(layout="span", dates=["2026-01-02", "{today}"]), "span", True, None),
    ("河北", dict(layout="span", dates=[]), None, False, "页面上没有找到日期"),
    ("山西", dict(layout="table", dates=["2026-01-02"]), "table", False, None),
    ("内蒙古", dict(layout="table", dates=[]), None, False, "页面上没有找到日期"),
    # The penalty table is the list where a page has it.
    ("辽宁", dict(layout="both", dates=["{today}"]), "table", True, None),
    ("吉林", dict(layout="empty"), None, False, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"),
    ("黑龙江", dict(layout="short"), None, False, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"),
    ("上海", dict(layout="home"), None, False, "网页上没有找到处罚列表（网站可能暂时限流，或页面已改版）"),
    ("江苏", dict(layout="table", status=403), None, False, "网页返回 HTTP 403"),
    ("浙江", dict(layout="table", dates=["{today}"], channel_meta="0c1b68108fca4de0b240caaa32f901ed"), None, False,
     "显示的不是该地区的列表页"),
]


def test_every_layout_and_throttled_answer_gives_its_outcome(desktop, program_path, site, today):
    for name, page, _, _, _ in LAYOUT_CASES:
        settings = dict(page)
        if "dates" in settings:
            settings["dates"] = [d.format(today=today) for d in settings["dates"]]
        site.set_page(PROGRAM.region(name).path, **settings)
    arguments = [part for name, *_ in LAYOUT_CASES for part in ("--region", name)]
    run = sweep(desktop, program_path, "-a", "--json", *arguments)
    assert run.returncode == 3, run.stderr
    found = {o["region"]: o for o in map(json.loads, run.stdout.splitlines())}
    assert [(name, found[name]["dateFrom"], found[name]["today"], found[name]["error"]) for name, *_ in LAYOUT_CASES] \
        == [(name, reader, is_today, error) for name, _, reader, is_today, error in LAYOUT_CASES]
    # The answers of a throttling site are tried once more, and stay what they were.
    throttled = {"吉林", "黑龙江", "上海", "江苏"}
    assert {name: found[name]["attempts"] for name, *_ in LAYOUT_CASES} == \
        {name: 2 if name in throttled else 1 for name, *_ in LAYOUT_CASES}

    # The table's entries: titles, 文号 and the protocol-relative links made absolute.
    base = f"http://127.0.0.1:{site.port}"
    head = found["证监会总站"]
    compact = today.replace("-", "")
    assert head["todayCount"] == 2
    assert head["entries"][:2] == [
        {"date": today, "title": serial_title(today, 3), "url": f"{base}/csrc/c101971/t{compact}_3.shtml",
         "number": f"〔{today[:4]}〕3号"},
        {"date": today, "title": serial_title(today, 2), "url": f"{base}/csrc/c101971/t{compact}_2.shtml",
         "number": f"〔{today[:4]}〕2号"}]
    assert len(head["entries"]) == 3
    assert any("check of 证监会总站 at " in line and "(from the list's table), today" in line
               for line in run.stderr.splitlines()), run.stderr


@pytest.mark.parametrize("regions, status, summary", [
    pytest.param(["北京", "上海"], 0, "2 个区域：今日有更新 0 个，无更新 2 个，未能读取 0 个", id="none-today"),
    pytest.param(["证监会总站", "北京"], 1, "2 个区域：今日有更新 1 个，无更新 1 个，未能读取 0 个", id="one-today"),
])
def test_the_exit_status_tells_whether_a_region_is_today(desktop, program_path, site, today, regions, status, summary):
    site.set_page(HEAD_OFFICE[1], dates=[today])
    arguments = [part for name in regions for part in ("--region", name)]
    run = sweep(desktop, program_path, "--check-all", *arguments)
    assert run.returncode == status, run.stdout + run.stderr
    assert run.stdout.splitlines()[-1] == summary


def test_all_regions_are_checked_in_directory_order(desktop, program_path, site, today):
    site.set_page(SHANGHAI, dates=[today])
    proc = subprocess.Popen([program_path, "--check-all", "--jobs", "6"], env=App(desktop, program_path).env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        # No window of the sweep is ever on the screen, while its pages load and run.
        shown, deadline = [], time.monotonic() + 300
        while proc.poll() is None and time.monotonic() < deadline:
            shown += [w["title"] for w in desktop.windows_of(proc.pid) if w["viewable"]]
            time.sleep(0.3)
        stdout, stderr = proc.communicate(timeout=10)
    finally:
        end_process(proc)
    assert shown == []
    assert proc.returncode == 1, stderr
    lines = stdout.splitlines()
    assert len(lines) == 1 + 37 + 1
    assert [line.split()[0] for line in lines[1:-1]] == [str(n) for n in range(1, 38)]
    assert [line.split()[4] for line in lines[1:-1]].count("今日有更新") == 1
    assert lines[10].split()[1:] == ["上海", today, "1", "今日有更新", serial_title(today, 1)]
    assert lines[-1] == "37 个区域：今日有更新 1 个，无更新 36 个，未能读取 0 个"
    assert len(set(site.page_requests())) == 37


def test_the_settle_text_is_read_as_the_window_reads_it(desktop, program_path, site, today):
    # The page fills its list 1.5 s after the list's data has come, with no
    # request meanwhile: settle "0" misses it, "２" (full-width) sees it.
    site.set_page(BEIJING, dates=[today], fill_delay_ms=1500)
    missed = sweep(desktop, program_path, "-a", "--json", "--region", "北京", "--settle", "0")
    assert missed.returncode == 3, missed.stderr
    assert json.loads(missed.stdout)["error"] == "页面上没有找到日期"
    seen = sweep(desktop, program_path, "-a", "--json", "--region", "北京", "--settle", "２")
    assert seen.returncode == 1, seen.stderr
    assert json.loads(seen.stdout)["today"] is True


@pytest.mark.parametrize("kills, status, today_read, error", [
    pytest.param(1, 1, True, None, id="once"),
    pytest.param(2, 3, False, "网页没有响应", id="in-both-attempts"),
])
def test_a_region_whose_page_process_crashes_is_checked_once_more(desktop, program_path, site, today, kills, status,
                                                                  today_read, error):
    list_request = "/searchList/" + PROGRAM.region("北京").channel
    site.set_page(BEIJING, dates=[today])
    proc = subprocess.Popen([program_path, "-a", "--json", "--region", "北京", "--settle", "5"],
                            env=App(desktop, program_path).env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        for attempt in range(1, kills + 1):
            # The page's list is in: the check waits out its settle delay.
            assert site.wait_for(lambda asked, served: sum(p.startswith(list_request) for p in served) >= attempt,
                                 SWEEP_TIMEOUT)
            kill_web_processes(proc)
        stdout, stderr = proc.communicate(timeout=SWEEP_TIMEOUT)
    finally:
        end_process(proc)
    assert proc.returncode == status, stderr
    found = json.loads(stdout)
    assert (found["today"], found["error"]) == (today_read, error), found
    assert site.page_requests() == [BEIJING, BEIJING], "the region's page, once more after the crash, and no more"


def test_region_twice_checks_exactly_those_two_pages(desktop, program_path, site):
    run = sweep(desktop, program_path, "--check-all", "--region", "上海", "--region", "北京")
    assert run.returncode == 0, run.stderr
    assert sorted(site.page_requests()) == sorted([BEIJING, SHANGHAI]), site.journal()
    assert [line.split()[1] for line in run.stdout.splitlines()[1:-1]] == ["北京", "上海"]


@pytest.mark.parametrize("arguments, message", [
    pytest.param(["--check-all", "--bogus"], "unknown option: --bogus", id="unknown-option"),
    pytest.param(["--check-all", "--jobs"], "option --jobs needs a value", id="missing-value"),
    pytest.param(["--check-all", "--jobs", "0"], '--jobs must be a whole number from 1 to 6, not "0"', id="jobs-0"),
    pytest.param(["--check-all", "--jobs", "7"], '--jobs must be a whole number from 1 to 6, not "7"', id="jobs-7"),
    pytest.param(["--check-all", "--region", "火星"], 'unknown region: "火星" (names as in the drop-down, e.g. 上海)',
                 id="unknown-region"),
    pytest.param(["--json"], "nothing to do: the options need --check-all, --backfill or --search", id="no-check-all"),
    # A bad value of any option is told, not read as something else.
    pytest.param(["--check-all", "--settle", "abc"], SETTLE_MUST + ', not "abc"', id="settle-letters"),
    pytest.param(["--check-all", "--settle=-3"], SETTLE_MUST + ', not "-3"', id="settle-negative"),
    pytest.param(["--check-all", "--settle", ""], SETTLE_MUST + ', not ""', id="settle-empty"),
    pytest.param(["--check-all", "--settle", "3s"], SETTLE_MUST + ', not "3s"', id="settle-with-unit"),
    pytest.param(["--check-all", "--jobs", "4x"], '--jobs must be a whole number from 1 to 6, not "4x"', id="jobs-4x"),
    pytest.param(["--check-all", "--region", ""], 'unknown region: "" (names as in the drop-down, e.g. 上海)',
                 id="region-empty"),
    pytest.param(["--check-all", "--new", "--state-dir="], "option --state-dir needs a value that is not empty",
                 id="state-dir-empty"),
    pytest.param(["--check-all", "--exec", ""], "option --exec needs a value that is not empty", id="exec-empty"),
    pytest.param(["--check-all", "--atom="], "option --atom needs a value that is not empty", id="atom-empty"),
    pytest.param(["--check-all", "--json=yes"], "option --json takes no value", id="flag-with-value"),
])
def test_a_usage_error_exits_2_and_loads_no_page(desktop, program_path, site, arguments, message):
    run = sweep(desktop, program_path, *arguments, timeout=30)
    assert run.returncode == 2
    first, *rest = run.stderr.splitlines()
    assert first == "csrc-monitor: " + message, run.stderr
    assert "\n".join(rest).startswith(USAGE)
    assert run.stdout == ""
    time.sleep(1)
    assert site.requests == [], site.journal()


def test_help_and_version_load_no_page(desktop, program_path, site):
    helped = sweep(desktop, program_path, "--help", timeout=30)
    assert helped.returncode == 0 and helped.stdout.startswith(USAGE) and "--jobs N" in helped.stdout
    version = sweep(desktop, program_path, "--version", timeout=30)
    assert version.returncode == 0 and version.stdout.startswith("csrc-monitor ")
    assert site.requests == []


def without_display(desktop, program_path, tmp_path, **changes) -> dict[str, str]:
    """The environment of a timer's run outside any desktop session: the session bus, no display."""
    env = App(desktop, program_path).env
    env.pop("DISPLAY")
    env.pop("WAYLAND_DISPLAY", None)
    env["TMPDIR"] = str(tmp_path)
    env.update(changes)
    return env


def knock_at_private_display(desktop, server: int) -> dict[str, bool] | None:
    """Whether a client gets into the sweep's own X server, without its cookie and with it; None
    while the server is not listening yet. Its display is the one beside the desktop's."""
    argv = psutil.Process(server).cmdline()
    cookie = argv[argv.index("-auth") + 1]
    ours = desktop.display.lstrip(":")
    displays = [p.name[1:] for p in Path("/tmp/.X11-unix").glob("X*") if p.name[1:] != ours]
    if len(displays) != 1:
        return None

    def gets_in(authority: str) -> bool:
        env = dict(desktop.env, DISPLAY=f":{displays[0]}", XAUTHORITY=authority)
        return subprocess.run(["xdpyinfo"], env=env, capture_output=True, timeout=10).returncode == 0

    if not gets_in(cookie):
        return None  # not ready, or no cookie of its own; asked again
    return {"without the cookie": gets_in("/dev/null"), "with it": True}


def test_without_a_display_it_makes_one_of_its_own_and_still_tells_the_desktop(desktop, program_path, site, today,
                                                                               notification_server, tmp_path):
    site.set_page(HEAD_OFFICE[1], dates=[today])
    env = without_display(desktop, program_path, tmp_path)
    # A settle delay long enough to knock at its display meanwhile.
    proc = subprocess.Popen([program_path, "--check-all", "--notify", "--settle", "3", "--region", "证监会总站",
                             "--region", "北京"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        servers, knocked = set(), None
        while proc.poll() is None:
            servers |= {pid for pid in descendants(proc.pid) if command_name(pid).endswith("Xvfb")}
            if servers and knocked is None:
                knocked = knock_at_private_display(desktop, next(iter(servers)))
            time.sleep(0.1)
        stdout, stderr = proc.communicate(timeout=10)
    finally:
        end_process(proc)
    assert proc.returncode == 1, stderr
    assert table_rows(stdout)["证监会总站"] == ["1", "证监会总站", today, "1", "今日有更新", serial_title(today, 1)]
    assert len(servers) == 1, "one virtual X server of its own"
    # Only the holder of its cookie gets in.
    assert knocked == {"without the cookie": False, "with it": True}
    # Its server and the folder of its cookie end with it.
    assert not any(alive(pid) for pid in servers)
    assert list(tmp_path.glob("csrc-monitor-display-*")) == []
    # The session's notification service is told, as from a run on the desktop.
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    assert notification_server() == [{"summary": NOTICE, "body": f"证监会总站\n证监会总站：{serial_title(today, 1)}",
                                      "appname": "csrc-monitor"}]


@pytest.mark.parametrize("changes, message", [
    pytest.param({"PATH": "/nonexistent"}, "no display to run the browser engine on, and Xvfb, which would make one, "
                 "is not installed (Debian: sudo apt install xvfb)", id="no-display-no-xvfb"),
    pytest.param({"DISPLAY": ":97", "PATH": "/nonexistent"}, "the display named by DISPLAY=:97 cannot be opened, and "
                 "Xvfb, which would make one, is not installed (Debian: sudo apt install xvfb)",
                 id="display-named-but-gone-no-xvfb"),
])
def test_without_a_usable_display_it_says_what_is_missing_and_loads_no_page(desktop, program_path, site, tmp_path,
                                                                            changes, message):
    run = sweep(desktop, program_path, "--check-all", env=without_display(desktop, program_path, tmp_path, **changes),
                timeout=30)
    assert run.returncode == 4, "no display is told apart from a usage error"
    assert run.stderr == f"csrc-monitor: {message}\n"
    assert run.stdout == "" and site.requests == []
    assert list(tmp_path.glob("csrc-monitor-display-*")) == []


@pytest.mark.parametrize("stale", [
    pytest.param({"DISPLAY": ":97"}, id="display"),
    pytest.param({"DISPLAY": ":97", "WAYLAND_DISPLAY": "wayland-97"}, id="display-and-wayland"),
])
def test_a_display_named_but_gone_is_like_none_it_makes_one_of_its_own(desktop, program_path, site, tmp_path, stale):
    """A timer's run after the session ended, with the session's DISPLAY left behind."""
    env = without_display(desktop, program_path, tmp_path, **stale)
    proc = subprocess.Popen([program_path, "--check-all", "--region", "北京"], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        servers = set()
        while proc.poll() is None:
            servers |= {pid for pid in descendants(proc.pid) if command_name(pid).endswith("Xvfb")}
            time.sleep(0.1)
        stdout, stderr = proc.communicate(timeout=10)
    finally:
        end_process(proc)
    assert proc.returncode == 0, stderr
    named = ", ".join(f"{name}={value}" for name, value in stale.items())
    assert stderr.splitlines()[0] == (f"csrc-monitor: the display named by {named} cannot be opened; the sweep runs "
                                      "on a virtual X server of its own (Xvfb)"), stderr
    assert table_rows(stdout)["北京"][:2] == ["2", "北京"], stdout
    assert len(servers) == 1 and not any(alive(pid) for pid in servers)
    assert list(tmp_path.glob("csrc-monitor-display-*")) == []


def run_with_terminal_stderr(desktop, program_path, *arguments) -> tuple[int, str, str]:
    """Run with standard error on a pseudo-terminal; returns (status, stdout, what the terminal got)."""
    master, slave = pty.openpty()
    proc = subprocess.Popen([program_path, *arguments], env=App(desktop, program_path).env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    terminal = b""
    deadline = time.monotonic() + SWEEP_TIMEOUT
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.5)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the program has closed its end
                    break
                if not chunk:
                    break
                terminal += chunk
            elif proc.poll() is not None:
                break
        stdout = proc.communicate(timeout=30)[0].decode()
    finally:
        end_process(proc)
        os.close(master)
    return proc.returncode, stdout, terminal.decode(errors="replace")


def test_a_progress_line_is_rewritten_only_on_a_terminal(desktop, program_path, site):
    status, stdout, terminal = run_with_terminal_stderr(desktop, program_path, "-a", "--jobs", "1",
                                                        "--region", "北京", "--region", "上海")
    assert status == 0, terminal
    assert "\r[1/2] 北京 无" in terminal and "\r[2/2] 上海 无" in terminal, repr(terminal)
    # Cleared at the end, so the table follows a clean line; nothing of it in standard output.
    assert terminal.endswith("\r\x1b[K"), repr(terminal)
    assert "[1/2]" not in stdout and stdout.splitlines()[-1].startswith("2 个区域")
    piped = sweep(desktop, program_path, "-a", "--region", "北京", "--region", "上海")
    assert piped.returncode == 0
    assert "[1/2]" not in piped.stderr and "\r" not in piped.stderr and "\x1b" not in piped.stderr


@pytest.fixture
def notification_server(desktop):
    """Debian's dunst on the desktop's display and session bus; gives a reader of what it received."""
    if not shutil.which("dunst"):
        pytest.fail("dunst is missing (scripts/install-deps.sh installs it)")
    server = subprocess.Popen(["dunst"], env=desktop.env, stdin=subprocess.DEVNULL,
                              stdout=open(desktop.workdir / "dunst.log", "ab"), stderr=subprocess.STDOUT,
                              start_new_session=True)
    wait_until(lambda: desktop.run(["dunstctl", "is-paused"]).returncode == 0, 20, "dunst on the session bus")

    def received() -> list[dict]:
        # Closed notifications go to the history, which dunstctl reads back.
        desktop.run(["dunstctl", "close-all"], check=True)
        history = json.loads(desktop.run(["dunstctl", "history"], check=True).stdout)
        return [{key: entry[key]["data"] for key in ("summary", "body", "appname")}
                for entry in history["data"][0]]

    yield received
    end_process(server)


def test_notify_tells_the_desktop_which_regions_are_today(desktop, program_path, site, today, notification_server):
    site.set_page(HEAD_OFFICE[1], dates=[today])
    site.set_page(SHANGHAI, dates=[today])
    site.set_page(BEIJING, dates=[today], status=404)
    run = sweep(desktop, program_path, "--check-all", "--notify", "--region", "证监会总站", "--region", "北京",
                "--region", "上海")
    assert run.returncode == 3, run.stderr
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    title = serial_title(today, 1)
    assert notification_server() == [
        {"summary": NOTICE, "body": f"证监会总站、上海\n证监会总站：{title}\n上海：{title}\n1 个区域未能读取最新日期",
         "appname": "csrc-monitor"}]


def test_notify_is_silent_when_there_is_nothing_to_tell(desktop, program_path, site, today, notification_server):
    run = sweep(desktop, program_path, "--check-all", "--notify", "--region", "北京")
    assert run.returncode == 0, run.stderr
    time.sleep(1)
    assert notification_server() == []
    # Without --notify, a region today tells nobody either.
    site.set_page(BEIJING, dates=[today])
    run = sweep(desktop, program_path, "--check-all", "--region", "北京")
    assert run.returncode == 1
    time.sleep(1)
    assert notification_server() == []
