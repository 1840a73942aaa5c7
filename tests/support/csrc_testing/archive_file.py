# SPDX-License-Identifier: MIT
"""What an archive file holds, read as any SQLite client reads it."""

import sqlite3
from pathlib import Path

ARCHIVE_NAME = "archive.sqlite3"


def archived_titles(archive: Path) -> dict[str, list[str]]:
    """Each region's archived titles, the most recently first seen first (the list's order within a run)."""
    connection = sqlite3.connect(f"file:{archive}?mode=ro", uri=True)
    try:
        rows = connection.execute(
            "SELECT r.name, e.title FROM entries e JOIN regions r ON r.id = e.region_id "
            "ORDER BY r.id, e.first_seen_utc DESC, e.id DESC").fetchall()
    finally:
        connection.close()
    titles: dict[str, list[str]] = {}
    for region, title in rows:
        titles.setdefault(region, []).append(title)
    return titles


def files_beside(folder: Path) -> list[str]:
    """The folder's file names, without the database's passing -wal and -shm files."""
    return sorted(p.name for p in folder.iterdir() if not p.name.endswith(("-wal", "-shm")))
