#!/usr/bin/env bash
# The whole flow without the internet: serves the bundled fixture site on
# 127.0.0.1 with every list's newest entry dated today, builds the program
# against it (build/demo) and starts it. The head office's alert comes first,
# then the window; every region picked alerts too.
#
# With a display the program runs there until its window is closed. Without
# one it runs on a private X server, is taken through the flow by simulated
# input (the start-up alert, the window, picking 上海 and its alert) and a
# screenshot of each step is saved in build/demo/screenshots/.
#
# CSRC_DEMO_PORT sets the fixture site's port (default 47841),
# CSRC_DEMO_BUILD_DIR the build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${CSRC_DEMO_PORT:-47841}
build=${CSRC_DEMO_BUILD_DIR:-$root/build/demo}
site_url="http://127.0.0.1:$port"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCSRC_BUILD_TESTS=OFF -DCSRC_WARNINGS_AS_ERRORS=OFF \
    -DCSRC_SITE_HOST="$site_url"
cmake --build "$build" -j"$(nproc)" --target csrc-monitor
program="$build/src/csrc-monitor"

source "$root/scripts/lib/private-desktop.sh"
desktop_prepare demo

/usr/bin/python3 "$root/tests/fixtures/fixture_site.py" --port "$port" --today >"$work/site.log" 2>&1 &
site=$!
track "$site"
site_answers() {
    kill -0 "$site" && curl -sS --max-time 2 -o /dev/null "$site_url/csrc/c101971/zfxxgk_zdgk.shtml"
}
wait_for 20 "the fixture site at $site_url" site_answers || { cat "$work/site.log" >&2; exit 1; }
echo "demo: fixture site at $site_url, every list's newest entry dated today"

# The engine's sandbox cannot set up its namespaces for root; the demo only
# loads the loopback fixture site.
if [ "$(id -u)" -eq 0 ]; then
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi

if [ -n "${DISPLAY:-}" ]; then
    echo "demo: 先出现“证监会总站证监会今日有处罚更新”提示框，点“确定”后出现主窗口；在“区域选择：”中选择任一地区，也会出现该地区的提示。关闭窗口即结束演示。"
    echo "demo: the head office's alert comes first, then the window; pick any region for its alert. Close the window to end the demo."
    "$program" &
    app=$!
    track "$app"
    wait "$app"
    exit
fi

shots=${CSRC_DEMO_SCREENSHOTS:-$build/screenshots}
mkdir -p "$shots"
rm -f "$shots"/*.png

start_private_desktop

echo "demo: starting $program on the private display $DISPLAY"
"$program" >"$work/program.log" 2>&1 &
app=$!
track "$app"

# A shown window of the program whose caption is TEXT (with "*": contains TEXT): its id.
shown_window() {
    local wid name
    kill -0 "$app" || return 1
    for wid in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        name=$(xdotool getwindowname "$wid" 2>/dev/null) || continue
        case "$1" in
            \**) [[ "$name" == *"${1#\*}"* ]] ;;
            *) [ "$name" = "$1" ] ;;
        esac && { echo "$wid"; return 0; }
    done
    return 1
}
no_alert() {
    ! shown_window 信息：
}
step=0
# screenshot NAME [SECONDS]: after SECONDS (default 1) for the page or dialog to finish drawing.
screenshot() {
    step=$((step + 1))
    sleep "${2:-1}"
    import -window root "$shots/$step-$1.png"
    echo "demo: $shots/$step-$1.png"
}
failed() {
    echo "demo: $1; the screen now:" >&2
    screenshot failed
    cat "$work/program.log" >&2
    exit 1
}
dismiss_alert() {
    local alert
    alert=$(shown_window 信息：)
    xdotool windowactivate --sync "$alert" key --delay 60 Return
    wait_for 20 "the alert to close" no_alert
}

wait_for 90 "the head office's alert" shown_window 信息： || failed "no alert at start"
screenshot start-alert
dismiss_alert || failed "the alert did not close"
wait_for 60 "the main window" shown_window '*今天日期' || failed "no main window"
main=$(shown_window '*今天日期')
screenshot window

# Pick 上海, the tenth region: open the drop-down with a click, walk down to it, accept.
xdotool windowactivate --sync "$main" mousemove --window "$main" 230 29 click 1
sleep 1
xdotool key --delay 60 Down Down Down Down Down Down Down Down Down Return
wait_for 90 "上海's alert" shown_window 信息： || failed "no alert after picking 上海"
screenshot shanghai-alert
dismiss_alert || failed "the alert did not close"
screenshot shanghai 3

xdotool windowactivate --sync "$main" key Escape
wait_for 20 "the program to end" sh -c "! kill -0 $app" || failed "the program did not end on Escape"
code=0
wait "$app" || code=$?
[ "$code" -eq 0 ] || { cat "$work/program.log" >&2; echo "demo: the program ended with code $code" >&2; exit 1; }
echo "demo: done; the screenshots are in $shots"
