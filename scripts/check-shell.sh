#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when shellcheck reports anything in a shell script of the project
# (named *.sh or *.sh.in, or whose first line runs sh, bash, dash or ksh), or
# in the further files named (shell that the build writes, such as the
# completion); prints what it reports, one finding a line.
#   bash scripts/check-shell.sh [shellcheck binary [file...]]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shellcheck=${1:-shellcheck}
shift || true
# shellcheck source=scripts/lib/project_files.sh
source "$root/scripts/lib/project_files.sh"
files=()
for file in "$@"; do
    if [ ! -f "$file" ]; then
        echo "check-shell: $file is missing (build the project first)" >&2
        exit 1
    fi
    files+=("$(cd "$(dirname "$file")" && pwd)/$(basename "$file")")
done
cd "$root"
while IFS= read -r -d '' file; do
    if [[ $file == *.sh || $file == *.sh.in ]] \
        || grep -Eq '^#!.*[/ ](sh|bash|dash|ksh)([[:space:]]|$)' <(head -n 1 "$file"); then
        files+=("${file#./}")
    fi
done < <(project_files "$root")
if ((${#files[@]} == 0)); then
    echo "check-shell: no shell script found under $root" >&2
    exit 1
fi
# --norc: the same findings whoever runs it, whatever their own .shellcheckrc says.
if ! "$shellcheck" --norc --format=gcc "${files[@]}"; then
    echo "check-shell: shellcheck reports the findings above (shellcheck FILE shows each in its line; where" \
        "the code is right, '# shellcheck disable=SCxxxx' and a reason go on the line before)" >&2
    exit 1
fi
echo "check-shell: shellcheck reports nothing in ${#files[@]} shell scripts"
