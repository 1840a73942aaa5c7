#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""How long a check of a stuck page takes, in the window program and in the sweep.

Each kind of stuck page is served as the head office's page: a script that loops while
the page parses, in its load event or after load, alert() while the page parses,
confirm() and prompt() at load, and an image or a script that never arrives. The window
program checks it at start-up; the sweep checks it alone (--region 证监会总站). Time = the
page's request (the site's journal) → the check's log line on standard error. Both are
read in this process, on one clock.
Nothing is asserted: the output is a report, beside the goal of the loading bound + 5 s.

    /usr/bin/python3 bench/stuck_bench.py --program build/bench/src/csrc-monitor --port 47911 [--repeat 1]

The program must be built for http://127.0.0.1:<port>, as bench/run.sh builds it; its
loading bound is read from --bound (the build's CSRC_LOAD_BOUND_SECONDS, 30 by default).
"""

from __future__ import annotations

import argparse
import datetime
import json
import queue
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))

# The imports below wait (E402) until bench/ is on sys.path and the program's description is found.
from bench_paths import program_argument, use_build_description  # noqa: E402

use_build_description(program_argument(sys.argv))

from bench import Bench, median, say  # noqa: E402
from csrc_testing import description  # noqa: E402
from csrc_testing.fault_site import FaultSite  # noqa: E402

KINDS = {
    "loop while parsing": "for (;;) {}",
    "loop in the load event": "window.addEventListener('load', function () { for (;;) {} });",
    "loop after load": "window.addEventListener('load', function () { "
                       "setTimeout(function () { for (;;) {} }, 300); });",
    "alert() while parsing": "alert('系统维护通知：本站将于今晚维护。');",
    "confirm() and prompt() at load": "window.addEventListener('load', function () { "
                                      "confirm('继续？'); prompt('验证码'); });",
    "image that never arrives": "document.write('<img src=\"/stall?ms=110000\">');",
    "script that never arrives": "var stalled = document.createElement('script');"
                                 " stalled.src = '/stall?ms=110000'; document.body.appendChild(stalled);",
}
LINE_TIMEOUT = 120.0


def check_time(b, fault_site, argv: list[str], kind: str, script: str, head_office: str) -> float | None:
    """Seconds from the head office page's request to the first check's log line."""
    fault_site.set_fault(head_office, script=script)
    asked_before = len(b.site_times(head_office))
    proc = subprocess.Popen(argv, env=b.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, start_new_session=True)
    b.procs.append(proc)
    lines: queue.Queue = queue.Queue()

    def read() -> None:
        for raw in proc.stderr:
            lines.put((time.monotonic(), raw.decode("utf-8", "replace")))

    threading.Thread(target=read, daemon=True).start()
    try:
        deadline = time.monotonic() + LINE_TIMEOUT
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                print(f"  {kind}: no check line within {LINE_TIMEOUT:.0f} s", flush=True)
                return None
            try:
                at, line = lines.get(timeout=left)
            except queue.Empty:
                continue
            if line.startswith("check of "):
                asked = b.site_times(head_office)[asked_before]
                print(f"    {line.strip()}", flush=True)
                return at - asked
    finally:
        b.end(proc)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--port", type=int, default=47911)
    parser.add_argument("--bound", type=int, default=30, help="the program's loading bound in seconds")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--kinds", default=",".join(KINDS), help="the kinds to measure, by name, comma-separated")
    parser.add_argument("--json", default=str(ROOT / "build" / "bench" / "stuck-results.json"))
    args = parser.parse_args()
    args.settings_lib = ""
    head_office = description.program().regions[0].path
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    results: dict = {"date": datetime.datetime.now().isoformat(timespec="seconds"), "bound": args.bound, "kinds": {}}
    with Bench(args) as b:
        b.stop_site()
        b.site = FaultSite(args.port).start()
        for kind in args.kinds.split(","):
            script = KINDS[kind]
            row = {}
            for mode, argv in (("window", [args.program]),
                               ("sweep", [args.program, "--check-all", "--region", "证监会总站"])):
                times = [check_time(b, b.site, argv, f"{kind}, {mode}", script, head_office)
                         for _ in range(args.repeat)]
                row[mode] = median(times)
            results["kinds"][kind] = row
            say(f"  {kind:26} window {row['window'] or float('nan'):5.1f} s   "
                f"sweep {row['sweep'] or float('nan'):5.1f} s   (goal ≤ {args.bound + 5} s)")
    Path(args.json).parent.mkdir(parents=True, exist_ok=True)
    Path(args.json).write_text(json.dumps(results, indent=1, ensure_ascii=False))
    say(f"== all figures in {args.json}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
