# shellcheck shell=bash disable=SC2034  # XD_* are for the caller
# Sourced by the tools that play the real windows: drives a running program's window with real
# input only (xdotool's XTEST pointer and keys, clicks and drags on openbox's frame).
#
#   source tools/xsession.sh; source tools/xdrive.sh; xsession_start
#   xdrive_edition2_minute <window> <seconds>  sweeps, every key of edition 2, button drags,
#                                              a frame drag, minimise and restore (stops early
#                                              at game over)
#   xdrive_to_game_over <window> [seconds]     misses the ball until "Form2" shows; prints its id
#   xdrive_end <form2-window>                  presses Return on END (clicks it if need be)
#   xdrive_edition1_minute <window> <seconds>  sweeps over the wall, keypad, button drags,
#                                              resize, maximise and restore, minimise and restore
#
# Smaller pieces, used by the above and by tools/xplay:
#   xdrive_geometry <window>      sets XD_X XD_Y XD_W XD_H (client area on the screen),
#                                 XD_FL XD_FR XD_FT XD_FB (frame extents) and XD_ID (the window)
#   xdrive_numlock_on             turns Num Lock on (the keypad keys then report 4 and 6)
#   xdrive_focus <window>         raises and focuses the window
#   xdrive_key <window> key...    focuses the window and presses each key (xdotool key names)
#   xdrive_point <window> x y     moves the pointer to client pixel x, y (measured by the last
#                                 xdrive_geometry of that window)
#   xdrive_sweep <window> y x0 x1 [steps] [button]
#                                 moves the pointer from x0 to x1 along client row y, button held
#   xdrive_frame_drag <window> dx dy   drags the frame's bottom-right corner by dx, dy
#   xdrive_minimise <window>      clicks the title bar's minimise button
#   xdrive_restore <window>       asks for the window back, as a task bar does, and waits
#   xdrive_maximise_toggle <window>    clicks the title bar's maximise button
#   xdrive_state <window>         prints normal, minimised or maximised
#   xdrive_ball <window>          prints the ball's centre "x y" in client pixels (or nothing)
#
# Every function that plays takes a time budget in seconds and returns within about a second of it.
# Pixel values are client pixels at QT_SCALE_FACTOR 1 unless XDRIVE_SCALE says otherwise.

XDRIVE_SCALE=${XDRIVE_SCALE:-1}

_xdrive_now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

_xdrive_log() {
    [[ -n ${XDRIVE_VERBOSE-} ]] && echo "xdrive: $*" >&2
    return 0
}

xdrive_geometry() {
    local id=$1 info extents
    info=$(xwininfo -id "$id" 2>/dev/null) || return 1
    XD_ID=$id
    XD_X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    XD_Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    XD_W=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    XD_H=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    if [[ $extents =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]]; then
        IFS=, read -r XD_FL XD_FR XD_FT XD_FB <<<"$extents"
    else
        XD_FL=0 XD_FR=0 XD_FT=0 XD_FB=0
    fi
}

xdrive_state() {
    local s
    s=$(xprop -id "$1" _NET_WM_STATE WM_STATE 2>/dev/null)
    if grep -q -e _NET_WM_STATE_HIDDEN -e "Iconic" <<<"$s"; then
        echo minimised
    elif grep -q _NET_WM_STATE_MAXIMIZED_VERT <<<"$s" && grep -q _NET_WM_STATE_MAXIMIZED_HORZ <<<"$s"; then
        echo maximised
    else
        echo normal
    fi
}

xdrive_numlock_on() {
    xset q | grep -q "Num Lock: *on" || xdotool key Num_Lock
}

xdrive_focus() {
    # --sync waits for the window manager's answer, which may never come (a window on its way
    # to being minimised): a second is plenty.
    timeout 1 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        timeout 1 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
}

xdrive_key() {
    local id=$1
    shift
    xdrive_focus "$id"
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.03
    done
}

xdrive_point() {
    local id=$1 x=$2 y=$3
    [[ ${XD_ID-} == "$id" ]] || xdrive_geometry "$id"
    xdotool mousemove $((XD_X + x * XDRIVE_SCALE)) $((XD_Y + y * XDRIVE_SCALE))
}

# The pointer from x0 to x1 along row y of the client area, in steps moves; button 1 or 3 is held
# on the way when given (pressed at the start, released at the end).
xdrive_sweep() {
    local id=$1 y=$2 x0=$3 x1=$4 steps=${5:-20} button=${6-}
    xdrive_geometry "$id" || return 1
    xdrive_point "$id" "$x0" "$y"
    [[ -n $button ]] && xdotool mousedown "$button"
    local i
    for i in $(seq 1 "$steps"); do
        xdrive_point "$id" $((x0 + (x1 - x0) * i / steps)) "$y"
        sleep 0.01
    done
    [[ -n $button ]] && xdotool mouseup "$button"
    return 0
}

# Openbox's bottom handle carries a grip at each end; the right one resizes from the corner.
xdrive_frame_drag() {
    local id=$1 dx=$2 dy=$3 steps=10 i
    xdrive_geometry "$id" || return 1
    local cx=$((XD_X + XD_W - 4)) cy=$((XD_Y + XD_H + XD_FB - 2))
    [[ $XD_FB -gt 0 ]] || cy=$((XD_Y + XD_H - 1))
    xdotool mousemove "$cx" "$cy"
    sleep 0.1
    xdotool mousedown 1
    for i in $(seq 1 $steps); do
        xdotool mousemove $((cx + dx * i / steps)) $((cy + dy * i / steps))
        sleep 0.03
    done
    sleep 0.1
    xdotool mouseup 1
    sleep 0.3
    xdrive_geometry "$id"
}

# Openbox's title bar, right to left: close, maximise, minimise, 16 pixels apart.
_xdrive_title_button() {
    local id=$1 nth=$2
    xdrive_geometry "$id" || return 1
    local right=$((XD_X + XD_W + XD_FR)) y=$((XD_Y - XD_FT / 2 - 1))
    xdotool mousemove $((right - 11 - 16 * nth)) "$y"
    sleep 0.1
    xdotool click 1
}

xdrive_minimise() {
    local id=$1 i
    _xdrive_title_button "$id" 2
    for i in $(seq 20); do
        [[ $(xdrive_state "$id") == minimised ]] && return 0
        sleep 0.1
    done
    # The button was not where openbox's default theme puts it: ask as a task bar would.
    _xdrive_log "minimise button missed; asking the window manager"
    timeout 2 xdotool windowminimize --sync "$id" 2>/dev/null || true
}

xdrive_restore() {
    local id=$1 i
    for i in $(seq 30); do
        xdotool windowactivate "$id" 2>/dev/null || wmctrl -i -a "$id" 2>/dev/null || true
        sleep 0.1
        [[ $(xdrive_state "$id") != minimised ]] && xwininfo -id "$id" | grep -q IsViewable && break
    done
    sleep 0.2
    xdrive_geometry "$id"
}

xdrive_maximise_toggle() {
    local id=$1 before i
    before=$(xdrive_state "$id")
    _xdrive_title_button "$id" 1
    for i in $(seq 20); do
        [[ $(xdrive_state "$id") != "$before" ]] && break
        sleep 0.1
    done
    sleep 0.3
    xdrive_geometry "$id"
}

# The ball is the only pixel of grey 128,128,128 on the field; prints its centre in client pixels.
xdrive_ball() {
    local id=$1 box
    # The erosion keeps the ball's disc and drops the odd grey pixel of the frame and the text.
    box=$(import -window "$id" png:- 2>/dev/null |
        convert - -fill black +opaque '#808080' -fill white -opaque '#808080' \
            -morphology Erode Disk:2 -format '%@' info: 2>/dev/null) || return 0
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    # A trim of a picture with no grey answers with the whole picture.
    [[ $w -ge 3 && $w -lt 200 && $h -lt 200 ]] || return 0
    echo "$(((x + w / 2) / XDRIVE_SCALE)) $(((y + h / 2) / XDRIVE_SCALE))"
}

# --- edition 2 (client 659 x 548: the wall from row 56 to 377, the paddle at 496, labels at 520)

XD2_BARE_TOP=385
XD2_BARE_BOTTOM=515

# One round of everything a player of edition 2 can do; pointer sweeps keep to the bare field.
_xdrive_edition2_round() {
    local id=$1 round=$2
    local y=$((XD2_BARE_TOP + (round * 37) % (XD2_BARE_BOTTOM - XD2_BARE_TOP)))
    # Each step stops at game over, so nothing lands on the game-over window by chance.
    xdrive_sweep "$id" "$y" 20 640 25
    xdrive_sweep "$id" "$y" 640 20 25
    _xdrive_form2 >/dev/null && return 0
    xdrive_numlock_on
    xdrive_key "$id" KP_4 KP_4 KP_6 KP_6 KP_6 KP_4
    xdrive_key "$id" o r y
    xdrive_key "$id" p
    sleep 0.3
    xdrive_key "$id" p
    xdrive_key "$id" equal plus minus minus comma period
    # Shift+moves place the ball at the pointer.
    xdrive_point "$id" 330 440
    xdotool keydown Shift_L
    xdrive_sweep "$id" 440 300 360 6
    xdotool keyup Shift_L
    _xdrive_form2 >/dev/null && return 0
    # Left button drag speeds the ball up (down to interval 1), right button slows it down.
    xdrive_sweep "$id" 470 100 560 15 3
    _xdrive_form2 >/dev/null && return 0
    xdrive_sweep "$id" 470 560 100 15 1
    _xdrive_form2 >/dev/null && return 0
    xdrive_sweep "$id" 470 100 560 15 1
}

# Stops early, returning 0, if the lives run out and the game-over window shows.
xdrive_edition2_minute() {
    local id=$1 seconds=${2:-60}
    local end=$(($(_xdrive_now_ms) + seconds * 1000)) round=0
    xdrive_focus "$id"
    while (($(_xdrive_now_ms) < end)); do
        if _xdrive_form2 >/dev/null; then
            _xdrive_log "edition 2: game over after $round rounds"
            return 0
        fi
        _xdrive_edition2_round "$id" "$round"
        _xdrive_form2 >/dev/null && continue
        (($(_xdrive_now_ms) < end)) || break
        if ((round % 3 == 1)); then
            local w=$XD_W h=$XD_H i
            xdrive_frame_drag "$id" 60 45
            # The window springs back at once; a slow run (valgrind) is given three seconds.
            for i in $(seq 30); do
                [[ "${XD_W}x${XD_H}" == "${w}x${h}" ]] && break
                sleep 0.1
                xdrive_geometry "$id"
            done
            [[ "${XD_W}x${XD_H}" == "${w}x${h}" ]] ||
                echo "xdrive: edition 2 kept the dragged size ${XD_W}x${XD_H} (was ${w}x${h})" >&2
        elif ((round % 3 == 2)); then
            xdrive_minimise "$id"
            sleep 0.3
            xdrive_restore "$id"
        fi
        round=$((round + 1))
    done
    _xdrive_log "edition 2: $round rounds in ${seconds}s"
}

_xdrive_form2() {
    local w
    for w in $(xdotool search --name '^Form2$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && { echo "$w"; return 0; }
    done
    return 1
}

# Plays edition 2 on with the paddle away from the ball until the game-over window shows, and
# prints its id. The checks run only on pointer moves over the bare field, so the pointer keeps
# moving there, and the left button stays held on the moves (it takes the pace to the fastest).
xdrive_to_game_over() {
    local id=$1 seconds=${2:-300}
    local end=$(($(_xdrive_now_ms) + seconds * 1000)) px=40 y=455 ball bx by wiggle=0 f2
    xdrive_focus "$id"
    while (($(_xdrive_now_ms) < end)); do
        if f2=$(_xdrive_form2); then
            echo "$f2"
            return 0
        fi
        ball=$(xdrive_ball "$id")
        if [[ -n $ball ]]; then
            read -r bx _ <<<"$ball"
            # The far side of the field from the ball, so the paddle never meets it.
            if ((bx < 330)); then px=610; else px=50; fi
        fi
        xdrive_geometry "$id" 2>/dev/null || true
        wiggle=$((1 - wiggle))
        xdrive_point "$id" $((px + 6 * wiggle)) "$y"
        xdotool mousedown 1
        xdrive_point "$id" $((px + 3 - 6 * wiggle)) "$y"
        xdotool mouseup 1
        sleep 0.05
    done
    echo "xdrive: no game-over window within ${seconds}s" >&2
    return 1
}

# END has the focus when Form2 opens, so Return presses it; a click on it follows if the window
# is still there.
xdrive_end() {
    local id=$1 i
    xdrive_focus "$id"
    xdotool key Return
    for i in $(seq 20); do
        xwininfo -id "$id" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    _xdrive_log "Return left Form2 open; clicking END"
    xdrive_geometry "$id" || return 0
    # END: 4200, 1800 twips, 1695 x 735: its middle is at 336, 144 pixels.
    xdrive_point "$id" 336 144
    xdotool click 1
}

# --- edition 1 (client 659 x 490 as laid out, resizable: the wall from row 48 to 241)

_xdrive_edition1_round() {
    local id=$1 round=$2
    xdrive_geometry "$id" || return 1
    local h=$((XD_H / XDRIVE_SCALE)) w=$((XD_W / XDRIVE_SCALE))
    # Over the wall (the bricks are shapes, the moves reach the window) and below it.
    xdrive_sweep "$id" $((60 + (round * 29) % 180)) 10 $((w - 10)) 25
    xdrive_sweep "$id" $((h - 80)) $((w - 10)) 10 25
    xdrive_numlock_on
    xdrive_key "$id" KP_4 KP_4 KP_6 KP_6 KP_6 KP_4
    xdrive_sweep "$id" $((h - 100)) 50 $((w - 50)) 12 1
    xdrive_sweep "$id" $((h - 100)) $((w - 50)) 50 12 3
    xdrive_sweep "$id" 150 50 $((w - 50)) 12 1
}

xdrive_edition1_minute() {
    local id=$1 seconds=${2:-60}
    local end=$(($(_xdrive_now_ms) + seconds * 1000)) round=0
    xdrive_focus "$id"
    while (($(_xdrive_now_ms) < end)); do
        _xdrive_edition1_round "$id" "$round"
        (($(_xdrive_now_ms) < end)) || break
        case $((round % 4)) in
            0) xdrive_frame_drag "$id" 80 60 ;;
            1) xdrive_frame_drag "$id" -80 -60 ;;
            2)
                xdrive_maximise_toggle "$id"
                _xdrive_edition1_round "$id" "$round"
                xdrive_maximise_toggle "$id"
                ;;
            3)
                xdrive_minimise "$id"
                sleep 0.3
                xdrive_restore "$id"
                ;;
        esac
        round=$((round + 1))
    done
    _xdrive_log "edition 1: $round rounds in ${seconds}s"
}
