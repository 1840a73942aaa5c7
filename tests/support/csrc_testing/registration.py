# SPDX-License-Identifier: MIT
"""Checks that every end-to-end test pytest finds is registered with ctest.

    python3 -m csrc_testing.registration TESTS_FOLDER REGISTERED_LIST

REGISTERED_LIST holds one "test_<file>.py::<function>" a line, as the build
registered them. Exits 1 naming each test function pytest collects from the
folder's test_*.py files that is not in the list (it would never run), and 2
when pytest cannot collect the folder at all.
"""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path


def collected(folder: Path) -> set[str] | None:
    """Every test function of the folder as "test_<file>.py::<function>", parameters left out."""
    done = subprocess.run([sys.executable, "-m", "pytest", "--collect-only", "-q", "-p", "no:cacheprovider",
                           f"--rootdir={folder}", str(folder)], capture_output=True, text=True, cwd=folder)
    if done.returncode != 0:
        print(done.stdout + done.stderr, file=sys.stderr)
        return None
    found = set()
    for line in done.stdout.splitlines():
        if "::" not in line:
            continue
        path, function = line.split("::", 1)
        found.add(f"{Path(path).name}::{function.split('[', 1)[0]}")
    return found


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder, listed = Path(argv[0]), Path(argv[1])
    registered = {line.strip() for line in listed.read_text(encoding="utf-8").splitlines() if line.strip()}
    found = collected(folder)
    if found is None:
        print("registration: pytest could not collect the end-to-end tests", file=sys.stderr)
        return 2
    missing = sorted(found - registered)
    for test in missing:
        print(f"registration: {test} is a test that ctest does not run (start its line with 'def test_')",
              file=sys.stderr)
    if not found:
        print("registration: pytest found no test at all", file=sys.stderr)
        return 1
    if missing:
        return 1
    print(f"registration: {len(found)} test functions, each registered")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
