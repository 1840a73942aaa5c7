# SPDX-License-Identifier: MIT
"""The manual pages describe exactly the options that --help lists, in both languages.

    python3 -m pytest test_manual_pages.py   (CSRC_MONITOR_BIN, CSRC_MANUAL_PAGES set)

CSRC_MANUAL_PAGES lists "heading=page" pairs, separated by ":": the section
of each page that lists the options, and the page.
"""

import os

import pytest

from options import help_options, page_options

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
