# SPDX-License-Identifier: MIT
"""The decisions behind new entries, as the team meets them: a run that keeps the archive reads each new
entry's detail page after its checks, names the decision's parties and fine in the notification and gives
its fields in the JSON lines, reading a decision that is only a PDF attachment from the PDF; a detail page
that cannot be read leaves the list's check as it was and is read by the next run."""

import json
import subprocess
import time

from conftest import SHANGHAI
from csrc_testing.processes import end_process
from csrc_testing.program import App
from csrc_testing.text_pdf import text_pdf
from csrc_testing.waits import wait_until
from test_search import search
from test_sweep import notification_server  # noqa: F401 (a fixture)
from test_whats_new import SHANGHAI_LIST, entry, json_lines, run_new

# An invented decision on a company and two persons: 60 万元 of fines in all.
DECISION = """行政处罚决定书
〔2026〕41号

当事人：澄川智造科技股份有限公司，住所：浙江省宁波市鄞州区。
韩某卓，男，1972年6月出生，时任澄川智造科技股份有限公司董事长，住址：浙江省宁波市海曙区。
温某菲，女，1986年9月出生，时任澄川智造科技股份有限公司董事会秘书，住址：浙江省宁波市江北区。

依据《证券法》的有关规定，我局对澄川智造科技股份有限公司信息披露违法行为进行了立案调查、审理。本案现已调查、审理终结。

依据《证券法》第一百九十七条第二款的规定，我局决定：
一、对澄川智造科技股份有限公司责令改正，给予警告，并处以40万元罚款；
二、对韩某卓给予警告，并处以15万元罚款；
三、对温某菲给予警告，并处以5万元罚款。

中国证券监督管理委员会宁波监管局
2026年12月9日"""
NEW_PATH = "/decisions/s4.shtml"


def decision_requests(site) -> list[str]:
    """The entries' pages asked for, each time, whether the site serves them or answers 404."""
    return [path for path in site.requests if path.startswith("/decisions/")]


def baseline(desktop, program_path, site, state) -> None:
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    first = run_new(desktop, program_path, state, "--region", "上海")
    assert first.returncode == 0, first.stderr
    site.set_page(SHANGHAI, entries=[entry("2026-12-18", "沪〔2026〕4号", "s4")] + SHANGHAI_LIST)


def test_a_new_entrys_decision_names_its_parties_and_fine_in_the_notification_and_the_json(
        desktop, program_path, site, tmp_path, notification_server):  # noqa: F811  pytest passes the fixture
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    site.set_detail(NEW_PATH, text=DECISION, template="bureau")
    run = run_new(desktop, program_path, state, "--region", "上海", "--notify", "--json")
    assert run.returncode == 1, run.stderr
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    assert [notice["body"] for notice in notification_server()] == [
        f'上海：<a href="{site.base_url}{NEW_PATH}">澄川智造科技股份有限公司等 3 人，罚款 60 万元</a>']
    (added,) = json_lines(run)[0]["newEntries"]
    assert [(p["name"], p["kind"], p["role"]) for p in added["parties"]] == [
        ("澄川智造科技股份有限公司", "company", None), ("韩某卓", "person", "澄川智造科技股份有限公司董事长"),
        ("温某菲", "person", "澄川智造科技股份有限公司董事会秘书")]
    assert (added["fine"], added["confiscation"], added["decisionDate"]) == (600000, None, "2026-12-09")
    assert {"kind": "fine", "amount": 400000, "banYears": None} in added["parties"][0]["measures"]
    assert added["attachments"] == []


def test_a_decision_that_is_only_a_pdf_is_read_from_it_and_a_pdf_that_is_missing_is_told_on_standard_error(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    site.set_page(SHANGHAI, entries=[entry("2026-12-18", "沪〔2026〕5号", "s5"), entry("2026-12-18", "沪〔2026〕4号", "s4")]
                  + SHANGHAI_LIST)
    site.set_detail(NEW_PATH, text="见附件", template="bureau",
                    attachments=[{"name": "行政处罚决定书.pdf", "url": "/files/s4.pdf", "content": text_pdf(DECISION)}])
    site.set_detail("/decisions/s5.shtml", attachments=[{"name": "决定书.PDF", "url": "/files/s5.PDF"}])
    run = run_new(desktop, program_path, state, "--region", "上海", "--json")
    assert run.returncode == 1, run.stderr
    (line,) = json_lines(run)
    missing, read = line["newEntries"]
    assert [(p["name"], p["kind"]) for p in read["parties"]] == [
        ("澄川智造科技股份有限公司", "company"), ("韩某卓", "person"), ("温某菲", "person")], run.stderr
    assert (read["fine"], read["decisionDate"]) == (600000, "2026-12-09")
    assert read["attachments"] == [{"name": "行政处罚决定书.pdf", "url": f"{site.base_url}/files/s4.pdf"}]
    # Read as a page whose decision is in an attachment alone: no failure, not read again.
    assert (missing["parties"], missing["fine"]) == ([], None)
    assert missing["attachments"] == [{"name": "决定书.PDF", "url": f"{site.base_url}/files/s5.PDF"}]
    assert any("/files/s5.PDF answered HTTP 404" in said and "/decisions/s5.shtml" in said
               for said in run.stderr.splitlines()), run.stderr
    assert [path for _, path in site.attachment_requests()] == ["/files/s5.PDF", "/files/s4.pdf"]
    found = search(program_path, state, "韩某卓", "--json")
    assert [json.loads(row)["title"] for row in found.stdout.splitlines()] == ["沪〔2026〕4号"], found.stderr


def test_a_detail_page_that_answers_404_leaves_the_check_as_it_was_and_is_read_by_the_next_run(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    site.set_detail(NEW_PATH, text=DECISION, answers=[{"status": 404}],
                    attachments=[{"name": "行政处罚决定书.pdf", "url": "/files/s4.pdf"}])
    missed = run_new(desktop, program_path, state, "--region", "上海", "--json")
    # News, as without the detail: the list's check is unaffected.
    assert missed.returncode == 1, missed.stderr
    (line,) = json_lines(missed)
    assert line["error"] is None and [e["title"] for e in line["newEntries"]] == ["沪〔2026〕4号"]
    assert line["newEntries"][0]["parties"] == [] and line["newEntries"][0]["fine"] is None
    assert any("HTTP 404" in said and NEW_PATH in said for said in missed.stderr.splitlines()), missed.stderr

    started = time.monotonic()
    again = run_new(desktop, program_path, state, "--region", "上海", "--json")
    assert again.returncode == 0, again.stderr
    assert [path for _, path in site.detail_requests()] == [NEW_PATH, NEW_PATH]
    assert site.detail_requests()[-1][0] >= started
    # The entry is no longer news; its decision is in the archive for the search, which shows it.
    found = search(program_path, state, "韩某卓", "--json")
    assert found.returncode == 0, found.stderr
    (row,) = [json.loads(row) for row in found.stdout.splitlines()]
    assert (row["title"], row["fine"], row["confiscation"]) == ("沪〔2026〕4号", 600000, None)
    assert [p["name"] for p in row["parties"]] == ["澄川智造科技股份有限公司", "韩某卓", "温某菲"]


def test_with_details_a_sweep_reads_the_decisions_of_entries_archived_before_newest_first(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    site.set_page(SHANGHAI, entries=SHANGHAI_LIST)
    first = run_new(desktop, program_path, state, "--region", "上海")
    assert first.returncode == 0, first.stderr
    # Without news and without --details, no decision is asked for.
    assert decision_requests(site) == []
    site.set_detail("/decisions/s2.shtml", text=DECISION, template="bureau")
    run = run_new(desktop, program_path, state, "--region", "上海", "--details")
    assert run.returncode == 0, run.stderr
    assert decision_requests(site) == ["/decisions/s3.shtml", "/decisions/s2.shtml", "/decisions/s1.shtml"]
    found = search(program_path, state, "韩某卓", "--json")
    assert found.returncode == 0, found.stderr
    assert [json.loads(row)["title"] for row in found.stdout.splitlines()] == ["沪〔2026〕2号"]
    # The two pages that answered 404 are tried again by the next run, --details or not.
    again = run_new(desktop, program_path, state, "--region", "上海")
    assert again.returncode == 0, again.stderr
    assert decision_requests(site)[3:] == ["/decisions/s3.shtml", "/decisions/s1.shtml"]


def test_a_new_entry_whose_party_is_on_the_watch_list_is_told_first_with_the_names_hit(
        desktop, program_path, site, tmp_path, notification_server):  # noqa: F811  pytest passes the fixture
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    site.set_detail(NEW_PATH, text=DECISION)
    watch = tmp_path / "关注.txt"
    watch.write_text("# 客户\n温某菲\n远山电气有限公司\n", encoding="utf-8")
    run = run_new(desktop, program_path, state, "--region", "上海", "--notify", "--json", "--watch", str(watch))
    assert run.returncode == 1, run.stderr
    (added,) = json_lines(run)[0]["newEntries"]
    assert added["watchHits"] == ["温某菲"]
    wait_until(lambda: notification_server(), 10, "the notification to arrive")
    (notice,) = notification_server()
    assert notice["body"].splitlines()[0] == "关注名单：温某菲", notice


def test_a_watch_list_that_cannot_be_used_is_a_usage_error_before_any_page_loads(
        desktop, program_path, site, tmp_path):
    empty = tmp_path / "empty.txt"
    empty.write_text("# 只有注释\n", encoding="utf-8")
    not_utf8 = tmp_path / "gbk.txt"
    not_utf8.write_bytes("温某菲\n".encode("gbk"))
    for watch in (empty, not_utf8, tmp_path / "missing.txt"):
        run = run_new(desktop, program_path, tmp_path / "state", "--region", "上海", "--watch", str(watch))
        assert run.returncode == 2, run.stderr
        assert run.stderr.startswith("csrc-monitor: "), run.stderr
    assert site.page_requests() == []


def test_a_sweep_whose_display_goes_away_while_it_reads_a_decision_writes_its_checks_and_exits_3(
        desktop, program_path, site, tmp_path):
    state = tmp_path / "state"
    baseline(desktop, program_path, site, state)
    site.set_detail(NEW_PATH, text=DECISION, delay_ms=20_000)
    proc = subprocess.Popen([program_path, "--check-all", "--new", "--json", "--region", "上海", "--state-dir",
                             str(state), "--settle", "0.5"], env=App(desktop, program_path).env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert site.wait_for(lambda asked, served: site.detail_requests(), 60), site.journal()
        desktop.kill_x_server()
        stdout, stderr = proc.communicate(timeout=60)
    finally:
        end_process(proc)
    assert proc.returncode == 3, stderr
    assert any("the display went away while the new entries' decisions were read" in said
               for said in stderr.splitlines()), stderr
    (line,) = [json.loads(written) for written in stdout.splitlines()]
    assert [e["title"] for e in line["newEntries"]] == ["沪〔2026〕4号"]
