# SPDX-License-Identifier: MIT
"""The manual pages describe exactly the options that --help lists, in both languages, with
the range of --jobs the program takes and the fields of its JSON lines.

    python3 -m pytest test_manual_pages.py   (CSRC_MONITOR_BIN, CSRC_MANUAL_PAGES set)

CSRC_MANUAL_PAGES lists "heading=page" pairs, separated by ":": the section
of each page that lists the options, and the page.
"""

import os
import re
import subprocess

import pytest

from options import OPTION, help_options, page_options, rendered, section

PROGRAM = os.environ.get("CSRC_MONITOR_BIN", "")
PAGES = [tuple(pair.split("=", 1)) for pair in os.environ.get("CSRC_MANUAL_PAGES", "").split(":") if pair]


def test_help_lists_options():
    # The rest reads nothing when --help stops listing its options in the
    # form it is read in.
    assert {"--check-all", "-a", "--help", "--version"} <= help_options(PROGRAM)


@pytest.mark.parametrize("heading, page", PAGES, ids=[page for _, page in PAGES])
def test_page_describes_every_option_of_help_and_no_other(heading, page):
    listed = help_options(PROGRAM)
    described = page_options(page, heading)
    assert not listed - described, f"{page} lacks options that --help lists: {sorted(listed - described)}"
    assert not described - listed, f"{page} describes options that --help does not list: {sorted(described - listed)}"


def help_text() -> str:
    return subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, timeout=30, check=True).stdout


@pytest.mark.parametrize("heading, page", PAGES, ids=[page for _, page in PAGES])
def test_synopsis_shows_the_window_and_every_long_option(heading, page):
    lines = rendered(page).splitlines()
    synopsis = lines[lines.index(next(line for line in lines if line in ("SYNOPSIS", "用法"))) + 1:]
    synopsis = synopsis[:next(i for i, line in enumerate(synopsis) if line and not line.startswith(" "))]
    assert synopsis[0].strip() == "csrc-monitor", "the window's line first"
    shown = set(OPTION.findall(" ".join(line.replace("\u2010", "-") for line in synopsis)))
    assert {o for o in help_options(PROGRAM) if o.startswith("--")} <= shown, synopsis


def entry(lines: list[str], option: str) -> list[str]:
    """An option's lines in a rendered OPTIONS section: its tag's line and those up to the next tag."""
    start = next(i for i, line in enumerate(lines) if re.match(rf"^ {{7}}{option}\b", line))
    end = next((i for i in range(start + 1, len(lines)) if re.match(r"^ {7}-", lines[i])), len(lines))
    return lines[start:end]


@pytest.mark.parametrize("heading, page", PAGES, ids=[page for _, page in PAGES])
def test_page_gives_the_jobs_range_and_the_json_fields_the_program_has(heading, page):
    help = help_text()
    most = re.search(r"--jobs N +pages checked at once, 1 to (\d+)", help).group(1)
    listed = re.search(r"with\n +the fields (.*?)\n +--settle", help, re.S).group(1)
    fields = [field.split()[0] for field in re.split(r",\s+", listed)]
    assert "attempts" in fields and fields[-1] == "newEntries"
    lines = section(page, heading)
    # Words broken at a line's end are joined again.
    jobs = re.sub(r"\s+", " ", "\n".join(entry(lines, "--jobs")).replace("\u2010\n", ""))
    assert re.search(rf"1 (to|到) {most}\D", jobs), jobs
    json = entry(lines, "--json")
    described = [re.match(r"^ {14}([A-Za-z]+)", line).group(1) for line in json[json.index(""):]
                 if re.match(r"^ {14}[A-Za-z]", line)]
    assert described == fields, "every field of a JSON line, in its order"
