#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures the sweep (csrc-monitor --check-all) against 37 checks made one after another
in the window program, on one desktop in the same run.

Every list page of the fixture site is served 300 ms after its request, fills its list
200 ms after load, and shows today's date, so every window check ends in its alert; the
settle text is 1. Nothing is asserted: the output is a report.

    /usr/bin/python3 bench/sweep_bench.py --program build/bench/src/csrc-monitor --port 47911 \
        [--repeat 3] [--regions 37]

--regions N measures the first N regions only, in the window and in the sweep (--region each):
the test suite's quick run, whose figures are not comparable with the whole list's.

The program must be built for http://127.0.0.1:<port>, as bench/run.sh builds it.
"""

from __future__ import annotations

import argparse
import datetime
import json
import math
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

# The imports below wait (E402) until bench/ is on sys.path and the program's description is found.
from bench_paths import program_argument, use_build_description  # noqa: E402

use_build_description(program_argument(sys.argv))

from bench import PROGRAM, Bench, Unavailable, median, memory_kib, process_tree, say  # noqa: E402
from csrc_testing.fixture_site import FixtureSite, PageSettings, today_text  # noqa: E402

REGIONS = 37
PAGE_DELAY_MS = 300
LIST_DELAY_MS = 200
SETTLE_MS = 1000
# The window's loading poll: at once, then every 501 ms; a page served in 300 ms is seen at 501 ms.
POLL_MS = 501
SWEEP_TIMEOUT = 600.0
SAMPLE_EVERY_S = 0.1


def serve(b: Bench) -> None:
    b.stop_site()
    b.site = FixtureSite(b.args.port, default=PageSettings(
        dates=(today_text(), "2023-11-20"), page_delay_ms=PAGE_DELAY_MS, list_delay_ms=LIST_DELAY_MS)).start()


def window_checks(b: Bench) -> dict:
    """The window program from its start to the alert of its last check, each region picked from
    the drop-down once the previous alert is dismissed; PSS of its tree after the first check."""
    regions = b.args.regions
    serve(b)
    proc, started = b.start_tool()
    try:
        first = b.wait_alert(proc, started)
        b.dismiss(first)
        _, client = b.wait_main(proc, started)
        first_check_pss = memory_kib(process_tree(proc.pid))
        last_alert = first[0]
        for region in range(1, regions):
            pages_before = len(b.site.page_requests())
            b.open_list_and(client, "Down", "Return")
            if not b.site.wait_for(lambda asked, served: len(b.site.page_requests()) > pages_before, 60):
                raise Unavailable(f"region {region + 1}: no page request")
            alert = b.wait_alert(proc, last_alert)
            last_alert = alert[0]
            b.dismiss(alert)
        pages = b.site.page_requests()
    finally:
        b.end(proc)
    if len(set(pages)) != regions:
        raise Unavailable(f"the window checked {len(set(pages))} distinct pages, not {regions}")
    return {"seconds": last_alert - started, "first_check_pss_kib": first_check_pss["pss"],
            "first_check_anon_kib": first_check_pss["anon"], "first_check_processes": first_check_pss["processes"]}


def sweep(b: Bench, jobs: int) -> dict:
    """The sweep from its start to its exit, with the peak PSS of its process tree."""
    serve(b)
    regions = b.args.regions
    named = [] if regions == REGIONS else [a for r in PROGRAM.regions[:regions] for a in ("--region", r.name)]
    started = time.monotonic()
    proc = b.spawn([b.args.program, "--check-all", "--json", "--jobs", str(jobs), *named], stdout=subprocess.PIPE)
    peak, peak_anon, peak_processes = 0, 0, {}
    try:
        while proc.poll() is None:
            if time.monotonic() - started > SWEEP_TIMEOUT:
                raise Unavailable(f"--jobs {jobs} did not end within {SWEEP_TIMEOUT:.0f} s")
            used = memory_kib(process_tree(proc.pid))
            if used["pss"] > peak:
                peak, peak_processes = used["pss"], used["processes"]
            peak_anon = max(peak_anon, used["anon"])
            time.sleep(SAMPLE_EVERY_S)
        ended = time.monotonic()
        lines = proc.stdout.read().decode().splitlines()
    finally:
        b.end(proc)
    today = sum(json.loads(line)["today"] for line in lines)
    if proc.returncode != 1 or today != regions:
        raise Unavailable(f"--jobs {jobs}: exit status {proc.returncode}, {today} of {regions} regions today")
    return {"seconds": ended - started, "peak_pss_kib": peak, "peak_anon_kib": peak_anon,
            "peak_processes": peak_processes, "requests": request_counts(b.site.requests)}


def request_counts(requests: list[str]) -> dict:
    """The site's requests by kind; the page's report of its date read is the fixture's own, not counted."""
    kinds = {"pages": 0, "scripts": 0, "lists": 0, "style sheets": 0, "other": 0}
    for path in requests:
        key = path.split("?")[0]
        if key == "/date-read":
            continue
        kind = ("pages" if key.endswith("/zfxxgk_zdgk.shtml") else "scripts" if key.startswith("/js/")
                else "lists" if key.startswith("/searchList/") else "style sheets" if key.startswith("/css/")
                else "other")
        kinds[kind] += 1
    kinds["all"] = sum(kinds.values())
    return kinds


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--port", type=int, default=47911)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", default="1,4,6")
    parser.add_argument("--regions", type=int, default=REGIONS, choices=range(1, REGIONS + 1), metavar="N",
                        help=f"the first N regions only (default: all {REGIONS})")
    parser.add_argument("--json", default=str(Path(__file__).resolve().parent.parent / "build" / "bench"
                                              / "sweep-results.json"))
    args = parser.parse_args()
    args.settings_lib = ""  # the engine runs with the program's own settings
    jobs = [int(n) for n in args.jobs.split(",")]

    def finish(signum=None, frame=None):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, finish)
    results: dict = {"date": datetime.datetime.now().isoformat(timespec="seconds"), "runs": []}
    with Bench(args) as b:
        for round_ in range(args.repeat):
            run = {"window": window_checks(b)}
            say(f"  round {round_ + 1}: window {run['window']['seconds']:.1f} s, "
                f"PSS after its first check {run['window']['first_check_pss_kib'] / 1024:.1f} MiB")
            for n in jobs:
                run[f"jobs{n}"] = sweep(b, n)
                say(f"  round {round_ + 1}: --jobs {n} {run[f'jobs{n}']['seconds']:.1f} s, "
                    f"peak PSS {run[f'jobs{n}']['peak_pss_kib'] / 1024:.1f} MiB")
            results["runs"].append(run)

    window_s = median([r["window"]["seconds"] for r in results["runs"]])
    window_pss = median([r["window"]["first_check_pss_kib"] for r in results["runs"]])
    window_anon = median([r["window"]["first_check_anon_kib"] for r in results["runs"]])
    regions = args.regions
    say(f"== {regions} regions, pages served in {PAGE_DELAY_MS} ms, lists {LIST_DELAY_MS} ms after load, "
        f"settle 1; medians of {args.repeat} rounds")
    say(f"  window program, {regions} checks one after another: {window_s:.1f} s; "
        f"PSS after its first check {window_pss / 1024:.1f} MiB, of it anonymous {window_anon / 1024:.1f} MiB")
    summary = {"window_seconds": window_s, "window_first_check_pss_kib": window_pss,
               "window_first_check_anon_kib": window_anon}
    goals = {4: 0.3}
    for n in jobs:
        seconds = median([r[f"jobs{n}"]["seconds"] for r in results["runs"]])
        peak = median([r[f"jobs{n}"]["peak_pss_kib"] for r in results["runs"]])
        peak_anon = median([r[f"jobs{n}"]["peak_anon_kib"] for r in results["runs"]])
        goal = f" (goal ≤ {goals[n]})" if n in goals else ""
        memory_goal = " (goal ≤ 2)" if n == 4 else ""
        say(f"  --jobs {n}: {seconds:.1f} s, {seconds / window_s:.3f} × the window{goal}; "
            f"peak PSS {peak / 1024:.1f} MiB, {peak / window_pss:.2f} × the window's{memory_goal}; "
            f"anonymous {peak_anon / 1024:.1f} MiB, {peak_anon / window_anon:.2f} ×")
        say(f"     requests of the last round: {json.dumps(results['runs'][-1][f'jobs{n}']['requests'])}")
        # The least a sweep can take: its rounds of checks, each the page's time and the settle delay;
        # counted with the window's poll, which sees a page at its first look 501 ms after the request.
        rounds = math.ceil(regions / n)
        served, seen = rounds * (PAGE_DELAY_MS + SETTLE_MS) / 1000, rounds * (POLL_MS + SETTLE_MS) / 1000
        say(f"     {seconds / served:.2f} × ceil({regions}/{n}) × (page + settle) = {served:.1f} s"
            f"{' (goal ≤ 1.3)' if n == 4 else ''}; "
            f"{seconds / seen:.2f} × ceil({regions}/{n}) × (poll + settle) = {seen:.1f} s")
        summary[f"jobs{n}"] = {"seconds": seconds, "time_ratio": seconds / window_s,
                               "page_settle_limit_s": served, "poll_settle_limit_s": seen,
                               "peak_pss_kib": peak, "pss_ratio": peak / window_pss,
                               "peak_anon_kib": peak_anon, "anon_ratio": peak_anon / window_anon}
    results["summary"] = summary
    Path(args.json).parent.mkdir(parents=True, exist_ok=True)
    Path(args.json).write_text(json.dumps(results, indent=1, ensure_ascii=False))
    say(f"== all figures in {args.json}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
