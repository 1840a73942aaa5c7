# SPDX-License-Identifier: MIT
"""Where the benchmark scripts find the test support package and the program's description,
so that each runs on its own with nothing but the program's path given."""

from __future__ import annotations

import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def use_build_description(program: str) -> None:
    """Put tests/support on the import path and, unless CSRC_PROGRAM_DESCRIPTION names one,
    use the description written beside the program's build tree (<build>/src/csrc-monitor →
    <build>/program_description.json)."""
    support = str(ROOT / "tests" / "support")
    if support not in sys.path:
        sys.path.insert(0, support)
    if program and not os.environ.get("CSRC_PROGRAM_DESCRIPTION"):
        found = Path(program).resolve().parent.parent / "program_description.json"
        if not found.is_file():
            raise SystemExit(f"{found} is missing: build the target program_description in the program's "
                             "build tree, or set CSRC_PROGRAM_DESCRIPTION")
        os.environ["CSRC_PROGRAM_DESCRIPTION"] = str(found)


def program_argument(argv: list[str]) -> str:
    """The value of --program among the arguments, before they are parsed: the description must be
    found before the benchmark's modules are imported."""
    for n, argument in enumerate(argv):
        if argument == "--program" and n + 1 < len(argv):
            return argv[n + 1]
        if argument.startswith("--program="):
            return argument.split("=", 1)[1]
    return ""
