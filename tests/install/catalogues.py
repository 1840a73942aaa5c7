# SPDX-License-Identifier: MIT
"""The catalogues of po/ as the tests read them, and the program's own messages."""

from __future__ import annotations

import ast
import re
import subprocess
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
CATALOGUES = sorted((SOURCE / "po").glob("*.po"))
# The functions that mark a text for translation (core/translation.hpp).
KEYWORDS = ("translated", "translatable")


def extract(folder: Path) -> Path:
    """The template of every text the program's sources mark, as xgettext finds them."""
    template = folder / "program.pot"
    sources = sorted(str(p.relative_to(SOURCE)) for p in (SOURCE / "src").rglob("*") if p.suffix in (".cpp", ".hpp"))
    subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", *(f"--keyword={k}" for k in KEYWORDS),
                    "--omit-header", "--no-location", "-o", str(template), *sources],
                   cwd=SOURCE, check=True, capture_output=True, timeout=60,
                   env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
    return template


def messages(catalogue: Path) -> dict[str, str]:
    """A catalogue's translations by their English text; the header left out."""
    found: dict[str, str] = {}
    entry: dict[str, str] = {}
    field = ""
    for line in catalogue.read_text(encoding="utf-8").splitlines() + [""]:
        if line.startswith(("msgid ", "msgstr ")):
            field, _, text = line.partition(" ")
            entry[field] = ast.literal_eval(text)
        elif line.startswith('"') and field:
            entry[field] += ast.literal_eval(line)
        elif not line.strip() and entry:
            if entry.get("msgid"):
                found[entry["msgid"]] = entry.get("msgstr", "")
            entry, field = {}, ""
    return found


def placeholders(text: str) -> list[str]:
    return sorted(re.findall(r"\{[a-z-]+\}", text))
