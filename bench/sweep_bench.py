#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures the sweep (csrc-monitor --check-all) against 37 checks made one after another
in the window program, on one desktop in the same run.

Every list page of the fixture site is served 300 ms after its request, fills its list
200 ms after load, and shows today's date, so every window check ends in its alert; the
settle text is 1. Nothing is asserted: the output is a report.

    /usr/bin/python3 bench/sweep_bench.py --program build/bench/src/csrc-monitor --port 47911 \
        [--repeat 3] [--regions 37] [--jobs 1,4,6] [--list-delay-ms 1500] [--no-window]

--regions N measures the first N regions only, in the window and in the sweep (--region each):
the test suite's quick run, whose figures are not comparable with the whole list's.
--list-delay-ms N runs each sweep a second time in the same round with the list service answering
N ms after its request, and reports how many regions it read and how much longer it took.
--no-window leaves the window program out, and with it the ratios to the window's figures;
--window-checks N lets the window check the first N regions only (its memory is taken after the
first check either way).

The program must be built for http://127.0.0.1:<port>, as bench/run.sh builds it.
"""

from __future__ import annotations

import argparse
import datetime
import json
import math
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

# The imports below wait (E402) until bench/ is on sys.path and the program's description is found.
from bench_paths import program_argument, use_build_description  # noqa: E402

use_build_description(program_argument(sys.argv))

from bench import PROGRAM, Bench, Unavailable, median, memory_kib, process_name, process_tree, say  # noqa: E402
from csrc_testing.fixture_site import FixtureSite, PageSettings, today_text  # noqa: E402

REGIONS = 37
PAGE_DELAY_MS = 300
LIST_DELAY_MS = 200
SETTLE_MS = 1000
# The window's loading poll: at once, then every 501 ms; a page served in 300 ms is seen at 501 ms.
POLL_MS = 501
SWEEP_TIMEOUT = 600.0
SAMPLE_EVERY_S = 0.1


def serve(b: Bench, list_delay_ms: int = LIST_DELAY_MS) -> None:
    b.stop_site()
    b.site = FixtureSite(b.args.port, default=PageSettings(
        dates=(today_text(), "2023-11-20"), page_delay_ms=PAGE_DELAY_MS, list_delay_ms=list_delay_ms)).start()


def window_checks(b: Bench) -> dict:
    """The window program from its start to the alert of its last check, each region picked from
    the drop-down once the previous alert is dismissed; PSS of its tree after the first check."""
    regions = min(b.args.regions, b.args.window_checks or b.args.regions)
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


def sweep(b: Bench, jobs: int, list_delay_ms: int = LIST_DELAY_MS) -> dict:
    """The sweep from its start to its exit, with the peak PSS of its process tree. With the lists
    served as usual every region must be read today; with a slower list service, how many were
    read is a figure."""
    serve(b, list_delay_ms)
    regions = b.args.regions
    named = [] if regions == REGIONS else [a for r in PROGRAM.regions[:regions] for a in ("--region", r.name)]
    started = time.monotonic()
    proc = b.spawn([b.args.program, "--check-all", "--json", "--jobs", str(jobs), *named], stdout=subprocess.PIPE)
    peak, peak_anon, peak_processes, peak_web = 0, 0, {}, 0
    try:
        while proc.poll() is None:
            if time.monotonic() - started > SWEEP_TIMEOUT:
                raise Unavailable(f"--jobs {jobs} did not end within {SWEEP_TIMEOUT:.0f} s")
            tree = process_tree(proc.pid)
            used = memory_kib(tree)
            if used["pss"] > peak:
                peak, peak_processes = used["pss"], used["processes"]
                # The kernel cuts a process's name to 15 characters.
                peak_web = sum(process_name(pid).startswith("WebKitWebProc") for pid in tree)
            peak_anon = max(peak_anon, used["anon"])
            time.sleep(SAMPLE_EVERY_S)
        ended = time.monotonic()
        lines = proc.stdout.read().decode().splitlines()
    finally:
        b.end(proc)
    checks = [json.loads(line) for line in lines]
    today = sum(check["today"] for check in checks)
    if list_delay_ms == LIST_DELAY_MS and (proc.returncode != 1 or today != regions):
        raise Unavailable(f"--jobs {jobs}: exit status {proc.returncode}, {today} of {regions} regions today")
    return {"seconds": ended - started, "peak_pss_kib": peak, "peak_anon_kib": peak_anon,
            "peak_processes": peak_processes, "peak_web_processes": peak_web,
            "requests": request_counts(b.site.requests),
            "exit_status": proc.returncode, "regions_read": today,
            "check_seconds": median([check["seconds"] for check in checks]),
            "attempts": sum(check["attempts"] for check in checks)}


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


def spread(values) -> str:
    """The smallest and largest of several rounds, beside their median; nothing for one round."""
    values = [v for v in values if v is not None]
    return f" ({min(values):.1f}–{max(values):.1f})" if len(values) > 1 else ""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--port", type=int, default=47911)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", default="1,4,6")
    parser.add_argument("--regions", type=int, default=REGIONS, choices=range(1, REGIONS + 1), metavar="N",
                        help=f"the first N regions only (default: all {REGIONS})")
    parser.add_argument("--list-delay-ms", type=int, default=None, metavar="MS",
                        help=f"also sweep with the list service answering MS after its request "
                             f"(else {LIST_DELAY_MS} ms)")
    parser.add_argument("--no-window", action="store_true", help="leave the window program out")
    parser.add_argument("--window-checks", type=int, default=None, metavar="N",
                        help="the window checks the first N regions only")
    parser.add_argument("--json", default=str(Path(__file__).resolve().parent.parent / "build" / "bench"
                                              / "sweep-results.json"))
    args = parser.parse_args()
    args.settings_lib = ""  # the engine runs with the program's own settings
    jobs = [int(n) for n in args.jobs.split(",")]
    slow = args.list_delay_ms

    def finish(signum=None, frame=None):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, finish)
    results: dict = {"date": datetime.datetime.now().isoformat(timespec="seconds"), "load": os.getloadavg(),
                     "runs": []}
    with Bench(args) as b:
        for round_ in range(args.repeat):
            run = {}
            if not args.no_window:
                run["window"] = window_checks(b)
                say(f"  round {round_ + 1}: window {run['window']['seconds']:.1f} s, "
                    f"PSS after its first check {run['window']['first_check_pss_kib'] / 1024:.1f} MiB")
            for n in jobs:
                # The slow lists' run and the usual one follow each other, in turns, so that the
                # difference of a pair is little moved by the machine's drift.
                kinds = [("", LIST_DELAY_MS)] + ([("slow", slow)] if slow is not None else [])
                for kind, delay in kinds if round_ % 2 == 0 else reversed(kinds):
                    key = f"jobs{n}{kind}"
                    run[key] = sweep(b, n, delay)
                    say(f"  round {round_ + 1}: --jobs {n}, lists after {delay} ms: {run[key]['seconds']:.1f} s, "
                        f"{run[key]['regions_read']} of {args.regions} read today, "
                        f"peak PSS {run[key]['peak_pss_kib'] / 1024:.1f} MiB")
            run["load"] = os.getloadavg()[0]
            results["runs"].append(run)

    runs = results["runs"]
    regions = args.regions
    say(f"== {regions} regions, pages served in {PAGE_DELAY_MS} ms, lists {LIST_DELAY_MS} ms after their request, "
        f"settle 1; medians of {args.repeat} rounds; load average "
        f"{median([r['load'] for r in runs]):.1f}{spread([r['load'] for r in runs])} at the rounds' ends")
    summary: dict = {}
    window_pss = window_anon = None
    if not args.no_window:
        window_s = median([r["window"]["seconds"] for r in runs])
        window_pss = median([r["window"]["first_check_pss_kib"] for r in runs])
        window_anon = median([r["window"]["first_check_anon_kib"] for r in runs])
        checks = min(regions, args.window_checks or regions)
        say(f"  window program, {checks} checks one after another: {window_s:.1f} s; "
            f"PSS after its first check {window_pss / 1024:.1f} MiB, of it anonymous {window_anon / 1024:.1f} MiB")
        summary.update({"window_seconds": window_s, "window_first_check_pss_kib": window_pss,
                        "window_first_check_anon_kib": window_anon})
    for n in jobs:
        figures = [r[f"jobs{n}"] for r in runs]
        seconds = median([f["seconds"] for f in figures])
        peak = median([f["peak_pss_kib"] for f in figures])
        peak_anon = median([f["peak_anon_kib"] for f in figures])
        check = median([f["check_seconds"] for f in figures])
        line = f"  --jobs {n}: {seconds:.1f} s{spread([f['seconds'] for f in figures])}, a check {check:.2f} s; "
        line += (f"peak PSS {peak / 1024:.1f} MiB{spread([f['peak_pss_kib'] / 1024 for f in figures])} "
                 f"with {median([f['peak_web_processes'] for f in figures])} web processes, "
                 f"anonymous {peak_anon / 1024:.1f} MiB{spread([f['peak_anon_kib'] / 1024 for f in figures])}")
        if window_pss:
            line += (f"; {peak / window_pss:.2f} × the window's PSS{' (goal ≤ 2)' if n == 4 else ''}, "
                     f"{peak_anon / window_anon:.2f} × its anonymous")
        say(line)
        say(f"     requests of the last round: {json.dumps(figures[-1]['requests'])}")
        # The least a sweep can take: its rounds of checks, each the page's time and the settle delay;
        # counted with the window's poll, which sees a page at its first look 501 ms after the request.
        rounds = math.ceil(regions / n)
        served, seen = rounds * (PAGE_DELAY_MS + SETTLE_MS) / 1000, rounds * (POLL_MS + SETTLE_MS) / 1000
        say(f"     {seconds / served:.2f} × ceil({regions}/{n}) × (page + settle) = {served:.1f} s"
            f"{' (goal ≤ 1.3)' if n == 4 else ''}; "
            f"{seconds / seen:.2f} × ceil({regions}/{n}) × (poll + settle) = {seen:.1f} s")
        summary[f"jobs{n}"] = {"seconds": seconds, "check_seconds": check,
                               "page_settle_limit_s": served, "poll_settle_limit_s": seen,
                               "peak_pss_kib": peak, "peak_anon_kib": peak_anon}
        if window_pss:
            summary[f"jobs{n}"].update({"time_ratio": seconds / summary["window_seconds"],
                                        "pss_ratio": peak / window_pss, "anon_ratio": peak_anon / window_anon})
        if slow is None:
            continue
        slows = [r[f"jobs{n}slow"] for r in runs]
        slow_s = median([f["seconds"] for f in slows])
        growth = median([s["seconds"] - f["seconds"] for s, f in zip(slows, figures)])
        read = min(f["regions_read"] for f in slows)
        # Each round of checks may wait out the service's delay once.
        bound = rounds * slow / 1000
        say(f"  --jobs {n}, lists after {slow} ms: {slow_s:.1f} s{spread([f['seconds'] for f in slows])}, "
            f"a check {median([f['check_seconds'] for f in slows]):.2f} s; read today: at least {read} of {regions} "
            f"regions in every round, exit status {sorted({f['exit_status'] for f in slows})}, "
            f"{median([f['attempts'] for f in slows])} attempts")
        say(f"     growth against lists after {LIST_DELAY_MS} ms, pair by pair: {growth:+.1f} s"
            f"{spread([s['seconds'] - f['seconds'] for s, f in zip(slows, figures)])}, "
            f"{growth / rounds:+.2f} s a round of {n}; bound ceil({regions}/{n}) × {slow} ms = {bound:.1f} s")
        summary[f"jobs{n}slow"] = {"list_delay_ms": slow, "seconds": slow_s, "growth_s": growth,
                                   "growth_bound_s": bound, "regions_read_least": read}
    results["summary"] = summary
    Path(args.json).parent.mkdir(parents=True, exist_ok=True)
    Path(args.json).write_text(json.dumps(results, indent=1, ensure_ascii=False))
    say(f"== all figures in {args.json}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
