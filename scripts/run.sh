#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program against the regulator's site and starts it, as the user
# who runs this script. Without a display it runs on a private X server with a
# window manager, takes a screenshot after a while (CSRC_SCREENSHOT_AFTER
# seconds, default 20) and ends. When the site cannot be reached it runs the
# offline demo (scripts/demo.sh).
#
# It installs only what building and running need (install-deps.sh run), and
# on a machine without a display what the private one needs (headless); sudo
# is asked for apt alone, and only when a package is missing.
#
#   bash scripts/run.sh [--dry-run]
#
# --dry-run says which packages it would install, and ends there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CSRC_BUILD_DIR:-$root/build/release}

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }

install_deps() {
    bash "$root/scripts/install-deps.sh" "$@" run
    if ! has_display; then
        bash "$root/scripts/install-deps.sh" "$@" headless
    fi
}

case ${1:-} in
    "") ;;
    --dry-run)
        install_deps --dry-run
        exit 0
        ;;
    *)
        echo "usage: bash scripts/run.sh [--dry-run]" >&2
        exit 2
        ;;
esac

if has_display && [ "$(id -u)" -eq 0 ]; then
    echo "run: 请以自己的普通用户身份运行 scripts/run.sh，不要用 root 或 sudo；它只在安装软件包时调用 sudo" >&2
    echo "run: not starting a desktop program as root; run scripts/run.sh as your own user (it asks sudo only to install packages)" >&2
    exit 1
fi
install_deps

# Without the regulator's site there is nothing to watch: show the offline demo instead.
if ! curl -sS --max-time 5 -o /dev/null https://www.csrc.gov.cn/; then
    echo "run: 无法访问证监会网站 https://www.csrc.gov.cn/，改为运行离线演示（bash scripts/demo.sh）" >&2
    echo "run: the regulator's site cannot be reached; running the offline demo instead (bash scripts/demo.sh)" >&2
    exec bash "$root/scripts/demo.sh"
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCSRC_BUILD_TESTS=OFF -DCSRC_WARNINGS_AS_ERRORS=OFF
cmake --build "$build" -j"$(nproc)"
program="$build/src/csrc-monitor"

if has_display; then
    exec "$program"
fi

screenshot=${CSRC_SCREENSHOT:-$root/build/screenshot.png}
after=${CSRC_SCREENSHOT_AFTER:-20}
mkdir -p "$(dirname "$screenshot")"
if [ "$(id -u)" -eq 0 ]; then
    # The engine's sandbox cannot set up its namespaces for root.
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi
# On a private desktop: the program for a while (or until it ends), then a screenshot.
export PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}"
# shellcheck disable=SC2016  # expanded by the inner shell, from its arguments and the private display
exec /usr/bin/python3 -m csrc_testing.private_desktop -- bash -c '
    echo "run: starting $1 on the private display $DISPLAY"
    "$1" &
    app=$!
    for _ in $(seq "$2"); do
        kill -0 "$app" 2>/dev/null || break
        sleep 1
    done
    import -window root "$3"
    echo "run: screenshot of the screen after $2 s: $3"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
' run "$program" "$after" "$screenshot"
