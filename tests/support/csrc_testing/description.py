# SPDX-License-Identifier: MIT
"""What the tests and scripts know of the program, read from the JSON file that the build
writes from the program's own tables (tests/support/describe_program.cpp).

The file is found through CSRC_PROGRAM_DESCRIPTION, which ctest and the scripts set.
"""

from __future__ import annotations

import dataclasses
import functools
import json
import os
import urllib.parse
from pathlib import Path


@dataclasses.dataclass(frozen=True)
class Region:
    index: int  # its row in the drop-down, from 0
    name: str
    path: str  # path and query, from "/"
    address: str

    @property
    def page_key(self) -> str:
        """The path without its query: how the fixture site keys a page."""
        return urllib.parse.urlsplit(self.path).path

    @property
    def channel(self) -> str:
        return urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("channelid", [""])[0]


@dataclasses.dataclass(frozen=True)
class Control:
    name: str
    kind: str
    left: int
    top: int
    width: int
    height: int
    text: str
    alignment: str  # "left" or "centre"

    @property
    def rect(self) -> tuple[int, int, int, int]:
        """left, top, width, height in the client area."""
        return self.left, self.top, self.width, self.height

    @property
    def centre(self) -> tuple[int, int]:
        """The client-area centre of the control."""
        return self.left + self.width // 2, self.top + self.height // 2


class ProgramDescription:
    def __init__(self, data: dict):
        self.data = data
        self.site_host: str = data["siteHost"]
        self.regions = [Region(i, r["displayName"], r["pagePath"], r["address"]) for i, r in enumerate(data["regions"])]
        self.cleanup_scripts: list[str] = list(data["cleanupScripts"])
        self.date_query: str = data["newestDateQuery"]
        self.caption_prefix: str = data["caption"]["prefix"]
        self.caption_suffix: str = data["caption"]["suffix"]
        self.alert_title: str = data["alert"]["title"]
        self.notice: str = data["alert"]["notice"]
        notice = data["notice"]
        self.notice_title: str = notice["title"]  # the title of a check's notice when no date was read
        self.notice_opening: str = notice["opening"]
        self.notice_closing: str = notice["closing"]
        self.slow_list_hint: str = notice["slowListHint"]
        window = data["window"]
        self.outer_size = (window["outerWidth"], window["outerHeight"])
        self.client_size = (window["clientWidth"], window["clientHeight"])
        self.form_font_pixels: int = window["formFontPixels"]
        self.controls = [Control(c["name"], c["kind"], c["left"], c["top"], c["width"], c["height"], c["text"],
                                 c["alignment"]) for c in data["controlsInStackingOrder"]]
        self.focus_order: list[str] = list(data["focusOrder"])  # control kinds, in Tab order

    def region(self, name: str) -> Region:
        for region in self.regions:
            if region.name == name:
                return region
        raise KeyError(f"no region named {name!r}")

    def control(self, kind: str) -> Control:
        """The one control of this kind ("dropDown", "settleBox", "browser")."""
        (found,) = [c for c in self.controls if c.kind == kind]
        return found

    def caption(self, today: str) -> str:
        return self.caption_prefix + today + self.caption_suffix

    def alert_text(self, region_name: str) -> str:
        return region_name + self.notice

    def notice_line(self, region_name: str, reason: str) -> str:
        """The first line of the notice of a check that read no date."""
        return region_name + self.notice_opening + reason + self.notice_closing


def description_path() -> Path:
    value = os.environ.get("CSRC_PROGRAM_DESCRIPTION", "")
    if not value:
        raise RuntimeError("CSRC_PROGRAM_DESCRIPTION must name the build's program_description.json")
    return Path(value)


@functools.cache
def program() -> ProgramDescription:
    """The description of the program under test."""
    return load(description_path())


def load(path: Path) -> ProgramDescription:
    return ProgramDescription(json.loads(Path(path).read_text(encoding="utf-8")))
