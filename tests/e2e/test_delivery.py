# SPDX-License-Identifier: MIT
"""A new entry reaches each channel (the desktop's notification, --exec) at least once: a run that cannot
deliver it keeps it, and the next run delivers it; a damaged memory never hides news; a run that could
not tell what is new says so instead of "没有新条目"."""

import contextlib
import datetime
import json
import os
import re
import signal
import subprocess
from pathlib import Path

import pytest

from conftest import BEIJING, SHANGHAI
from csrc_testing import timeouts
from csrc_testing.archive_file import ARCHIVE_NAME, archived_titles, files_beside
from csrc_testing.processes import end_process
from csrc_testing.program import App
from csrc_testing.waits import read_line, wait_until
from test_whats_new import QUICK, SHANGHAI_LIST, entry, json_lines, run_new

NEW = "沪〔2026〕4号"
NOTICE = {"summary": "证监会有 1 条新的处罚信息", "body": f"上海：{NEW}", "appname": "csrc-monitor"}
# A bus with no service to start: nothing on it takes a notification.
EMPTY_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow own="*"/></policy></busconfig>
"""


@contextlib.contextmanager
def recorded_notifications(desktop, record: Path):
    """A notification server on the desktop's bus that writes down what it takes, while the block runs."""
    server = subprocess.Popen(
        ["/usr/bin/python3", "-m", "csrc_testing.notification_recorder", "--capabilities", "body",
         "--record", str(record)],
        env=desktop.env | {"PYTHONPATH": os.environ["PYTHONPATH"]}, stdout=subprocess.PIPE,
        stdin=subprocess.DEVNULL, start_new_session=True)
    try:
        assert read_line(server.stdout.fileno(), timeouts.DESKTOP_PART, "the notification server") == "ready"
        yield
    finally:
        end_process(server)


def taken(record: Path) -> list[dict]:
    """The notifications the server took, and forgets them."""
    if not record.exists():
        return []
    notices = [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines()]
    record.write_text("")
    return notices


def commanded(got: Path) -> list[str]:
    """The titles of the new entries the command was given, and forgets them."""
    if not got.exists():
        return []
    titles = [e["title"] for line in got.read_text(encoding="utf-8").splitlines()
              for e in json.loads(line)["newEntries"]]
    got.unlink()
    return titles


@contextlib.contextmanager
def empty_bus(tmp_path: Path):
    folder = tmp_path / "empty-bus"
    folder.mkdir()
    config = folder / "bus.conf"
    config.write_text(EMPTY_BUS_CONFIG)
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                            "--print-address=1"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
                           start_new_session=True)
    try:
        yield read_line(bus.stdout.fileno(), timeouts.DESKTOP_PART, "the empty bus")
    finally:
        end_process(bus)


# Each way a run fails to deliver: the channels it delivers through, which of them fail, and the run.
def no_bus(desktop, program_path, state, tmp_path, channels):
    env = App(desktop, program_path).env | {"DBUS_SESSION_BUS_ADDRESS": f"unix:path={tmp_path}/no-bus"}
    return run_new(desktop, program_path, state, "--region", "上海", *channels, env=env).returncode


def no_notification_service(desktop, program_path, state, tmp_path, channels):
    with empty_bus(tmp_path) as address:
        env = App(desktop, program_path).env | {"DBUS_SESSION_BUS_ADDRESS": address}
        return run_new(desktop, program_path, state, "--region", "上海", *channels, env=env).returncode


def command(line: str):
    def failing(desktop, program_path, state, tmp_path, channels):
        channels = [line if channel == "RECEIVE" else channel for channel in channels]
        with recorded_notifications(desktop, tmp_path / "notices.jsonl"):
            return run_new(desktop, program_path, state, "--region", "上海", *channels).returncode
    return failing


def terminated_during_the_command(desktop, program_path, state, tmp_path, channels):
    started = tmp_path / "command.pid"
    channels = [f"echo $$ > '{started}'; exec sleep 60" if c == "RECEIVE" else c for c in channels]
    with open(tmp_path / "terminated.err", "wb") as errors:
        run = subprocess.Popen([program_path, "--check-all", "--new", "--state-dir", str(state), *QUICK,
                                "--region", "上海", *channels], env=App(desktop, program_path).env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            wait_until(lambda: started.exists() and started.read_text().strip(), 60, "the command to start")
            run.send_signal(signal.SIGTERM)  # as the session's end sends it
            code = run.wait(timeout=30)
        finally:
            end_process(run)
            os.kill(int(started.read_text()), signal.SIGKILL)
    return code


FAILURES = {
    "no session bus": (["--notify"], {"notification"}, no_bus),
    "no notification service": (["--notify"], {"notification"}, no_notification_service),
    "the command exits 1": (["--exec", "RECEIVE"], {"command"}, command("exit 1")),
    "the command outlives its bound": (["--exec", "RECEIVE"], {"command"}, command("exec sleep 60")),
    "SIGTERM while the command runs": (["--exec", "RECEIVE"], {"command"}, terminated_during_the_command),
    "the command fails, the notification is taken": (
        ["--notify", "--exec", "RECEIVE"], {"command"}, command("exit 1")),
}


@pytest.mark.parametrize("failure", FAILURES, ids=list(FAILURES))
def test_an_entry_a_run_could_not_deliver_is_delivered_by_the_next_run_to_the_channel_that_missed_it(
        desktop, program_path, site, tmp_path, today, failure):
    channels, failing, fail = FAILURES[failure]
    state, got, record = tmp_path / "state", tmp_path / "got.jsonl", tmp_path / "notices.jsonl"
    receive = [f"cat > '{got}'" if channel == "RECEIVE" else channel for channel in channels]
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0

    site.set_page(SHANGHAI, entries=[entry(today, NEW, "s4")] + SHANGHAI_LIST)
    code = fail(desktop, program_path, state, tmp_path, channels)
    assert code == (-signal.SIGTERM if fail is terminated_during_the_command else 3), code
    took_it = taken(record)
    if "notification" in channels and "notification" not in failing:
        assert took_it == [NOTICE]

    # Nothing new since: the next run delivers exactly what was missed, where it was missed.
    with recorded_notifications(desktop, record):
        delivered = run_new(desktop, program_path, state, "--region", "上海", *receive)
    assert delivered.returncode == 1, delivered.stderr
    assert taken(record) == ([NOTICE] if "notification" in failing else [])
    assert commanded(got) == ([NEW] if "command" in failing else [])

    # Delivered: never again.
    with recorded_notifications(desktop, record):
        after = run_new(desktop, program_path, state, "--region", "上海", *receive)
    assert after.returncode == 0, after.stderr
    assert taken(record) == [] and commanded(got) == []


def since_date(stderr: str) -> str:
    """The date from which a run without a readable memory reports entries as new."""
    found = re.search(r"every entry dated (\d{4}-\d{2}-\d{2}) or later is reported as new", stderr)
    assert found, stderr
    return found.group(1)


def earlier_record(site) -> str:
    """上海's list as the earlier version kept it in seen-entries.json, first read on 1 December."""
    first = "2026-12-01T09:30:00+08:00"
    return json.dumps({"format": 1, "regions": {"上海": {"firstRun": first, "entries": [
        {"url": site.base_url + e["url"], "title": e["title"], "date": e["date"], "firstSeen": first,
         "lastSeen": first} for e in SHANGHAI_LIST]}}}, ensure_ascii=False)


def damage(kind: str, damaged: Path, tmp_path: Path) -> None:
    damaged.unlink(missing_ok=True)
    if kind == "fifo":
        fifo = tmp_path / "fifo"
        os.mkfifo(fifo)
        damaged.symlink_to(fifo)
    elif kind == "huge":
        with open(damaged, "wb") as huge:
            huge.truncate(65 * 1024 * 1024)
    else:
        damaged.write_bytes(kind.encode())
    # Last written on 1 November: what is dated since then may be news.
    moment = datetime.datetime(2026, 11, 1, 12, 0).timestamp()
    os.utime(damaged, (moment, moment))


# The earlier version's record, found damaged when it is taken into the archive: (damage, whether a
# readable previous generation lies beside it).
OLD_RECORD_DAMAGES = {
    "truncated": ('{"format":1,"regions":{"上海":', False),
    "NUL bytes": ('{"format":1,\0\0\0', True),
    "an empty list": ("[]", True),
    "an unknown format": ('{"format":4294967297,"regions":{}}', False),
    "over 64 MiB": ("huge", False),
    "a link to a FIFO": ("fifo", False),
}


@pytest.mark.parametrize("damaged", OLD_RECORD_DAMAGES, ids=list(OLD_RECORD_DAMAGES))
def test_a_damaged_earlier_record_is_recovered_or_reports_everything_since_it_was_written_and_exits_3(
        desktop, program_path, site, tmp_path, today, damaged):
    kind, with_previous = OLD_RECORD_DAMAGES[damaged]
    state = tmp_path / "state"
    state.mkdir()
    record = state / "seen-entries.json"
    if with_previous:
        (state / "seen-entries.json.previous").write_text(earlier_record(site), encoding="utf-8")
    damage(kind, record, tmp_path)

    site.set_page(SHANGHAI, entries=[entry(today, NEW, "s4")] + SHANGHAI_LIST)
    run = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert run.returncode == 3, run.stderr
    assert any("could not be read" in line and "moved aside" in line for line in run.stderr.splitlines()), run.stderr
    (line,) = json_lines(run)
    news = [e["title"] for e in line["newEntries"]]
    if with_previous:
        assert "taken from its previous generation" in run.stderr
        assert news == [NEW]
    else:
        assert since_date(run.stderr) == "2026-11-01"
        assert news == [NEW, "沪〔2026〕3号", "沪〔2026〕2号"]
    assert "首次运行" not in run.stderr

    # The archive holds it all: the next run has nothing new and says so.
    again = run_new(desktop, program_path, state, "--region", "上海")
    assert again.returncode == 0, again.stderr
    assert again.stdout.splitlines()[-1] == "没有新条目"


# What becomes of the archive's bytes.
ARCHIVE_DAMAGES = {"truncated": lambda kept: kept[:8192], "garbage": lambda kept: b"not a database at all"}


@pytest.mark.parametrize("damaged", ARCHIVE_DAMAGES, ids=list(ARCHIVE_DAMAGES))
def test_a_damaged_archive_is_moved_aside_and_reports_everything_since_it_was_written_and_exits_3(
        desktop, program_path, site, tmp_path, today, damaged):
    state = tmp_path / "state"
    archive = state / ARCHIVE_NAME
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0
    for passing in ("-wal", "-shm"):
        assert not archive.with_name(archive.name + passing).exists(), "the run left its log written back"
    damaged_bytes = ARCHIVE_DAMAGES[damaged](archive.read_bytes())
    archive.write_bytes(damaged_bytes)
    moment = datetime.datetime(2026, 11, 1, 12, 0).timestamp()
    os.utime(archive, (moment, moment))

    site.set_page(SHANGHAI, entries=[entry(today, NEW, "s4")] + SHANGHAI_LIST)
    run = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert run.returncode == 3, run.stderr
    (aside,) = [state / name for name in files_beside(state) if name.startswith(ARCHIVE_NAME + ".unreadable-")]
    assert aside.read_bytes() == damaged_bytes, "the damaged file is kept as it was"
    assert any(str(aside) in line and "moved aside" in line for line in run.stderr.splitlines()), run.stderr
    assert since_date(run.stderr) == "2026-11-01"
    (line,) = json_lines(run)
    assert [e["title"] for e in line["newEntries"]] == [NEW, "沪〔2026〕3号", "沪〔2026〕2号"]

    again = run_new(desktop, program_path, state, "--region", "上海")
    assert again.returncode == 0, again.stderr
    assert again.stdout.splitlines()[-1] == "没有新条目"


def test_the_earlier_record_is_taken_in_once_and_nothing_is_reported_twice(
        desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    state.mkdir()
    (state / "seen-entries.json").write_text(earlier_record(site), encoding="utf-8")
    site.set_page(SHANGHAI, entries=[entry(today, NEW, "s4")] + SHANGHAI_LIST)
    first = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert first.returncode == 1, first.stderr
    assert [[e["title"] for e in line["newEntries"]] for line in json_lines(first)] == [[NEW]]
    assert "首次运行" not in first.stderr
    (retired,) = [p for p in state.iterdir() if p.name.startswith("seen-entries.json.")]
    assert retired.name.startswith("seen-entries.json.imported-") and not (state / "seen-entries.json").exists()
    assert archived_titles(state / ARCHIVE_NAME) == {"上海": [NEW, "沪〔2026〕3号", "沪〔2026〕2号", "沪〔2026〕1号"]}

    again = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert again.returncode == 0, again.stderr
    assert [line["newEntries"] for line in json_lines(again)] == [[]]


def test_a_run_that_cannot_use_its_memory_or_read_any_region_says_it_could_not_tell(
        desktop, program_path, site, tmp_path, today):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    assert run_new(desktop, program_path, state, "--region", "上海").returncode == 0

    # A state folder made read-only.
    subprocess.run(["mount", "--bind", str(state), str(state)], check=True)
    try:
        subprocess.run(["mount", "-o", "remount,bind,ro", str(state)], check=True)
        site.set_page(SHANGHAI, entries=[entry(today, NEW, "s4")] + SHANGHAI_LIST)
        blind = run_new(desktop, program_path, state, "--region", "上海")
        blind_json = run_new(desktop, program_path, state, "--json", "--region", "上海")
    finally:
        subprocess.run(["umount", str(state)], check=True)
    assert blind.returncode == 3, blind.stderr
    assert blind.stdout.splitlines()[-1] == "未能读取记录，本次无法判断新条目", blind.stdout
    assert "没有新条目" not in blind.stdout
    assert "could not take the memory of seen entries" in blind.stderr
    assert [line["newEntries"] for line in json_lines(blind_json)] == [None]
    # The entry was not lost meanwhile: it is news once the folder can be used.
    back = run_new(desktop, program_path, state, "--json", "--region", "上海")
    assert [[e["title"] for e in line["newEntries"]] for line in json_lines(back)] == [[NEW]]

    # Every region unreadable, as on a machine offline.
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST, status=404)
    site.set_page(BEIJING, entries=SHANGHAI_LIST, status=404)
    offline = run_new(desktop, program_path, state, "--region", "上海", "--region", "北京")
    assert offline.returncode == 3, offline.stderr
    assert offline.stdout.splitlines()[-1] == "2 个地区未能读取，未能判断是否有新条目", offline.stdout
    assert "没有新条目" not in offline.stdout
    offline_json = run_new(desktop, program_path, state, "--json", "--region", "上海", "--region", "北京")
    assert [line["newEntries"] for line in json_lines(offline_json)] == [None, None]
