# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The files of the source tree, for the style checks to pick theirs from, so
# that a new file is checked without being listed. Sourced:
#
#   project_files ROOT
#
# prints every file under ROOT, NUL-separated and sorted, leaving out the git
# metadata, Python's caches, the build folder (build/) and any other build tree
# (a folder holding a CMakeCache.txt), whose files are copies or generated.

project_files() {
    local root=$1
    (
        cd "$root" || return
        find . \( -name .git -o -name __pycache__ -o -name .pytest_cache -o -path ./build \) -prune \
            -o -type d -exec test -e '{}/CMakeCache.txt' \; -prune \
            -o -type f -print0 | sort -z
    )
}
