# SPDX-License-Identifier: MIT
"""Searching the archive, `csrc-monitor --search TEXT`: what sweeps archived, found by a substring of a
title or a 文号, filtered by region and date, as a table, JSON lines or CSV for a spreadsheet."""

import csv
import io
import json
import os
import subprocess

import pytest

from conftest import BEIJING, SHANGHAI
from csrc_testing.program import App
from test_whats_new import QUICK

SEARCH_TIMEOUT = 30
SHANGHAI_ENTRIES = [
    {"date": "2026-12-10", "title": "关于对上海某某证券股份有限公司采取责令改正措施的决定", "url": "/d/s3.shtml",
     "number": "沪〔2026〕3号"},
    {"date": "2026-11-02", "title": "行政处罚决定书（某某投资管理有限公司）", "url": "/d/s2.shtml",
     "number": "沪〔2026〕2号"},
    {"date": "2025-06-30", "title": "行政处罚决定书（张某某）", "url": "/d/s1.shtml", "number": "沪〔2025〕9号"},
]
BEIJING_ENTRIES = [
    {"date": "2026-12-01", "title": "关于对北京某某证券股份有限公司的行政处罚决定", "url": "/d/b9.shtml",
     "number": "京〔2026〕9号"},
]
# An entry added after the first run, whose invented decision a later run reads: its title names no party.
DECIDED = {"date": "2026-12-15", "title": "行政处罚决定书〔2026〕4号", "url": "/d/s4.shtml", "number": "沪〔2026〕4号"}
DECISION = """行政处罚决定书
沪〔2026〕4号

当事人：青禾实业集团有限公司，住所：上海市浦东新区。
韩立言，男，1971年6月出生，时任青禾实业集团有限公司董事长，住址：上海市黄浦区。

依据《证券法》的有关规定，我局对青禾实业集团有限公司信息披露违法行为进行了立案调查、审理。本案现已调查、审理终结。

依据《证券法》第一百九十七条第二款的规定，我局决定：
一、对青禾实业集团有限公司责令改正，给予警告，并处以100万元罚款；
二、对韩立言给予警告，并处以50万元罚款。

中国证券监督管理委员会上海监管局
2026年12月15日"""


@pytest.fixture
def archived(desktop, program_path, site, tmp_path):
    """A state folder whose archive holds what a sweep read of 上海 and 北京."""
    state = tmp_path / "state"
    # The penalty table, which shows each entry's 文号.
    site.set_page(SHANGHAI, entries=SHANGHAI_ENTRIES, layout="table")
    site.set_page(BEIJING, entries=BEIJING_ENTRIES, layout="table")
    run = subprocess.run([program_path, "--check-all", "--new", "--state-dir", str(state), *QUICK,
                          "--region", "上海", "--region", "北京"], env=App(desktop, program_path).env,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    return state


def search(program_path, state, *arguments, text=True) -> subprocess.CompletedProcess:
    """A search, as from a shell with no display at all: it reads the archive and nothing else."""
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return subprocess.run([program_path, "--search", *arguments, "--state-dir", str(state)],
                          env=env | {"COLUMNS": "200"}, stdin=subprocess.DEVNULL, capture_output=True, text=text,
                          timeout=SEARCH_TIMEOUT)


def found_numbers(run: subprocess.CompletedProcess) -> list[str]:
    assert run.returncode == 0, run.stderr
    return [json.loads(line)["number"] for line in run.stdout.splitlines()]


@pytest.mark.parametrize("text, filters, numbers", [
    pytest.param("证券股份有限公司", [], ["沪〔2026〕3号", "京〔2026〕9号"], id="a-title-substring-newest-first"),
    pytest.param("证券股份有限公司", ["--region", "北京"], ["京〔2026〕9号"], id="in-one-region"),
    pytest.param("行政处罚决定书", ["--from", "2026-01-01", "--to", "2026-12-31"], ["沪〔2026〕2号"], id="in-a-year"),
    pytest.param("沪〔2026〕3号", [], ["沪〔2026〕3号"], id="a-number"),
    pytest.param("股份", [], ["沪〔2026〕3号", "京〔2026〕9号"], id="two-characters"),
    pytest.param("", ["--region", "上海"], ["沪〔2026〕3号", "沪〔2026〕2号", "沪〔2025〕9号"], id="everything-of-a-region"),
])
def test_a_search_finds_what_was_archived_newest_first(archived, program_path, site, text, filters, numbers):
    requests = len(site.requests)
    assert found_numbers(search(program_path, archived, text, *filters, "--json")) == numbers
    assert len(site.requests) == requests, "a search asks nothing of the site"


def test_the_table_and_the_csv_show_each_entry_with_its_link(archived, program_path, site):
    table = search(program_path, archived, "证券股份")
    assert table.returncode == 0, table.stderr
    lines = table.stdout.splitlines()
    assert lines[0].split() == ["日期", "区域", "文号", "标题", "当事人", "罚款（元）", "没收（元）"], table.stdout
    assert lines[1].split()[:3] == ["2026-12-10", "上海", "沪〔2026〕3号"], table.stdout
    assert lines[2].strip() == site.base_url + "/d/s3.shtml", table.stdout

    exported = search(program_path, archived, "", "--csv", text=False)
    assert exported.returncode == 0, exported.stderr
    assert exported.stdout.startswith(b"\xef\xbb\xbf"), "a byte-order mark, for a spreadsheet on Windows"
    rows = list(csv.reader(io.StringIO(exported.stdout.decode("utf-8-sig"), newline="")))
    assert rows[0] == ["日期", "区域", "文号", "标题", "当事人", "罚款（元）", "没收（元）", "链接"]
    # No decision was read behind it.
    assert rows[1] == ["2026-12-10", "上海", "沪〔2026〕3号", SHANGHAI_ENTRIES[0]["title"], "", "", "",
                       site.base_url + "/d/s3.shtml"]
    assert len(rows) == 1 + len(SHANGHAI_ENTRIES) + len(BEIJING_ENTRIES)


def test_a_search_that_finds_nothing_says_so_and_exits_1(archived, program_path):
    run = search(program_path, archived, "没有这样的公司")
    assert run.returncode == 1, run.stderr
    assert run.stdout == ""
    assert run.stderr == "csrc-monitor: nothing in the archive matches\n"


def test_a_search_before_anything_was_archived_finds_nothing_and_makes_no_file(program_path, tmp_path):
    state = tmp_path / "state"
    run = search(program_path, state, "证券")
    assert run.returncode == 1, run.stderr
    assert "nothing is archived yet" in run.stderr and str(state / "archive.sqlite3") in run.stderr, run.stderr
    assert not state.exists()


def test_a_watch_list_screens_the_archive_for_each_name_by_title_and_by_the_decisions_parties(
        archived, desktop, program_path, site, tmp_path):
    site.set_page(SHANGHAI, entries=[DECIDED] + SHANGHAI_ENTRIES, layout="table")
    site.set_detail(DECIDED["url"], text=DECISION, template="bureau")
    read = subprocess.run([program_path, "--check-all", "--new", "--state-dir", str(archived), *QUICK,
                           "--region", "上海"], env=App(desktop, program_path).env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120)
    assert read.returncode == 1, read.stderr
    watch = tmp_path / "客户名单.txt"
    # Other suffixes than the titles' and the decision's, and a full-width space: still the same names.
    watch.write_text("# 客户\n某某投资管理股份有限公司\n北京某某证券　有限公司  # 交易对手\n青禾实业集团\n韩立言\n张三丰\n",
                     encoding="utf-8")
    requests = len(site.requests)
    exported = search(program_path, archived, "", "--watch", str(watch), "--csv", text=False)
    assert exported.returncode == 0, exported.stderr
    assert exported.stdout.startswith(b"\xef\xbb\xbf"), "a byte-order mark, for a spreadsheet on Windows"
    rows = list(csv.reader(io.StringIO(exported.stdout.decode("utf-8-sig"), newline="")))
    shanghai, beijing = SHANGHAI_ENTRIES[1], BEIJING_ENTRIES[0]
    decided = [DECIDED["date"], "上海", DECIDED["number"]]
    assert rows == [
        ["日期", "区域", "文号", "关注名称", "当事人", "时任职务", "处罚措施"],
        [shanghai["date"], "上海", shanghai["number"], "某某投资管理股份有限公司", "", "", ""],
        [beijing["date"], "北京", beijing["number"], "北京某某证券　有限公司", "", "", ""],
        decided + ["青禾实业集团", "青禾实业集团有限公司", "", "责令改正；警告；罚款 100 万元"],
        decided + ["韩立言", "韩立言", "青禾实业集团有限公司董事长", "警告；罚款 50 万元"],
        ["未找到", "", "", "张三丰", "", "", ""],
    ]
    assert len(site.requests) == requests, "a screening asks nothing of the site"
