# SPDX-License-Identifier: MIT
"""Bounded waits: for a condition, for a line on a pipe; and a check that a state holds."""

from __future__ import annotations

import os
import select
import time


class Timeout(AssertionError):
    """A bounded wait ran out."""


def wait_until(condition, timeout: float, what: str, interval: float = 0.2):
    """Poll condition() until it gives a true value, which is returned; fail after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        last = condition()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def holds_for(condition, duration: float, interval: float = 0.2) -> bool:
    """True when condition() stays true at every poll for `duration` seconds."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())


def read_line(fd: int, timeout: float, what: str) -> str:
    """The first line written to a pipe, without its line break."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"{what}: the process ended without an answer")
        data += chunk
    return data.decode().split("\n", 1)[0].strip()
