#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when flake8, with the committed .flake8, reports anything in a Python
# file of the project (named *.py, or whose first line runs python); prints
# what it reports, one finding a line.
#   bash scripts/check-python.sh [python with flake8, /usr/bin/python3 by default]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
python=${1:-/usr/bin/python3}
# shellcheck source=scripts/lib/project_files.sh
source "$root/scripts/lib/project_files.sh"
cd "$root"
files=()
while IFS= read -r -d '' file; do
    if [[ $file == *.py ]] || grep -q '^#!.*python' <(head -n 1 "$file"); then
        files+=("${file#./}")
    fi
done < <(project_files "$root")
if ((${#files[@]} == 0)); then
    echo "check-python: no Python file found under $root" >&2
    exit 1
fi
if ! "$python" -m flake8 --config "$root/.flake8" "${files[@]}"; then
    echo "check-python: flake8 reports the findings above (fix them; a line that must break a rule" \
        "takes '# noqa: CODE' and a reason)" >&2
    exit 1
fi
echo "check-python: flake8 reports nothing in ${#files[@]} Python files"
