# SPDX-License-Identifier: MIT
"""The processes a test starts: their descendants, whether one lives, ending a whole tree.

Read and signalled through psutil, which also refuses to signal a process id
that another process has taken over meanwhile.
"""

from __future__ import annotations

import os
import signal
import subprocess
import time

import psutil  # Debian's python3-psutil

from . import timeouts


def _lives(process: psutil.Process) -> bool:
    try:
        return process.is_running() and process.status() != psutil.STATUS_ZOMBIE
    except psutil.NoSuchProcess:
        return False


def _tree(pid: int) -> list[psutil.Process]:
    try:
        return psutil.Process(pid).children(recursive=True)
    except psutil.NoSuchProcess:
        return []


def descendants(pid: int) -> list[int]:
    """Every process below pid, children first."""
    return [process.pid for process in _tree(pid)]


def alive(pid: int) -> bool:
    """True while the process exists and is not a zombie."""
    try:
        return _lives(psutil.Process(pid))
    except psutil.NoSuchProcess:
        return False


def command_name(pid: int) -> str:
    """argv[0] of a process, empty when it is gone."""
    try:
        return next(iter(psutil.Process(pid).cmdline()), "")
    except (psutil.NoSuchProcess, psutil.AccessDenied):
        return ""


def end_process(proc: subprocess.Popen | None, grace: float = timeouts.END_GRACE) -> None:
    """End a process started in its own session: its group, and any descendant that left it."""
    if proc is None:
        return
    tree = _tree(proc.pid)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if proc.poll() is not None and not any(_lives(p) for p in tree):
            break
        try:
            os.killpg(proc.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass
        for process in tree:
            try:
                process.send_signal(sig)
            except (psutil.NoSuchProcess, psutil.AccessDenied):
                pass
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
        if sig == signal.SIGTERM:
            deadline = time.monotonic() + grace
            while any(_lives(p) for p in tree) and time.monotonic() < deadline:
                time.sleep(0.05)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        pass


def end_processes(procs: list[subprocess.Popen]) -> None:
    """End a desktop's processes, the last started first, and close their pipes."""
    for proc in reversed(procs):
        end_process(proc)
        for stream in (proc.stdout, proc.stderr):
            if stream:
                stream.close()
    procs.clear()
