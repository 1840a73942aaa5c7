#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures csrc-monitor against the bare engine (bare_view) on one desktop.

Both run on a private X server with openbox and a private session bus, against
the fixture site served on 127.0.0.1, in the same run, one after the other.
Every figure is a median over repeated runs and is printed beside the bare
engine's figure or a bound. Nothing is asserted: the output is a report.

    /usr/bin/python3 bench/bench.py --program build/bench/src/csrc-monitor \
        --bare build/bench/bench/bare_view --settings-lib build/bench/bench/libengine_settings.so \
        --port 47911 [--repeat 5] [--selections 200] [--depth 50] [--figures 1,2,3,4,5,engine]

bench/run.sh builds everything and calls this with the defaults.
"""

from __future__ import annotations

import argparse
import datetime
import json
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# tests/support on PYTHONPATH: bench/run.sh sets it.
from csrc_testing import description, timeouts
from csrc_testing.desktop import Desktop
from csrc_testing.fixture_site import DEFAULT_DATES, FixtureSite, PageSettings, today_text
from csrc_testing.processes import descendants, end_process

from Xlib import X, display as xdisplay, error as xerror

ROOT = Path(__file__).resolve().parent.parent
PROGRAM = description.program()
HEAD_OFFICE = PROGRAM.regions[0].path
LIST_PREFIX = "/searchList/"
ALERT_TITLE = PROGRAM.alert_title
CAPTION_MARK = PROGRAM.caption_prefix
# Client-area centres of the controls (the window's fixed layout). The
# drop-down's height in the table includes its list; its closed field is as
# high as the settle box beside it.
_EDIT, _DROP = PROGRAM.control("settleBox"), PROGRAM.control("dropDown")
DROP_DOWN = (_DROP.left + _DROP.width // 2, _DROP.top + _EDIT.height // 2)
EDIT_BOX = _EDIT.centre
SETTLE_AT_START_MS = 1000
TIMEOUT = float(timeouts.CHECK)


class Unavailable(RuntimeError):
    """A step did not happen in its bounded time; the figure is reported as missing."""


# --- /proc ------------------------------------------------------------------------


def process_tree(pid: int) -> list[int]:
    """pid and all its live descendants (the engine's web and network processes)."""
    return [pid, *descendants(pid)]


def process_name(pid: int) -> str:
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def memory_kib(pids: list[int]) -> dict:
    """PSS of the processes from smaps_rollup, KiB: in all ("pss"), its anonymous and
    shared-memory part ("anon": heaps, JIT, graphics buffers) and per process name.
    The file-backed rest (the libraries' code) is divided by every process on the
    machine that maps the same pages, so it falls when other programs with the
    same engine run; the anonymous part does not."""
    total = {"pss": 0, "anon": 0, "processes": {}}
    for pid in pids:
        fields = {}
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                name, _, value = line.partition(":")
                if value.strip().endswith("kB"):
                    fields[name] = int(value.split()[0])
        except OSError:
            continue
        total["pss"] += fields.get("Pss", 0)
        total["anon"] += fields.get("Pss_Anon", 0) + fields.get("Pss_Shmem", 0)
        total["processes"][process_name(pid)] = fields.get("Pss", 0)
    return total


def cpu_ticks(pids: list[int]) -> dict[int, int]:
    """utime + stime of each process, in clock ticks."""
    ticks = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return ticks


def stack_state(pid: int) -> dict:
    """The main thread's stack: depth of its stack pointer below the stack's top
    (from /proc/PID/syscall while it blocks), VmStk and the [stack] mapping's Rss."""
    state = {"depth": None, "vmstk_kib": None, "rss_kib": None}
    top = None
    for line in Path(f"/proc/{pid}/maps").read_text().splitlines():
        if line.endswith("[stack]"):
            top = int(line.split()[0].split("-")[1], 16)
    syscall = Path(f"/proc/{pid}/task/{pid}/syscall").read_text().split()
    if top is not None and len(syscall) >= 3 and syscall[0] != "running":
        state["depth"] = top - int(syscall[-2], 16)
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmStk:"):
            state["vmstk_kib"] = int(line.split()[1])
    in_stack = False
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        if line[:1].isdigit() or line[:1] in "abcdef":
            in_stack = line.endswith("[stack]")
        elif in_stack and line.startswith("Rss:"):
            state["rss_kib"] = int(line.split()[1])
    return state


def blocked_depth(pid: int, samples: int = 9) -> int | None:
    """The most frequent stack depth over a few samples of a thread that idles."""
    depths = []
    for _ in range(samples):
        depth = stack_state(pid)["depth"]
        if depth is not None:
            depths.append(depth)
        time.sleep(0.03)
    return statistics.mode(depths) if depths else None


# --- the X server -------------------------------------------------------------------


class XWatch:
    """Map and unmap events of the top-level windows, with their arrival times."""

    def __init__(self, display_name: str):
        self.d = xdisplay.Display(display_name)
        self.d.set_error_handler(lambda *args: None)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.net_wm_name = self.d.intern_atom("_NET_WM_NAME")
        self.net_wm_pid = self.d.intern_atom("_NET_WM_PID")
        self.utf8 = self.d.intern_atom("UTF8_STRING")
        self.d.sync()
        self.events: list[tuple[float, str, int]] = []

    def close(self) -> None:
        self.d.close()

    def pump(self, timeout: float) -> None:
        deadline = time.monotonic() + timeout
        while True:
            while self.d.pending_events():
                event = self.d.next_event()
                now = time.monotonic()
                kind = {X.MapNotify: "map", X.UnmapNotify: "unmap", X.DestroyNotify: "destroy"}.get(event.type)
                if kind:
                    self.events.append((now, kind, event.window.id))
            left = deadline - time.monotonic()
            if left <= 0:
                return
            select.select([self.d.fileno()], [], [], min(left, 0.05))

    def clients(self, wid: int) -> list[tuple[int, str, int, bool]]:
        """(window, title, pid, override-redirect) of the named windows in a top-level's subtree."""
        found, todo = [], [self.d.create_resource_object("window", wid)]
        while todo:
            window = todo.pop()
            try:
                name = window.get_full_property(self.net_wm_name, self.utf8)
                pid = window.get_full_property(self.net_wm_pid, X.AnyPropertyType)
                override = bool(window.get_attributes().override_redirect)
                children = window.query_tree().children
            except (xerror.XError, AttributeError):
                continue
            if name is not None or pid is not None:
                title = name.value.decode("utf-8", "replace") if name is not None else ""
                found.append((window.id, title, int(pid.value[0]) if pid is not None else 0, override))
            todo.extend(children)
        return found

    def wait_map(self, since: float, match, timeout: float = TIMEOUT, what: str = "a window") -> tuple[float, int, int]:
        """The first map after `since` of a top-level whose subtree holds a client that
        match(title, pid, override) accepts: (time, top-level id, client id)."""
        deadline = time.monotonic() + timeout
        seen = 0
        while True:
            for n in range(seen, len(self.events)):
                t, kind, wid = self.events[n]
                if kind == "map" and t >= since:
                    for client, title, pid, override in self.clients(wid):
                        if match(title, pid, override):
                            return t, wid, client
                    try:
                        if self.d.create_resource_object("window", wid).get_attributes().override_redirect \
                                and match(None, 0, True):
                            return t, wid, wid
                    except xerror.XError:
                        pass
            seen = len(self.events)
            if time.monotonic() >= deadline:
                raise Unavailable(f"timed out after {timeout:.0f} s waiting for {what}")
            self.pump(0.05)

    def wait_gone(self, wid: int, since: float, timeout: float = TIMEOUT) -> float:
        deadline = time.monotonic() + timeout
        while True:
            for t, kind, w in self.events:
                if w == wid and kind in ("unmap", "destroy") and t >= since:
                    return t
            if time.monotonic() >= deadline:
                raise Unavailable("timed out waiting for a window to close")
            self.pump(0.05)

    def origin(self, client: int) -> tuple[int, int]:
        window = self.d.create_resource_object("window", client)
        at = self.root.translate_coords(window, 0, 0)
        return at.x, at.y


# --- the programs -------------------------------------------------------------------


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = Path(tempfile.mkdtemp(prefix="csrc-bench-"))
        self.desktop = Desktop(self.work / "desktop")
        self.x: XWatch | None = None
        self.site: FixtureSite | None = None
        self.procs: list[subprocess.Popen] = []
        self.results: dict = {}

    # life cycle

    def __enter__(self):
        self.desktop.start()
        self.x = XWatch(self.desktop.display)
        return self

    def __exit__(self, *exc):
        for proc in self.procs:
            end_process(proc)
        self.stop_site()
        if self.x:
            self.x.close()
        self.desktop.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def serve(self, dates=DEFAULT_DATES) -> FixtureSite:
        self.stop_site()
        self.site = FixtureSite(self.args.port, default=PageSettings(dates=tuple(dates))).start()
        return self.site

    def stop_site(self):
        if self.site:
            self.site.stop()
            self.site = None

    def env(self, engine: str = "", extra: dict | None = None) -> dict:
        env = self.desktop.env
        if os.geteuid() == 0:
            # The engine's sandbox cannot set up its namespaces for root.
            env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        if engine:
            env["LD_PRELOAD"] = self.args.settings_lib
            env["CSRC_BENCH_ENGINE"] = engine
        env.update(extra or {})
        return env

    def spawn(self, argv, engine="", extra=None, stdout=None) -> subprocess.Popen:
        proc = subprocess.Popen(argv, env=self.env(engine, extra), stdin=subprocess.DEVNULL,
                                stdout=stdout or open(self.work / "programs.log", "ab"),
                                stderr=open(self.work / "programs.log", "ab"), start_new_session=True)
        self.procs.append(proc)
        return proc

    def end(self, proc):
        end_process(proc)
        if proc in self.procs:
            self.procs.remove(proc)
        if proc.stdout:
            proc.stdout.close()

    def site_times(self, prefix: str, kind: str = "asked") -> list[float]:
        with self.site._lock:
            return [t for t, k, path in self.site._events if k == kind and path.startswith(prefix)]

    def wait_site(self, prefix: str, count: int, kind: str = "asked", timeout: float = TIMEOUT) -> float:
        def enough(asked, served):
            return sum(1 for p in (asked if kind == "asked" else served) if p.startswith(prefix)) >= count
        if not self.site.wait_for(enough, timeout):
            raise Unavailable(f"the site did not see {count} × {prefix} ({kind})")
        return self.site_times(prefix, kind)[count - 1]

    # the bare engine

    def run_bare(self, engine="", extra=None, hold_s: float = 2.0) -> dict:
        url = self.site.base_url + HEAD_OFFICE
        started = time.monotonic()
        proc = self.spawn([self.args.bare, url, "--stay", str(int((hold_s + 5) * 1000))], engine, extra,
                          stdout=subprocess.PIPE)
        try:
            line = b""
            deadline = started + TIMEOUT
            while not line.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([proc.stdout], [], [], left)[0]:
                    raise Unavailable("the bare view did not finish loading")
                chunk = os.read(proc.stdout.fileno(), 64)
                if not chunk:
                    raise Unavailable("the bare view ended before loading")
                line += chunk
            loaded = time.monotonic()
            time.sleep(hold_s)
            used = memory_kib(process_tree(proc.pid))
            return {"load_ms": (loaded - started) * 1000, "self_ms": float(line.split()[1]),
                    "pss_kib": used["pss"], "anon_kib": used["anon"], "processes": used["processes"],
                    "proc": proc}
        except BaseException:
            self.end(proc)
            raise

    # the program

    def start_tool(self, engine="", extra=None) -> tuple[subprocess.Popen, float]:
        started = time.monotonic()
        return self.spawn([self.args.program], engine, extra), started

    def wait_main(self, proc, since: float) -> tuple[float, int]:
        t, _, client = self.x.wait_map(since, lambda title, pid, o: bool(title) and CAPTION_MARK in title
                                       and pid in (0, proc.pid), what="the main window")
        return t, client

    def wait_alert(self, proc, since: float, timeout: float = TIMEOUT) -> tuple[float, int, int]:
        return self.x.wait_map(since, lambda title, pid, o: title == ALERT_TITLE and pid in (0, proc.pid),
                               timeout, "the alert")

    def dismiss(self, alert: tuple[float, int, int]) -> float:
        _, frame, client = alert
        pressed = time.monotonic()
        self.desktop.run(["xdotool", "windowactivate", "--sync", str(client)], timeout=10)
        self.desktop.run(["xdotool", "key", "Return"], timeout=10)
        return self.x.wait_gone(frame, pressed, 20)

    def click(self, client: int, at: tuple[int, int]) -> None:
        ox, oy = self.x.origin(client)
        # No --sync: it never returns when the pointer is already there.
        self.desktop.run(["xdotool", "mousemove", str(ox + at[0]), str(oy + at[1]), "sleep", "0.05", "click", "1"],
                         timeout=10)

    def set_settle(self, client: int, text: str) -> None:
        self.click(client, EDIT_BOX)
        self.desktop.run(["xdotool", "key", "ctrl+a"], timeout=10)
        self.desktop.run(["xdotool", "type", "--delay", "30", text], timeout=10)

    def open_list_and(self, client: int, *keys: str) -> None:
        """Click the drop-down, wait for its list, press keys (e.g. Down, Return)."""
        clicked = time.monotonic()
        self.click(client, DROP_DOWN)
        self.x.wait_map(clicked, lambda title, pid, override: override, 10, "the drop-down's list")
        time.sleep(0.15)  # the list takes keys once its grab is set up
        self.desktop.run(["xdotool", "key", "--delay", "40", *keys], timeout=20)


def keys_between(start: str, goal: str) -> list[str]:
    """The arrow keys that walk the open list from one region's row to another's."""
    step = PROGRAM.region(goal).index - PROGRAM.region(start).index
    return ["Down" if step > 0 else "Up"] * abs(step)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def say(text=""):
    print(text, flush=True)


# --- the figures --------------------------------------------------------------------


def figure_start_and_memory(b: Bench, engine: str = "", extra=None, repeat: int = 5, label="default") -> dict:
    """Figures 1 and 3 for one engine setting: start to first check, and PSS after it."""
    b.serve()
    bare_runs, tool_runs = [], []
    for n in range(repeat + 1):  # the first round warms caches and is dropped
        for who in (("bare", "tool") if n % 2 == 0 else ("tool", "bare")):
            if who == "bare":
                run = b.run_bare(engine, extra)
                b.end(run.pop("proc"))
                if n:
                    bare_runs.append(run)
            else:
                proc, started = b.start_tool(engine, extra)
                try:
                    asked_before = len(b.site_times(HEAD_OFFICE))
                    mapped, _ = b.wait_main(proc, started)
                    asked = b.site_times(HEAD_OFFICE)[asked_before]
                    time.sleep(1.0)
                    used = memory_kib(process_tree(proc.pid))
                    if n:
                        tool_runs.append({"check_ms": (mapped - started) * 1000 - SETTLE_AT_START_MS,
                                          "page_asked_ms": (asked - started) * 1000,
                                          "pss_kib": used["pss"], "anon_kib": used["anon"],
                                          "processes": used["processes"]})
                finally:
                    b.end(proc)
    out = {
        "label": label, "engine": engine, "extra": extra or {},
        "bare_load_ms": median([r["load_ms"] for r in bare_runs]),
        "bare_self_ms": median([r["self_ms"] for r in bare_runs]),
        "tool_check_ms": median([r["check_ms"] for r in tool_runs]),
        "tool_page_asked_ms": median([r["page_asked_ms"] for r in tool_runs]),
        "bare_pss_kib": median([r["pss_kib"] for r in bare_runs]),
        "tool_pss_kib": median([r["pss_kib"] for r in tool_runs]),
        "bare_anon_kib": median([r["anon_kib"] for r in bare_runs]),
        "tool_anon_kib": median([r["anon_kib"] for r in tool_runs]),
        "bare_processes": bare_runs[-1]["processes"] if bare_runs else {},
        "tool_processes": tool_runs[-1]["processes"] if tool_runs else {},
        "runs": {"bare": bare_runs, "tool": tool_runs},
    }
    out["check_minus_bare_ms"] = out["tool_check_ms"] - out["bare_load_ms"]
    out["pss_ratio"] = out["tool_pss_kib"] / out["bare_pss_kib"]
    out["anon_ratio"] = out["tool_anon_kib"] / out["bare_anon_kib"]
    return out


def figure_settle_cpu(b: Bench, repeat: int = 3, engine: str = "") -> dict:
    """Figure 2: CPU time of the program's processes during a 10-second settle wait."""
    b.serve()
    region = PROGRAM.region("北京").page_key
    tool, idle_bare = [], []
    for _ in range(repeat):
        proc, started = b.start_tool(engine)
        try:
            _, client = b.wait_main(proc, started)
            time.sleep(0.5)
            b.set_settle(client, "10")
            before = len(b.site_times(region))
            lists = len(b.site_times(LIST_PREFIX, "served"))
            b.open_list_and(client, *keys_between(PROGRAM.regions[0].name, "北京"), "Return")
            b.wait_site(region, before + 1)
            listed = b.wait_site(LIST_PREFIX, lists + 1, "served")
            # The poll sees the load within 500 ms, the clean-up takes a few; the
            # rest of the ten seconds is the settle wait.
            time.sleep(max(0.0, listed + 1.0 - time.monotonic()))
            tree = process_tree(proc.pid)
            t0, c0 = time.monotonic(), cpu_ticks(tree)
            time.sleep(8.0)
            t1, c1 = time.monotonic(), cpu_ticks(tree)
            per = {f"{process_name(p)}[{p}]": (c1[p] - c0[p]) for p in tree if p in c0 and p in c1}
            ticks = sum(per.values())
            tool.append({"cpu_share": ticks / os.sysconf("SC_CLK_TCK") / (t1 - t0), "ticks": per,
                         "wall_s": t1 - t0})
        finally:
            b.end(proc)
        run = b.run_bare(engine, hold_s=0.0)
        try:
            time.sleep(1.0)
            tree = process_tree(run["proc"].pid)
            t0, c0 = time.monotonic(), cpu_ticks(tree)
            time.sleep(8.0)
            t1, c1 = time.monotonic(), cpu_ticks(tree)
            ticks = sum(c1[p] - c0[p] for p in tree if p in c0 and p in c1)
            idle_bare.append(ticks / os.sysconf("SC_CLK_TCK") / (t1 - t0))
        finally:
            b.end(run["proc"])
    return {"tool_cpu_share": median([r["cpu_share"] for r in tool]), "bare_idle_cpu_share": median(idle_bare),
            "clock_ticks_per_s": os.sysconf("SC_CLK_TCK"), "runs": tool, "bare_runs": idle_bare}


def figure_selections(b: Bench, count: int, settle: str = "0.3", engine: str = "") -> dict:
    """Figure 4: consecutive selections, each run to its end (its alert) before the next."""
    b.serve(dates=(today_text(),) + DEFAULT_DATES)  # every page is dated today: each check ends in an alert
    proc, started = b.start_tool(engine)
    checks, memory = [], []
    try:
        b.dismiss(b.wait_alert(proc, started))
        _, client = b.wait_main(proc, started)
        time.sleep(0.5)
        b.set_settle(client, settle)
        position = 0
        step = 1
        for n in range(count):
            if not 0 <= position + step < len(PROGRAM.regions):
                step = -step
            position += step
            asked_before = len(b.site_times("/", "asked"))
            pages_before = len([t for t in b.site.page_requests()])
            b.open_list_and(client, "Down" if step > 0 else "Up", "Return")
            if not b.site.wait_for(lambda asked, served: len(b.site.page_requests()) > pages_before, TIMEOUT):
                raise Unavailable(f"selection {n + 1}: no page request")
            with b.site._lock:
                asked = [t for t, k, p in b.site._events if k == "asked"][asked_before:]
            alert = b.wait_alert(proc, asked[0])
            checks.append((alert[0] - asked[0]) * 1000)
            b.dismiss(alert)
            if n == 0 or (n + 1) % 10 == 0:
                time.sleep(0.3)
                used = memory_kib(process_tree(proc.pid))
                memory.append((n + 1, used["pss"], used["anon"]))
            if (n + 1) % 25 == 0:
                say(f"  … {n + 1} selections, last check {checks[-1]:.0f} ms, PSS {memory[-1][1] / 1024:.1f} MiB, "
                    f"anonymous {memory[-1][2] / 1024:.1f} MiB")
    finally:
        b.end(proc)
    tenth = max(1, len(checks) // 10)
    xs = list(range(len(checks)))
    slope = statistics.linear_regression(xs, checks).slope if len(checks) > 2 else 0.0
    return {"selections": len(checks), "settle": settle,
            "check_first_ms": checks[0], "check_last_ms": checks[-1],
            "check_median_first_tenth_ms": median(checks[:tenth]),
            "check_median_last_tenth_ms": median(checks[-tenth:]),
            "check_slope_ms_per_100": slope * 100,
            "pss_first_kib": memory[0][1], "pss_last_kib": memory[-1][1],
            "pss_growth": memory[-1][1] / memory[0][1] - 1,
            "anon_first_kib": memory[0][2], "anon_last_kib": memory[-1][2],
            "anon_growth": memory[-1][2] / memory[0][2] - 1, "memory": memory, "checks_ms": checks}


def figure_nesting(b: Bench, depth: int) -> dict:
    """Figure 5: selections made during the settle wait of the previous one, `depth` deep."""
    b.serve(dates=(today_text(),) + DEFAULT_DATES)
    proc, started = b.start_tool()
    levels = []
    try:
        b.dismiss(b.wait_alert(proc, started))
        _, client = b.wait_main(proc, started)
        time.sleep(0.5)
        b.set_settle(client, "20")
        time.sleep(0.5)
        base = stack_state(proc.pid)
        base["depth"] = blocked_depth(proc.pid)
        for level in range(1, depth + 1):
            pages = len(b.site_times(HEAD_OFFICE))
            lists = len(b.site_times(LIST_PREFIX, "served"))
            b.open_list_and(client, "Return")  # the item already selected: no extra load when unwinding
            b.wait_site(HEAD_OFFICE, pages + 1)
            listed = b.wait_site(LIST_PREFIX, lists + 1, "served")
            time.sleep(max(0.0, listed + 0.8 - time.monotonic()))
            state = stack_state(proc.pid)
            state["depth"] = blocked_depth(proc.pid)
            state["level"] = level
            levels.append(state)
        nested_done = time.monotonic()
        alerts = 0
        since = nested_done
        while alerts < depth:
            alert = b.wait_alert(proc, since, timeout=40)
            since = b.dismiss(alert)
            alerts += 1
        time.sleep(0.5)
        after = stack_state(proc.pid)
        after["depth"] = blocked_depth(proc.pid)
        alive = proc.poll() is None
    finally:
        b.end(proc)
    d1, dn = levels[0]["depth"], levels[-1]["depth"]
    per_level = (dn - d1) / (len(levels) - 1) if d1 is not None and dn is not None and len(levels) > 1 else None
    return {"depth": len(levels), "alerts_after_unwinding": alerts, "alive": alive,
            "stack_depth_base": base["depth"], "stack_depth_level1": d1, "stack_depth_deepest": dn,
            "stack_per_level_bytes": per_level,
            "stack_rss_base_kib": base["rss_kib"], "stack_rss_deepest_kib": levels[-1]["rss_kib"],
            "vmstk_base_kib": base["vmstk_kib"], "vmstk_deepest_kib": levels[-1]["vmstk_kib"],
            "stack_depth_after": after["depth"], "levels": levels}


def engine_behaviour(b: Bench, engine: str, extra, shot: Path) -> dict:
    """Whether the program still sees today's entry and draws the same page with a setting."""
    b.serve(dates=(today_text(),) + DEFAULT_DATES)
    proc, started = b.start_tool(engine, extra)
    try:
        alert = b.wait_alert(proc, started)
        b.dismiss(alert)
        _, client = b.wait_main(proc, started)
        time.sleep(1.5)
        b.desktop.run(["import", "-window", str(client), str(shot)], timeout=30)
        return {"alert": True}
    except Unavailable:
        return {"alert": False}
    finally:
        b.end(proc)


def picture_difference(a: Path, b_: Path) -> int | None:
    out = subprocess.run(["compare", "-metric", "AE", str(a), str(b_), "null:"], capture_output=True, text=True,
                         timeout=60)
    try:
        return int(float(out.stderr.split()[0]))
    except (IndexError, ValueError):
        return None


ENGINE_VARIANTS = [
    ("default", "", None),
    ("hardware acceleration never", "hw=never", None),
    ("cache model document viewer", "cache=viewer", None),
    ("page cache off", "pagecache=off", None),
    ("never + document viewer + page cache off", "hw=never,cache=viewer,pagecache=off", None),
    ("DMA-BUF renderer off (environment)", "", {"WEBKIT_DISABLE_DMABUF_RENDERER": "1"}),
]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--settings-lib", required=True)
    parser.add_argument("--port", type=int, default=47911)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--selections", type=int, default=200)
    parser.add_argument("--depth", type=int, default=50)
    parser.add_argument("--figures", default="1,2,3,4,5,engine")
    parser.add_argument("--engine", default="", help="engine settings for figure 4, as in engine_settings.cpp")
    parser.add_argument("--json", default=str(ROOT / "build" / "bench" / "results.json"))
    args = parser.parse_args()
    args.settings_lib = str(Path(args.settings_lib).resolve())
    wanted = set(args.figures.split(","))
    results: dict = {"date": datetime.datetime.now().isoformat(timespec="seconds"), "cpus": os.cpu_count()}

    def finish(signum=None, frame=None):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, finish)
    with Bench(args) as b:
        if wanted & {"1", "3"}:
            say(f"== 1 and 3: start to first check, and memory after it ({args.repeat} runs each, medians)")
            r = figure_start_and_memory(b, repeat=args.repeat)
            results["start"] = r
            say(f"  bare engine: start → load finished            {r['bare_load_ms']:7.0f} ms "
                f"(its own count from main: {r['bare_self_ms']:.0f} ms)")
            say(f"  program: start → first check done − settle    {r['tool_check_ms']:7.0f} ms "
                f"(page asked {r['tool_page_asked_ms']:.0f} ms after start)")
            say(f"  1: difference {r['check_minus_bare_ms']:+.0f} ms (goal ≤ +550 ms), "
                f"ratio {r['tool_check_ms'] / r['bare_load_ms']:.2f}")
            say(f"  3: PSS program {r['tool_pss_kib'] / 1024:.1f} MiB, bare {r['bare_pss_kib'] / 1024:.1f} MiB, "
                f"ratio {r['pss_ratio']:.3f} (goal ≤ 1.05)")
            say(f"     of it anonymous: program {r['tool_anon_kib'] / 1024:.1f} MiB, "
                f"bare {r['bare_anon_kib'] / 1024:.1f} MiB, ratio {r['anon_ratio']:.3f}")
            say(f"     program: {json.dumps(r['tool_processes'])}")
            say(f"     bare:    {json.dumps(r['bare_processes'])}")
        if "2" in wanted:
            say("== 2: CPU of all the program's processes during a 10-second settle wait (3 runs, median)")
            r = figure_settle_cpu(b)
            results["settle_cpu"] = r
            say(f"  2: program {r['tool_cpu_share'] * 100:.2f} % of one core (goal < 1 %); "
                f"bare engine idle on the same page {r['bare_idle_cpu_share'] * 100:.2f} %")
            say(f"     ticks per process in the last run: {json.dumps(r['runs'][-1]['ticks'])}")
        if "4" in wanted:
            say(f"== 4: {args.selections} consecutive selections")
            r = figure_selections(b, args.selections, engine=args.engine)
            results["selections"] = r
            say(f"  4: PSS {r['pss_first_kib'] / 1024:.1f} → {r['pss_last_kib'] / 1024:.1f} MiB "
                f"({r['pss_growth'] * 100:+.1f} %, goal < 10 %); anonymous part {r['anon_first_kib'] / 1024:.1f} → "
                f"{r['anon_last_kib'] / 1024:.1f} MiB ({r['anon_growth'] * 100:+.1f} %)")
            say(f"     check (page request → alert, settle {r['settle']} s): first {r['check_first_ms']:.0f} ms, "
                f"last {r['check_last_ms']:.0f} ms, median of first tenth {r['check_median_first_tenth_ms']:.0f} "
                f"ms, of last tenth {r['check_median_last_tenth_ms']:.0f} ms, "
                f"trend {r['check_slope_ms_per_100']:+.1f} ms per 100 selections")
        if "5" in wanted:
            say(f"== 5: {args.depth} selections, each during the previous one's settle wait")
            r = figure_nesting(b, args.depth)
            results["nesting"] = r
            say(f"  5: depth {r['depth']} reached, {r['alerts_after_unwinding']} checks ended after unwinding, "
                f"program alive: {r['alive']}")
            say(f"     stack pointer depth: idle {r['stack_depth_base']} B, level 1 {r['stack_depth_level1']} B, "
                f"level {r['depth']} {r['stack_depth_deepest']} B → {r['stack_per_level_bytes']:.0f} B per level; "
                f"after unwinding {r['stack_depth_after']} B")
            say(f"     [stack] Rss {r['stack_rss_base_kib']} → {r['stack_rss_deepest_kib']} KiB, "
                f"VmStk {r['vmstk_base_kib']} → {r['vmstk_deepest_kib']} KiB")
        if "engine" in wanted:
            say("== engine settings: figures 1 and 3 again (3 runs each), and whether the page still behaves")
            rows = []
            shots = Path(args.json).parent / "shots"
            shots.mkdir(parents=True, exist_ok=True)
            reference = shots / "0-default.png"
            for label, engine, extra in ENGINE_VARIANTS:
                r = figure_start_and_memory(b, engine, extra, repeat=3, label=label)
                shot = shots / f"{len(rows)}-{engine or 'env'}.png".replace(",", "+").replace("=", "-")
                behaviour = engine_behaviour(b, engine, extra, reference if not rows else shot)
                r["alert_on_today"] = behaviour["alert"]
                r["pixels_differing_from_default"] = 0 if not rows else picture_difference(reference, shot)
                rows.append(r)
                say(f"  {label:42} PSS bare {r['bare_pss_kib'] / 1024:6.1f} MiB  "
                    f"program {r['tool_pss_kib'] / 1024:6.1f} MiB  ratio {r['pss_ratio']:.3f}  "
                    f"anonymous bare {r['bare_anon_kib'] / 1024:6.1f} program {r['tool_anon_kib'] / 1024:6.1f} "
                    f"ratio {r['anon_ratio']:.3f}  check−bare {r['check_minus_bare_ms']:+5.0f} ms  "
                    f"alert {r['alert_on_today']}  pixels changed {r['pixels_differing_from_default']}")
            results["engine"] = rows
    Path(args.json).parent.mkdir(parents=True, exist_ok=True)
    for section in results.values():
        if isinstance(section, dict):
            section.pop("runs", None)
    Path(args.json).write_text(json.dumps(results, indent=1, ensure_ascii=False, default=str))
    say(f"== all figures in {args.json}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
