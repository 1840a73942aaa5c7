#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program against the fixture site (in build/bench, port 47911 so
# that it never meets the tests' build) with the bare engine beside it, and
# measures one against the other. Figures are printed and kept in
# build/bench/results.json. Options after the command go to bench.py, e.g.
#   bash bench/run.sh --repeat 7 --figures 1,3
# CSRC_BENCH_PREBUILT=1: CSRC_BENCH_BUILD_DIR already holds all of it, built for
# CSRC_BENCH_SITE_PORT (the test suite's tree): nothing is installed or built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_BENCH_SITE_PORT:-47911}
build=${CSRC_BENCH_BUILD_DIR:-$root/build/bench}

if [[ ${CSRC_BENCH_PREBUILT:-0} != 1 ]]; then
    bash "$root/scripts/install-deps.sh"
    # Optimised as a user gets it; warnings are the test build's business.
    cmake -S "$root" -B "$build" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCSRC_SITE_HOST="http://127.0.0.1:$port" \
        -DCSRC_BUILD_TESTS=ON \
        -DCSRC_WARNINGS_AS_ERRORS=OFF
    # The tests' build tree also writes the program's tables for bench.py.
    cmake --build "$build" -j"$(nproc)" --target csrc-monitor bare_view engine_settings program_description
fi
export PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}" CSRC_PROGRAM_DESCRIPTION="$build/program_description.json"

# The whole run is bounded; the benchmark ends everything it starts.
exec timeout --kill-after=30 3600 /usr/bin/python3 "$root/bench/bench.py" \
    --program "$build/src/csrc-monitor" \
    --bare "$build/bench/bare_view" \
    --settings-lib "$build/bench/libengine_settings.so" \
    --port "$port" \
    --json "$build/results.json" \
    "$@"
