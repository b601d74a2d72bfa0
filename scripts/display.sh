# Sourced by the test scripts: start_display gives them a private Xvfb display with the twm
# window manager, unless DISPLAY is already set, and stops both when the script exits.

start_display() {
    [ -n "${DISPLAY:-}" ] && return
    local number
    for number in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
    done
    Xvfb ":$number" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$number" ] && break
        sleep 0.1
    done
    # The framework's windows need a window manager's atoms.
    twm -f "$(dirname "${BASH_SOURCE[0]}")/twmrc" >/dev/null 2>&1 &
    twm_pid=$!
    sleep 0.5
    trap 'kill ${twm_pid:-} ${xvfb_pid:-} 2>/dev/null || true' EXIT
}
