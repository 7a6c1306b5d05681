#!/usr/bin/env bash
# The Wine test environment of one build tree: a private prefix, a persistent wineserver,
# one Xvfb screen and an ALSA null sound device.
#   wine-env.sh start STATE_DIR   boot (first time only) and start the services
#   wine-env.sh stop  STATE_DIR   stop what start started
#   wine-env.sh env   STATE_DIR   print the variables a Wine process needs (sourceable)
# Everything started here is detached from our stdin/stdout/stderr: a Wine service that
# inherits a pipe of ctest keeps it open and ctest then waits forever.
set -euo pipefail

cmd=${1:?usage: wine-env.sh start|stop|env STATE_DIR}
state=${2:?usage: wine-env.sh start|stop|env STATE_DIR}
mkdir -p "$state"
state=$(cd "$state" && pwd)
prefix="$state/prefix"
home="$state/home"
statefile="$state/running.env"

print_env() {
    echo "export WINEPREFIX='$prefix'"
    echo "export WINELOADER=/usr/lib/wine/wine64"
    echo "export WINEARCH=win64"
    echo "export HOME='$home'"
    echo "export XAUTHORITY='$home/.Xauthority'"
    echo "export WINEDEBUG='${WINEDEBUG:--all}'"
    # No Mono/Gecko installers, no menu entries, and no crash debugger: a crashing test
    # must end with an error code, not wait in winedbg until its time-out.
    echo "export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d'"
    [ -f "$statefile" ] && cat "$statefile"
    return 0
}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

start() {
    if [ -f "$statefile" ]; then
        # shellcheck disable=SC1090
        . "$statefile"
        if alive "${OSTR_XVFB_PID:-}"; then
            eval "$(print_env)"
            wineserver -p </dev/null >/dev/null 2>&1 || true
            echo "wine environment already running (DISPLAY=$DISPLAY)"
            return 0
        fi
        rm -f "$statefile"
    fi

    mkdir -p "$home"
    # No sound card here: an ALSA null default device lets DirectSound and wave-in/out open.
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
    : >"$home/.Xauthority"

    # One Xvfb for the run; -displayfd tells us which display it took.
    local fifo="$state/displayfd"
    rm -f "$fifo"; mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac \
        3>"$fifo" </dev/null >"$state/xvfb.log" 2>&1 &
    local xpid=$!
    local num
    if ! read -r -t 20 num <"$fifo"; then
        echo "Xvfb did not start; see $state/xvfb.log" >&2
        kill "$xpid" 2>/dev/null || true
        exit 1
    fi
    rm -f "$fifo"
    {
        echo "export DISPLAY=:$num"
        echo "export OSTR_XVFB_PID=$xpid"
    } >"$statefile"
    eval "$(print_env)"

    if [ ! -f "$prefix/system.reg" ]; then
        echo "booting Wine prefix $prefix"
        wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
    # A persistent server keeps every test start under a tenth of a second.
    wineserver -p </dev/null >/dev/null 2>&1
    # Without a window manager, Wine waits about 2 s whenever a managed top-level window
    # is hidden or destroyed; unmanaged windows close at once.
    if ! grep -q '"Managed"="N"' "$prefix/user.reg" 2>/dev/null; then
        "$WINELOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
    fi
    # Start the prefix's services now, detached, so no test process ever inherits them.
    setsid "$WINELOADER" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
    # The desktop process too. It ends again about a second after the last process that
    # used it, so a later test's first window may start it anew; wine-run.sh keeps a test's
    # output off ctest's pipe, so that desktop process cannot hold the pipe open.
    setsid "$WINELOADER" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
    echo "wine environment up (DISPLAY=:$num, WINEPREFIX=$prefix)"
}

stop() {
    [ -f "$statefile" ] || { echo "wine environment not running"; return 0; }
    eval "$(print_env)"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    if alive "${OSTR_XVFB_PID:-}"; then
        kill "$OSTR_XVFB_PID" 2>/dev/null || true
    fi
    rm -f "$statefile"
    echo "wine environment stopped"
}

case "$cmd" in
    start) start ;;
    stop) stop ;;
    env) print_env ;;
    *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
