# Sourced by the tools that drive the real windows: a private Xvfb display with openbox on it.
#
#   source tools/xsession.sh
#   xsession_start [width x height x depth]   starts Xvfb and openbox, exports DISPLAY
#   xsession_window "caption" [timeout s]     prints the id of the mapped window with that caption
#   xsession_shot file.png                    saves the whole screen
#   (the display and window manager stop when the calling script exits)

xsession_start() {
    local screen=${1:-1280x1024x24}
    command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null || {
        echo "xsession: Xvfb, openbox and xdotool are needed: run tools/setup --desktop-tools" >&2
        return 1
    }
    local n
    for n in $(seq 50 99); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
    done
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    XSESSION_XVFB=$!
    trap xsession_stop EXIT  # set at once, so a script that fails from here on leaves no server behind
    export DISPLAY=":$n"
    # Qt wants a private runtime directory; a root shell in CI often has none.
    [[ -n ${XDG_RUNTIME_DIR-} ]] || export XDG_RUNTIME_DIR=$(mktemp -d)
    local i
    for i in $(seq 100); do
        xset q >/dev/null 2>&1 && break
        sleep 0.05
    done
    openbox >/dev/null 2>&1 &
    XSESSION_WM=$!
    # The window manager owns the screen once it has set its supporting-check property.
    for i in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
    done
}

xsession_stop() {
    [[ -n ${XSESSION_WM-} ]] && kill "$XSESSION_WM" 2>/dev/null
    [[ -n ${XSESSION_XVFB-} ]] && kill "$XSESSION_XVFB" 2>/dev/null
    wait 2>/dev/null || true
}

xsession_window() {
    local caption=$1 timeout=${2:-20} i id
    for i in $(seq $((timeout * 10))); do
        for id in $(xdotool search --name "^${caption}\$" 2>/dev/null); do
            if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    echo "xsession: no window \"$caption\" within ${timeout}s" >&2
    return 1
}

xsession_shot() {
    import -window root "$1"
}
