# SPDX-License-Identifier: MIT
"""The command line in the user's language: --help, a usage error and the sweep's messages
follow LANG, English where no catalogue has the language; the check's log lines stay English.

    python3 -m pytest test_languages.py   (CSRC_MONITOR_BIN set)

The zh_CN.UTF-8 locale is the system's when it has one, else one made for the test with
localedef (Debian: locales), read through LOCPATH.
"""

import os
import subprocess
from pathlib import Path

import pytest

PROGRAM = os.environ.get("CSRC_MONITOR_BIN", "")
DEFINITIONS = Path("/usr/share/i18n/locales/zh_CN")


@pytest.fixture(scope="module")
def chinese(tmp_path_factory) -> dict[str, str]:
    """The environment of a user whose desktop speaks Chinese."""
    env = {"PATH": os.environ.get("PATH", os.defpath), "HOME": str(tmp_path_factory.mktemp("home")),
           "LANG": "zh_CN.UTF-8"}
    known = subprocess.run(["locale", "-a"], capture_output=True, text=True, timeout=30).stdout.split()
    if "zh_CN.utf8" not in known:
        if not DEFINITIONS.is_file():
            pytest.skip("no zh_CN locale, nor its definition to make one (Debian: locales)")
        folder = tmp_path_factory.mktemp("locales")
        subprocess.run(["localedef", "-i", "zh_CN", "-f", "UTF-8", str(folder / "zh_CN.UTF-8")], check=True,
                       capture_output=True, timeout=120)
        env["LOCPATH"] = str(folder)
    return env


def run(env: dict[str, str], *arguments: str) -> subprocess.CompletedProcess:
    return subprocess.run([PROGRAM, *arguments], env=env, capture_output=True, text=True, timeout=30)


def test_help_in_chinese(chinese):
    done = run(chinese, "--help")
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    # The window first: the program without arguments opens it.
    assert lines[:2] == ["用法：csrc-monitor",
                         "      csrc-monitor --check-all [--json] [--settle 秒数] [--jobs N] [--region 名称]... [--notify]"
                         ], done.stdout
    assert "不带参数时，csrc-monitor 打开它的窗口" in done.stdout
    assert "  -a, --check-all    检查全部地区（或者 --region 指定的地区）" in lines
    assert "      --jobs N       同时检查的页面数，1 到 6（默认 4）：浏览器引擎" in lines
    assert lines[-1] == "4 没有可供浏览器引擎使用的显示。"


@pytest.mark.parametrize("arguments, message", [
    pytest.param(["-a", "--jobs", "9"], "--jobs 的值必须是 1 到 6 之间的整数，而不是“9”", id="jobs-9"),
    pytest.param(["-a", "--bogus"], "未知选项：--bogus", id="unknown-option"),
    pytest.param(["-a", "--region", "{example}"], "未知地区：“{example}”（名称与下拉框中相同，例如 上海）",
                 id="region-as-typed"),
    pytest.param(["--json"], "没有要做的事：这些选项需要 --check-all、--backfill 或 --search", id="no-check-all"),
])
def test_a_usage_error_in_chinese(chinese, arguments, message):
    done = run(chinese, *arguments)
    assert done.returncode == 2
    first, usage, *_ = done.stderr.splitlines()
    assert (first, usage) == ("csrc-monitor: " + message, "用法：csrc-monitor")
    assert done.stdout == ""


def test_the_sweeps_messages_in_chinese(chinese):
    """No display and no Xvfb to make one: said in the user's language, status 4 as ever."""
    no_display = run(dict(chinese, PATH="/nonexistent"), "--check-all")
    assert no_display.returncode == 4
    assert no_display.stderr == ("csrc-monitor: 没有可供浏览器引擎使用的显示，而且也没有安装可以提供显示的 Xvfb"
                                 "（Debian：sudo apt install xvfb）\n")
    stale = run(dict(chinese, PATH="/nonexistent", DISPLAY=":59999"), "--check-all")
    assert stale.returncode == 4
    assert stale.stderr.startswith("csrc-monitor: DISPLAY=:59999 指定的显示无法打开，而且也没有安装"), stale.stderr


@pytest.mark.parametrize("locale", [
    pytest.param({}, id="no-locale"),
    pytest.param({"LANG": "C"}, id="C"),
    pytest.param({"LANG": "zh_CN.UTF-8", "LC_ALL": "C.UTF-8"}, id="LC_ALL-over-LANG"),
    pytest.param({"LANG": "de_DE.UTF-8"}, id="no-catalogue"),
])
def test_english_where_the_user_asks_for_no_language_it_has(chinese, locale):
    env = {k: v for k, v in chinese.items() if k != "LANG"} | locale
    helped = run(env, "--help")
    assert helped.returncode == 0 and helped.stdout.startswith("usage: csrc-monitor\n       csrc-monitor --check-all")
    failed = run(env, "-a", "--jobs", "9")
    assert failed.stderr.splitlines()[0] == 'csrc-monitor: --jobs must be a whole number from 1 to 6, not "9"'
