# SPDX-License-Identifier: MIT
"""What is new, as the team meets it: `csrc-monitor --check-all --new` remembers the entries it has
read, reports only those it has not seen before, and delivers them to the desktop, to a command
(--exec, with the group-robot recipes) and to an Atom feed (--atom)."""

import http.server
import json
import os
import subprocess
import threading
import time
from pathlib import Path

import pytest

from conftest import BEIJING, SHANGHAI
from csrc_testing import timeouts
from csrc_testing.archive_file import ARCHIVE_NAME, archived_titles, files_beside
from csrc_testing.processes import end_process
from csrc_testing.program import App
from csrc_testing.waits import read_line, wait_until
from test_sweep import notification_server, sweep  # noqa: F401 (notification_server is a fixture)

RECIPES = Path(__file__).resolve().parents[2] / "data" / "recipes"
FIRST_RUN = "csrc-monitor: 首次运行：已记录现有条目，之后只报告新条目"
# The fixture's list comes at once after its page.
QUICK = ["--settle", "0.5"]


def entry(date: str, title: str, name: str) -> dict:
    """An entry of a fixture list, with a link of its own (a path on the site)."""
    return {"date": date, "title": title, "url": f"/decisions/{name}.shtml"}


# 上海's list before anything is added, newest first.
SHANGHAI_LIST = [entry("2026-12-10", "沪〔2026〕3号", "s3"), entry("2026-11-02", "沪〔2026〕2号", "s2"),
                 entry("2026-09-15", "沪〔2026〕1号", "s1")]
BEIJING_LIST = [entry("2026-12-01", "京〔2026〕9号", "b9")]


def run_new(desktop, program_path, state: Path, *arguments, env=None) -> subprocess.CompletedProcess:
    return sweep(desktop, program_path, "--check-all", "--new", "--state-dir", str(state), *QUICK, *arguments,
                 env=env)


def json_lines(run) -> list[dict]:
    return [json.loads(line) for line in run.stdout.splitlines()]


def new_titles(lines: list[dict]) -> dict[str, list[str]]:
    """Each region's new titles, from a run's JSON lines."""
    return {line["region"]: [e["title"] for e in line["newEntries"]] for line in lines}


def listed_news(run) -> list[list[str]]:
    """The lines after the table's 新条目： as [region, date, title, link]."""
    lines = run.stdout.splitlines()
    assert "新条目：" in lines, run.stdout
    return [line.split("  ") for line in lines[lines.index("新条目：") + 1:]]


def into_the_next_second() -> None:
    """Wait until the clock's second has changed: a memory times entries to the second."""
    time.sleep(1.05 - time.time() % 1)


def remembered(state: Path) -> dict[str, list[str]]:
    """Each region's remembered titles, as the archive in the state folder holds them."""
    return archived_titles(state / ARCHIVE_NAME)


def test_the_first_run_records_a_baseline_in_the_users_data_folder_and_reports_only_todays_entries(
        desktop, program_path, site, today, notification_server):  # noqa: F811  pytest passes the imported fixture
    # Where the desktop's user keeps data: $XDG_DATA_HOME is not set, so ~/.local/share; made
    # beforehand open to everyone, it is closed to the user.
    data = desktop.home / ".local/share/csrc-monitor"
    data.mkdir(parents=True)
    data.chmod(0o777)
    # Dated today: the baseline still tells of it; what is older it absorbs.
    site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)
    run = sweep(desktop, program_path, "--check-all", "--new", "--notify", "--region", "上海", *QUICK)
    assert run.returncode == 1, run.stdout + run.stderr
    assert FIRST_RUN in run.stderr.splitlines(), run.stderr
    assert [news[2] for news in listed_news(run)] == ["沪〔2026〕4号"], run.stdout
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    assert [notice["body"] for notice in notification_server()] == [
        f'上海：<a href="{site.base_url}/decisions/s4.shtml">沪〔2026〕4号</a>']
    assert remembered(data) == {"上海": ["沪〔2026〕4号", "沪〔2026〕3号", "沪〔2026〕2号", "沪〔2026〕1号"]}
    assert data.stat().st_mode & 0o777 == 0o700


def test_a_run_after_one_entry_was_added_reports_exactly_that_entry_and_the_next_run_nothing(
        desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    regions = ["--region", "上海", "--region", "北京"]
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    site.set_page(BEIJING, entries=BEIJING_LIST)
    first = run_new(desktop, program_path, state, "--json", *regions)
    assert first.returncode == 0, first.stderr
    assert new_titles(json_lines(first)) == {"北京": [], "上海": []}

    site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)
    second = run_new(desktop, program_path, state, "--json", *regions)
    assert second.returncode == 1, second.stderr
    lines = json_lines(second)
    assert new_titles(lines) == {"北京": [], "上海": ["沪〔2026〕4号"]}
    (added,) = next(line for line in lines if line["region"] == "上海")["newEntries"]
    assert added["date"] == today and added["url"] == site.base_url + "/decisions/s4.shtml", added
    assert "首次运行" not in second.stderr

    # The same entries again: nothing, and the table says so.
    third = run_new(desktop, program_path, state, *regions)
    assert third.returncode == 0, third.stderr
    assert third.stdout.splitlines()[-1] == "没有新条目", third.stdout


def test_an_older_dated_entry_that_appears_later_is_reported_and_a_seen_one_that_moved_is_not(
        desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0
    # One published late with an earlier date, between seen ones; a seen one moved down with a new
    # date and title.
    site.set_page(SHANGHAI, entries=[
        entry(today, "沪〔2026〕5号", "s5"), SHANGHAI_LIST[1], entry("2025-06-30", "沪〔2025〕9号", "s9"),
        dict(SHANGHAI_LIST[0], date="2026-12-11", title="沪〔2026〕3号（更正）"), SHANGHAI_LIST[2]])
    run = run_new(desktop, program_path, state, "--region", "上海")
    assert run.returncode == 1, run.stderr
    base = site.base_url
    assert listed_news(run) == [["上海", today, "沪〔2026〕5号", base + "/decisions/s5.shtml"],
                                ["上海", "2025-06-30", "沪〔2025〕9号", base + "/decisions/s9.shtml"]]
    # The memory keeps the latest title of the one that moved.
    assert "沪〔2026〕3号（更正）" in remembered(state)["上海"]


def test_a_region_that_cannot_be_read_keeps_its_memory(desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST, status=404)
    unread = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert unread.returncode == 3, unread.stderr
    assert json_lines(unread)[0]["error"] == "网页返回 HTTP 404"
    assert remembered(state) == {"上海": ["沪〔2026〕3号", "沪〔2026〕2号", "沪〔2026〕1号"]}
    # Read again: what appeared meanwhile is new, the rest is still known, and no baseline is taken.
    site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)
    back = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert back.returncode == 1, back.stderr
    assert new_titles(json_lines(back)) == {"上海": ["沪〔2026〕4号"]}
    assert "首次运行" not in back.stderr


def test_a_corrupt_memory_is_moved_aside_with_a_message_and_the_sweep_goes_on(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    state.mkdir()
    damaged = '{"format":1,"regions":{"上海":{"firstRun":"2026-12-01T09:30:00+08:00","entries":[{"url":'
    (state / "seen-entries.json").write_text(damaged, encoding="utf-8")
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    run = run_new(desktop, program_path, state, "--region", "上海")
    assert run.returncode == 3, run.stderr
    aside = [p for p in state.iterdir() if p.name.startswith("seen-entries.json.unreadable-")]
    assert len(aside) == 1, list(state.iterdir())
    assert aside[0].read_text(encoding="utf-8") == damaged
    message = next(line for line in run.stderr.splitlines() if "could not be read" in line)
    assert str(aside[0]) in message and "moved aside" in message, run.stderr
    # The sweep went on: the table is there and the memory is whole again.
    assert run.stdout.splitlines()[1].split()[1] == "上海", run.stdout
    assert remembered(state) == {"上海": ["沪〔2026〕3号", "沪〔2026〕2号", "沪〔2026〕1号"]}


def test_two_sweeps_started_together_both_finish_and_the_memory_holds_every_entry_of_both(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    site.set_page(BEIJING, entries=BEIJING_LIST)
    runs = [subprocess.Popen([program_path, "--check-all", "--new", "--state-dir", str(state), *QUICK,
                              "--region", region], env=App(desktop, program_path).env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            for region in ("上海", "北京")]
    for run in runs:
        run.communicate(timeout=120)
        assert run.returncode == 0
    assert remembered(state) == {"上海": ["沪〔2026〕3号", "沪〔2026〕2号", "沪〔2026〕1号"],
                                 "北京": ["京〔2026〕9号"]}
    assert files_beside(state) == [ARCHIVE_NAME]


def test_exec_gets_the_runs_json_lines_only_when_something_is_new_and_a_failing_command_exits_3(
        desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    got = tmp_path / "got.jsonl"
    receive = f"cat > '{got}'"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    baseline = run_new(desktop, program_path, state, "--region", "上海", "--exec", receive)
    assert baseline.returncode == 0, baseline.stderr
    assert not got.exists(), "nothing was new, so the command must not run"

    # A title a shell would act on, were it ever put on a command line.
    title = f"沪〔2026〕4号 $(touch {tmp_path}/touched) `touch {tmp_path}/ticked`"
    site.set_page(SHANGHAI, entries=[entry(today, title, "s4")] + SHANGHAI_LIST)
    run = run_new(desktop, program_path, state, "--json", "--region", "上海", "--exec", receive)
    assert run.returncode == 1, run.stderr
    assert got.read_text(encoding="utf-8") == run.stdout
    assert new_titles([json.loads(line) for line in got.read_text(encoding="utf-8").splitlines()]) == {"上海": [title]}
    assert not (tmp_path / "touched").exists() and not (tmp_path / "ticked").exists()

    site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕5号", "s5"), entry(today, title, "s4")] + SHANGHAI_LIST)
    failed = run_new(desktop, program_path, state, "--region", "上海", "--exec", "echo refused; exit 7")
    assert failed.returncode == 3, failed.stderr
    assert "csrc-monitor: the --exec command failed: it exited with status 7" in failed.stderr.splitlines()
    # The command's own output goes to standard error, never into the table.
    assert "refused" in failed.stderr.splitlines() and "refused" not in failed.stdout

    # Without --new, a region dated today is what is reported.
    got.unlink()
    today_run = sweep(desktop, program_path, "--check-all", "--region", "上海", *QUICK, "--exec", receive)
    assert today_run.returncode == 1, today_run.stderr
    assert [line["today"] for line in map(json.loads, got.read_text(encoding="utf-8").splitlines())] == [True]


class Robot:
    """A group robot's webhook on loopback: takes every POST, answers as the robot does, and notes
    whether any process then had the webhook's key on its command line."""

    def __init__(self, key: str, answer: dict):
        self.key = key
        self.answer = answer
        self.posts: list[dict] = []
        robot = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
                command_lines = []
                for pid in filter(str.isdigit, os.listdir("/proc")):
                    try:
                        command_lines.append(Path(f"/proc/{pid}/cmdline").read_bytes())
                    except OSError:
                        pass
                robot.posts.append({
                    "path": self.path, "type": self.headers.get("Content-Type"), "body": json.loads(body),
                    "curl_seen": any(line.startswith(b"curl\0") for line in command_lines),
                    "key_on_a_command_line": any(robot.key.encode() in line for line in command_lines)})
                reply = json.dumps(robot.answer).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(reply)))
                self.end_headers()
                self.wfile.write(reply)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path: str) -> str:
        return f"http://127.0.0.1:{self.server.server_address[1]}{path}"

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


ROBOTS = {
    "wecom": ("wecom-robot.sh", "CSRC_WECOM_WEBHOOK_FILE", "/cgi-bin/webhook/send?key="),
    "dingtalk": ("dingtalk-robot.sh", "CSRC_DINGTALK_WEBHOOK_FILE", "/robot/send?access_token="),
}


def robot_text(name: str, body: dict) -> str:
    """The Markdown the robot was sent, after checking the payload has the robot's documented shape."""
    assert body["msgtype"] == "markdown"
    if name == "wecom":
        assert set(body) == {"msgtype", "markdown"} and set(body["markdown"]) == {"content"}
        assert len(body["markdown"]["content"].encode("utf-8")) <= 4096
        return body["markdown"]["content"]
    assert set(body) == {"msgtype", "markdown"} and set(body["markdown"]) == {"title", "text"}
    assert "处罚" in body["markdown"]["title"]  # the keyword of the robot's security setting
    return body["markdown"]["text"]


@pytest.mark.parametrize("name", ["wecom", "dingtalk"])
def test_the_robot_recipes_post_the_new_entries_in_the_robots_shape(desktop, program_path, site, tmp_path, today,
                                                                    name):
    script, variable, path = ROBOTS[name]
    key = "k3y-" + name + "-5ecret"
    robot = Robot(key, {"errcode": 0, "errmsg": "ok"})
    webhook = tmp_path / "webhook"
    webhook.write_text(robot.url(path + key) + "\n")
    webhook.chmod(0o600)
    env = App(desktop, program_path).env | {variable: str(webhook)}
    recipe = ["--exec", str(RECIPES / script)]
    state = tmp_path / "state"
    try:
        site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
        site.set_page(BEIJING, entries=BEIJING_LIST)
        regions = ["--region", "北京", "--region", "上海"]
        assert run_new(desktop, program_path, state, *regions, *recipe, env=env).returncode == 0
        assert robot.posts == []
        site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)
        site.set_page(BEIJING, entries=[entry("2026-11-30", "京〔2026〕8号 [更正]", "b8")] + BEIJING_LIST)
        run = run_new(desktop, program_path, state, *regions, *recipe, env=env)
        assert run.returncode == 1, run.stderr
        (post,) = robot.posts
        assert post["path"] == path + key and post["type"] == "application/json"
        text = robot_text(name, post["body"])
        gap = "\n" if name == "wecom" else "\n\n"
        base = site.base_url
        assert text.split(gap) == [
            "**证监会有 2 条新的处罚信息**",
            f"北京 2026-11-30 [京〔2026〕8号  更正 ]({base}/decisions/b8.shtml)",
            f"上海 {today} [沪〔2026〕4号]({base}/decisions/s4.shtml)"]
        assert post["curl_seen"] and not post["key_on_a_command_line"]
        assert key not in run.stderr and key not in run.stdout

        # A robot that refuses the message fails the run, and says why.
        robot.answer = {"errcode": 93000, "errmsg": "invalid webhook url"}
        site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕5号", "s5"), entry(today, "沪〔2026〕4号", "s4")]
                      + SHANGHAI_LIST)
        refused = run_new(desktop, program_path, state, *regions, *recipe, env=env)
        assert refused.returncode == 3, refused.stderr
        assert "invalid webhook url" in refused.stderr and key not in refused.stderr
    finally:
        robot.stop()


def robot_message(entries: list) -> str:
    """The text robot-message.jq makes of one region's new entries, within the WeCom recipe's 4000 bytes."""
    lines = json.dumps({"region": "上海", "today": False, "newestDate": "2026-12-10", "entries": [],
                        "newEntries": entries}, ensure_ascii=False)
    made = subprocess.run(["jq", "--slurp", "--compact-output", "--arg", "gap", "\n", "--argjson", "limit", "4000",
                           "-f", str(RECIPES / "robot-message.jq")],
                          input=lines.encode(), capture_output=True, check=True)
    text = json.loads(made.stdout)["text"]  # fails on a character cut in two
    assert len(text.encode()) <= 4000
    return text


def test_the_robot_message_cuts_a_line_too_long_for_it_at_a_character():
    second = {"date": "2026-12-09", "title": "沪〔2026〕2号", "url": "https://x/b"}
    # A title too long: cut, still a link; what comes after it no longer fits, and is counted.
    heading, first, rest = robot_message([{"date": "2026-12-10", "title": "罚" * 3000, "url": "https://x/a(1)"},
                                          second]).split("\n")
    assert heading == "**证监会有 2 条新的处罚信息**" and rest == "等 2 条"
    assert first.startswith("上海 2026-12-10 [罚罚") and first.endswith("罚…](https://x/a%281%29)")
    assert len(first.encode()) > 3800
    # A link too long to be one: the line as text.
    assert robot_message([{"date": "2026-12-10", "title": "长标题", "url": "https://x/" + "p" * 5000}, second]) == (
        "**证监会有 2 条新的处罚信息**\n上海 2026-12-10 长标题\n上海 2026-12-09 [沪〔2026〕2号](https://x/b)")


def test_the_robot_message_names_a_decisions_parties_and_fine_after_the_region_and_the_watch_hits_first():
    def decided(title: str, parties: list, fine, attachments=(), hits=()) -> dict:
        return {"date": "2026-12-10", "title": title, "url": "https://x/" + title, "fine": fine,
                "parties": [{"name": name, "kind": "person", "measures": []} for name in parties],
                "attachments": list(attachments), "watchHits": list(hits)}

    assert robot_message([
        decided("a", ["某某股份有限公司", "甲某", "乙某"], 600000, hits=["乙某"]),
        decided("b", ["丙某"], 15000),
        decided("c", [], None, attachments=[{"name": "决定书.pdf", "url": "https://x/c.pdf"}]),
        {"date": "2026-12-09", "title": "d", "url": "https://x/d"},
    ]).split("\n") == [
        "**证监会有 4 条新的处罚信息**", "关注名单：乙某",
        "上海：某某股份有限公司等 3 人，罚款 60 万元 2026-12-10 [a](https://x/a)",
        "上海：丙某，罚款 1.5 万元 2026-12-10 [b](https://x/b)",
        "上海：见附件 2026-12-10 [c](https://x/c)",
        "上海 2026-12-09 [d](https://x/d)"]


def test_the_atom_feed_parses_and_holds_the_entries_seen_newest_first(desktop, program_path, site, tmp_path, today):
    import feedparser

    state, feed = tmp_path / "state", tmp_path / "public" / "csrc.xml"
    feed.parent.mkdir()
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    site.set_page(BEIJING, entries=BEIJING_LIST)
    regions = ["--region", "北京", "--region", "上海"]
    assert run_new(desktop, program_path, state, *regions, "--atom", str(feed)).returncode == 0
    into_the_next_second()
    site.set_page(SHANGHAI, entries=[entry("2025-06-30", "沪〔2025〕9号 & 更正", "s9")] + SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, *regions, "--atom", str(feed)).returncode == 1

    parsed = feedparser.parse(feed.read_bytes())
    assert not parsed.bozo, parsed.get("bozo_exception")
    assert parsed.version == "atom10"
    base = site.base_url
    # The one first seen last comes first, though its date is the oldest.
    assert [(e.id, e.title, e.link, e.published[:10]) for e in parsed.entries] == [
        (base + "/decisions/s9.shtml", "上海：沪〔2025〕9号 & 更正", base + "/decisions/s9.shtml", "2025-06-30"),
        (base + "/decisions/s3.shtml", "上海：沪〔2026〕3号", base + "/decisions/s3.shtml", "2026-12-10"),
        (base + "/decisions/b9.shtml", "北京：京〔2026〕9号", base + "/decisions/b9.shtml", "2026-12-01"),
        (base + "/decisions/s2.shtml", "上海：沪〔2026〕2号", base + "/decisions/s2.shtml", "2026-11-02"),
        (base + "/decisions/s1.shtml", "上海：沪〔2026〕1号", base + "/decisions/s1.shtml", "2026-09-15")]
    assert parsed.entries[0].updated_parsed > parsed.entries[1].updated_parsed
    # Replaced whole: nothing but the feed is left in its folder.
    assert [p.name for p in feed.parent.iterdir()] == ["csrc.xml"]


def test_the_notification_names_each_new_entry_with_a_link_to_it(desktop, program_path, site, tmp_path, today,
                                                                 notification_server):  # noqa: F811  the fixture
    capabilities = desktop.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.Notifications",
                                "/org/freedesktop/Notifications", "org.freedesktop.Notifications.GetCapabilities"],
                               check=True).stdout
    assert '"body-hyperlinks"' in capabilities, capabilities
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    site.set_page(BEIJING, entries=BEIJING_LIST)
    regions = ["--region", "北京", "--region", "上海"]
    assert run_new(desktop, program_path, state, *regions, "--notify").returncode == 0
    six = [entry(today, f"沪〔2026〕{n}号", f"s{n}") for n in range(9, 3, -1)]
    site.set_page(SHANGHAI, entries=six + SHANGHAI_LIST)
    site.set_page(BEIJING, entries=[entry("2026-11-30", "京〔2026〕8号 A&B", "b8")] + BEIJING_LIST)
    run = run_new(desktop, program_path, state, *regions, "--notify")
    assert run.returncode == 1, run.stderr
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    (notice,) = notification_server()
    base = site.base_url
    assert notice["summary"] == "证监会有 7 条新的处罚信息"
    assert notice["body"].split("\n") == [
        f'北京：<a href="{base}/decisions/b8.shtml">京〔2026〕8号 A&amp;B</a>',
        *[f'上海：<a href="{base}/decisions/s{n}.shtml">沪〔2026〕{n}号</a>' for n in (9, 8, 7, 6)],
        "等 7 条"]

    # Nothing new: no notification.
    assert run_new(desktop, program_path, state, *regions, "--notify").returncode == 0
    time.sleep(1)
    assert notification_server() == [notice]


def test_a_server_that_reads_no_links_gets_the_titles_as_it_reads_them(desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0
    added = []
    for n, (capabilities, line) in enumerate([
            # Plain text: the title as the page has it; markup without links: escaped, and no tag.
            ("body", "上海：沪〔2026〕{n}号 A&B <更正>"),
            ("body,body-markup", "上海：沪〔2026〕{n}号 A&amp;B &lt;更正&gt;")], start=4):
        added.insert(0, entry(today, f"沪〔2026〕{n}号 A&B <更正>", f"s{n}"))
        site.set_page(SHANGHAI, entries=added + SHANGHAI_LIST)
        record = tmp_path / f"notifications-{n}.jsonl"
        server = subprocess.Popen(
            ["/usr/bin/python3", "-m", "csrc_testing.notification_recorder", "--capabilities", capabilities,
             "--record", str(record)],
            env=desktop.env | {"PYTHONPATH": os.environ["PYTHONPATH"]}, stdout=subprocess.PIPE,
            stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            assert read_line(server.stdout.fileno(), timeouts.DESKTOP_PART, "the notification server") == "ready"
            run = run_new(desktop, program_path, state, "--region", "上海", "--notify")
            assert run.returncode == 1, run.stderr
        finally:
            end_process(server)
        (notice,) = [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines()]
        assert notice == {"summary": "证监会有 1 条新的处罚信息", "body": line.format(n=n), "appname": "csrc-monitor"}


def test_a_notification_that_cannot_be_delivered_exits_3(desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0
    site.set_page(SHANGHAI, entries=[entry(today, "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)
    env = App(desktop, program_path).env
    env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={tmp_path}/no-bus"
    run = run_new(desktop, program_path, state, "--region", "上海", "--notify", env=env)
    assert run.returncode == 3, run.stderr
    assert any(line.startswith("csrc-monitor: could not notify the desktop: ") for line in run.stderr.splitlines()), \
        run.stderr
    # What was new is still told on standard output.
    assert listed_news(run)[0][2] == "沪〔2026〕4号"
