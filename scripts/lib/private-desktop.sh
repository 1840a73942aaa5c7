# Sourced by the scripts that run the program where no display is: a scratch
# folder, the processes started from it (stopped on exit, newest first), a
# bounded wait, and a private X server with a session bus and a window manager.
#
#   source "$root/scripts/lib/private-desktop.sh"
#   desktop_prepare NAME        # NAME prefixes the messages
#   start_private_desktop       # exports DISPLAY and DBUS_SESSION_BUS_ADDRESS
#   some_command & track $!

work=$(mktemp -d)
pids=()
desktop_name=desktop

stop_tracked() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap stop_tracked EXIT

desktop_prepare() { desktop_name=$1; }

# track PID: stop it on exit, before the processes tracked earlier.
track() { pids=("$1" "${pids[@]}"); }

# wait_for SECONDS WHAT COMMAND...: run COMMAND every 0.2 s until it succeeds.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "$desktop_name: timed out after $seconds s waiting for $what" >&2
            return 1
        fi
        sleep 0.2
    done
}

start_private_desktop() {
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    track $!
    wait_for 10 "the X server" test -s "$work/display" || exit 1
    export DISPLAY=":$(head -n 1 "$work/display")"

    dbus-daemon --session --fork --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus-pid"
    track "$(cat "$work/bus-pid")"
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    track $!
    wait_for 20 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || exit 1
}
