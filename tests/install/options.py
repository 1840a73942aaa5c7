# SPDX-License-Identifier: MIT
"""The options as the program's --help and its manual pages list them."""

from __future__ import annotations

import os
import re
import subprocess

# An option as written: "-a", "--check-all".
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")
# The options a tag names: "-a, --check-all", "--settle TEXT", "--json Write ..." (a short tag
# shares its line with the text).
TAG = re.compile(r"--?[A-Za-z][\w-]*(?:, --?[A-Za-z][\w-]*)*")


def help_options(program: str) -> set[str]:
    """Every option of `program --help`: the tags of its lines that start with a few spaces and "-" (a
    description's further lines are indented deeper)."""
    done = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=30, check=True)
    found = set()
    for line in done.stdout.splitlines():
        tag = re.match(r"^ {2,6}(-\S.*?)(?: {2,}|$)", line)
        if tag:
            found.update(OPTION.findall(tag.group(1)))
    return found


def rendered(page: str) -> str:
    """A manual page as `man` shows it, wide, unjustified and unhyphenated."""
    env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    done = subprocess.run(["man", "--nj", "--nh", "-E", "UTF-8", "-l", page], capture_output=True, text=True,
                          env=env, timeout=60, check=True)
    return done.stdout


def section(page: str, heading: str) -> list[str]:
    """The lines of a manual page's section `heading`, as `man` shows them."""
    lines = rendered(page).splitlines()
    starts = [i for i, line in enumerate(lines) if line.strip() == heading and not line.startswith(" ")]
    assert len(starts) == 1, f"{page}: no one section headed {heading!r}"
    body = []
    for line in lines[starts[0] + 1:]:
        if line and not line.startswith(" "):
            break  # the next section
        body.append(line)
    return body


def page_options(page: str, heading: str) -> set[str]:
    """The options a manual page describes: the tags of its section `heading`."""
    found = set()
    for line in section(page, heading):
        tag = re.match(r"^ {7}(" + TAG.pattern + ")", line)
        if tag:
            found.update(OPTION.findall(tag.group(1)))
    return found
