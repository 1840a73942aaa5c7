#!/usr/bin/env bash
# Builds the program against the fixture site and runs every test: first a
# build with warnings as errors (unit and end-to-end tests), then one with
# AddressSanitizer and UndefinedBehaviorSanitizer (unit tests and the
# end-to-end tests of closing, nesting and engine faults); between them the
# Monitor's unit tests run under valgrind and the settle-text conversion is
# fuzzed. Each end-to-end test starts its own X server, window manager and
# session bus in a network namespace of its own (root, or user namespaces),
# so no display is needed and the tests run side by side. A test that fails
# fails the run; nothing is retried.
#
# CSRC_TEST_JOBS: tests and compilers run at once (default: the CPUs);
# CSRC_FUZZ_SECONDS: how long the fuzzer runs (default 30).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_TEST_SITE_PORT:-47811}
build_root=${CSRC_TEST_BUILD_ROOT:-$root/build}
jobs=${CSRC_TEST_JOBS:-$(nproc)}

bash "$root/scripts/install-deps.sh"

run_suite() {
    local name=$1
    shift
    local dir="$build_root/$name"
    echo "== $name: configure and build in $dir"
    cmake -S "$root" -B "$dir" \
        -DCSRC_SITE_HOST="http://127.0.0.1:$port" \
        -DCSRC_TEST_SITE_PORT="$port" \
        -DCSRC_WARNINGS_AS_ERRORS=ON \
        "$@"
    cmake --build "$dir" -j"$jobs"
    echo "== $name: tests"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

started=$SECONDS
run_suite test
echo "== valgrind: the Monitor's unit tests under memcheck"
valgrind --error-exitcode=1 --leak-check=full -q "$build_root/test/tests/unit/monitor_unit_tests" --gtest_brief=1
fuzz_seconds=${CSRC_FUZZ_SECONDS:-30}
echo "== fuzz: the settle-text conversion for ${fuzz_seconds} s from its corpus"
CXX=clang++ cmake -S "$root" -B "$build_root/fuzz" -DCSRC_FUZZ=ON
cmake --build "$build_root/fuzz" -j"$jobs"
# New inputs go to a scratch folder; the committed corpus is only read.
rm -rf "$build_root/fuzz/found" && mkdir -p "$build_root/fuzz/found"
"$build_root/fuzz/tests/fuzz/settle_delay_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -max_len=12000 \
    "$build_root/fuzz/found" "$root/tests/fuzz/corpus/settle_delay" >"$build_root/fuzz/fuzz.log" 2>&1 \
    || { tail -n 60 "$build_root/fuzz/fuzz.log"; exit 1; }
grep -E '^Done [0-9]+ runs' "$build_root/fuzz/fuzz.log"
echo "== bench: builds (bash bench/run.sh measures)" && cmake --build "$build_root/test" --target bare_view engine_settings && /usr/bin/python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' "$root/bench/bench.py"
run_suite test-sanitize -DCMAKE_BUILD_TYPE=Debug -DCSRC_SANITIZE=ON
CSRC_TEST_BUILD_ROOT="$build_root" bash "$root/scripts/package-test.sh"  # the Debian package, installed and run, then removed
CSRC_WIN32_BUILD_ROOT="$build_root/win32" bash "$root/scripts/test-win32.sh"  # the Windows program, cross-built, under Wine
echo "== all tests passed in $((SECONDS - started)) s"
