# SPDX-License-Identifier: MIT
"""The README, in both its languages, names the fields of a JSON line that the program writes,
in their order.

    python3 -m pytest test_readme.py   (CSRC_MONITOR_BIN set)

The fields are written once, in the program's table; its --help lists them.
"""

import os
import re
import subprocess
from pathlib import Path

README = Path(__file__).resolve().parents[2] / "README.md"
PROGRAM = os.environ.get("CSRC_MONITOR_BIN", "")


def program_fields() -> tuple[list[str], list[str]]:
    """The fields of every line, and those of a line of a run with --new alone, as --help lists them."""
    help = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, timeout=30, check=True).stdout
    listed = re.search(r"with\n +the fields (.*?)\n +--settle", help, re.S).group(1)
    fields = [field.strip() for field in re.split(r",\s+", listed)]
    return ([f for f in fields if " " not in f], [f.split()[0] for f in fields if f.endswith("(with --new)")])


def test_each_languages_json_row_names_the_programs_fields_in_order():
    always, with_new = program_fields()
    assert "attempts" in always and with_new == ["newEntries"]
    text = README.read_text(encoding="utf-8")
    rows = [line for line in text.splitlines() if line.startswith("| `--json` |")]
    assert len(rows) == 2, "one row of --json in each language"
    for row in rows:
        # A field is named in backquotes and followed by what it holds, or by the next field.
        named = [name for name in re.findall(r"`([a-z][A-Za-z]*)`(?= \(|（|,|、|；|;)", row)
                 if name not in ("null", "true", "false")]
        assert named == always, row
    for name in with_new:
        assert text.count(f"`{name}`") >= 2, f"{name} is named in each language"
