#!/usr/bin/env bash
# Makes the README's picture of the two message boxes of a check: the alert
# (the head-office list dated today) beside the notice (a list without any
# date). Each comes from a run of the program against the fixture site on a
# private X server with a window manager, taken as the box appears at start-up.
#   bash scripts/screenshot-messages.sh [output.png]   default docs/messages.png
# CSRC_SCREENSHOT_PORT sets the fixture site's port (default 47812),
# CSRC_SCREENSHOT_BUILD the build directory (default build/screenshot).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=${1:-$root/docs/messages.png}
port=${CSRC_SCREENSHOT_PORT:-47812}
build=${CSRC_SCREENSHOT_BUILD:-$root/build/screenshot}
timeout=90

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCSRC_SITE_HOST="http://127.0.0.1:$port" -DCSRC_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target csrc-monitor
program="$build/src/csrc-monitor"

source "$root/scripts/lib/private-desktop.sh"
desktop_prepare screenshot-messages

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 LC_ALL=C.UTF-8 GDK_BACKEND=x11
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "$(id -u)" -eq 0 ]; then
    # The engine's sandbox cannot set up its namespaces for root.
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

start_private_desktop

# shoot SITE_OPTION TITLE FILE: serve the site with the option, start the
# program, save its box of that title (frame included), then end both.
shoot() {
    local option=$1 title=$2 file=$3
    /usr/bin/python3 "$root/tests/fixtures/fixture_site.py" --port "$port" "$option" >"$work/site.log" 2>&1 &
    local site=$!
    track $site
    wait_for "$timeout" "the fixture site" bash -c "exec 3<>/dev/tcp/127.0.0.1/$port"
    "$program" >>"$work/program.log" 2>&1 &
    local program_pid=$!
    track $program_pid
    wait_for "$timeout" "the box titled $title" sh -c "xdotool search --onlyvisible --name '^$title\$' | grep -q ."
    local box
    box=$(xdotool search --onlyvisible --name "^$title\$" | head -n 1)
    sleep 1  # let it finish painting
    field() { xwininfo -id "$box" | sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p"; }
    local x y width height left right top bottom
    x=$(field "Absolute upper-left X")
    y=$(field "Absolute upper-left Y")
    width=$(field "Width")
    height=$(field "Height")
    read -r left right top bottom < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$file"
    kill "$program_pid" "$site" 2>/dev/null || true
    wait "$program_pid" "$site" 2>/dev/null || true
}

shoot --today "信息：" "$work/alert.png"
shoot --no-dates "提示：" "$work/notice.png"

mkdir -p "$(dirname "$output")"
convert -background white -gravity center "$work/alert.png" -size 24x1 xc:white "$work/notice.png" +append \
    -bordercolor white -border 12 -strip "$output"
echo "screenshot: $output"
