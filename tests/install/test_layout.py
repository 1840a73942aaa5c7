# SPDX-License-Identifier: MIT
"""HACKING.md's map of the folders against the tree: every folder and top-level file under src/ is named in
the first column of its block, and every src/ path it names is there. A layer added or moved without its
line fails here, so the one map cannot drift."""

import re
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def mapped_paths() -> set[str]:
    text = (ROOT / "HACKING.md").read_text(encoding="utf-8")
    section = text.split("## The folders", 1)[1]
    block = section.split("```", 2)[1]
    return {line.split()[0] for line in block.splitlines() if line.strip()}


def tree_paths() -> set[str]:
    """Each folder that holds source files directly, and each file at src/'s top level."""
    found = set()
    for path in (ROOT / "src").rglob("*"):
        relative = path.relative_to(ROOT).as_posix()
        if path.is_file() and path.parent == ROOT / "src":
            found.add(relative)
        elif path.is_dir() and any(child.is_file() for child in path.iterdir()):
            found.add(relative + "/")
    return found


def test_every_folder_and_top_level_file_of_src_is_on_the_map():
    missing = sorted(tree_paths() - mapped_paths())
    assert missing == [], f"HACKING.md's map of the folders does not name {missing}"


def test_every_src_path_on_the_map_is_in_the_tree():
    named = {p for p in mapped_paths() if p.startswith("src/")}
    gone = sorted(p for p in named if not (ROOT / p).exists())
    assert gone == [], f"HACKING.md's map names {gone}, which the tree does not hold"


def test_every_other_folder_on_the_map_is_in_the_tree():
    others = {p for p in mapped_paths() if not p.startswith("src/")}
    assert others, "the map names the folders beside src/ too"
    gone = sorted(p for p in others if not (ROOT / p).exists())
    assert gone == [], f"HACKING.md's map names {gone}, which the tree does not hold"
    assert all(re.fullmatch(r"[a-z0-9_./-]+", p) for p in others)
