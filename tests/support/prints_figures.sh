#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a benchmark as the test suite does: it fails when the benchmark fails
# or leaves out a figure, and never looks at what the figures are.
#
#   prints_figures.sh PATTERN... -- COMMAND [ARGUMENT...]
#
# Every PATTERN, an extended regular expression, must match a line of the
# command's output (standard output and error, shown as they come).
set -uo pipefail

patterns=()
while [[ $# -gt 0 && $1 != -- ]]; do
    patterns+=("$1")
    shift
done
if [[ ${#patterns[@]} -eq 0 || $# -lt 2 ]]; then
    echo "usage: prints_figures.sh PATTERN... -- COMMAND [ARGUMENT...]" >&2
    exit 2
fi
shift

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
    echo "prints_figures: $1 ended with status $status" >&2
    exit 1
fi
missing=0
for pattern in "${patterns[@]}"; do
    if ! grep -Eq -- "$pattern" "$output"; then
        echo "prints_figures: no line of the output matches: $pattern" >&2
        missing=1
    fi
done
exit $missing
