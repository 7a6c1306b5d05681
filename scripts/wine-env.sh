#!/usr/bin/env bash
# The Wine test environment of one build tree, a desktop that behaves like a real one: a
# private prefix with a persistent wineserver, one Xvfb screen with an X resource database
# on it (as every desktop session has), and a sound device that plays in real time (a
# PulseAudio daemon of this prefix alone with a null sink, through Wine's pulse driver; an
# ALSA null device, which is not paced, where PulseAudio or Wine's pulse driver is missing).
#   wine-env.sh start STATE_DIR   boot (first time only) and start the services
#   wine-env.sh stop  STATE_DIR   stop what start started
#   wine-env.sh env   STATE_DIR   print the variables a Wine process needs (sourceable)
#   wine-env.sh pids  STATE_DIR   print the environment's own processes, NAME=PID a line:
#                                 wineserver, xserver and sound (what is running of them)
# Everything started here is detached from our stdin/stdout/stderr: a Wine service that
# inherits a pipe of ctest keeps it open and ctest then waits forever. Several trees'
# environments run at once: each has its own runtime folder (STATE_DIR/run) for its sound
# daemon, and stop ends only the processes that this STATE_DIR's start started.
set -euo pipefail

cmd=${1:?usage: wine-env.sh start|stop|env|pids STATE_DIR}
state=${2:?usage: wine-env.sh start|stop|env|pids STATE_DIR}
mkdir -p "$state"
state=$(cd "$state" && pwd)
prefix="$state/prefix"
home="$state/home"
statefile="$state/running.env"
# The sound daemon's runtime folder: its socket lives here, so a client of this prefix
# reaches this prefix's daemon only.
runtime="$state/run"
pulse_runtime="$runtime/pulse"
pulse_socket="$pulse_runtime/native"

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
    # The PulseAudio clients (Wine's pulse driver, pactl) talk to this prefix's daemon and
    # never start one of their own.
    echo "export XDG_RUNTIME_DIR='$runtime'"
    echo "export PULSE_RUNTIME_PATH='$pulse_runtime'"
    echo "export PULSE_SERVER='unix:$pulse_socket'"
    echo "export PULSE_CLIENTCONFIG='$home/.config/pulse/client.conf'"
    [ -f "$statefile" ] && cat "$statefile"
    return 0
}

alive() { [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null; }

# Waits up to about 5 s for process $1 to end.
wait_gone() {
    local i
    for i in $(seq 1 50); do
        alive "$1" || return 0
        sleep 0.1
    done
    return 1
}

# The pid of this prefix's sound daemon, from its pid file, when that process is a live
# pulseaudio (a stale pid file may name some other process by now).
pulse_pid() {
    local pid
    pid=$(cat "$pulse_runtime/pid" 2>/dev/null) || return 1
    [ -n "$pid" ] && alive "$pid" && grep -q pulseaudio "/proc/$pid/cmdline" 2>/dev/null && echo "$pid"
}

# Starts this prefix's PulseAudio daemon (one null sink, the native protocol on the private
# socket, no idle exit) unless it runs already; prints its pid. Fails where pulseaudio or
# Wine's pulse driver is missing or the socket path is too long for a Unix socket.
start_pulse() {
    command -v pulseaudio >/dev/null 2>&1 || return 1
    compgen -G '/usr/lib/*/wine/*-unix/winepulse.so' >/dev/null || compgen -G '/usr/lib/wine/*-unix/winepulse.so' >/dev/null ||
        return 1
    [ "${#pulse_socket}" -lt 100 ] || return 1
    local pid
    if pid=$(pulse_pid); then
        echo "$pid"
        return 0
    fi
    mkdir -p "$pulse_runtime" "$home/.config/pulse"
    chmod 700 "$runtime" "$pulse_runtime"
    rm -f "$pulse_socket" "$pulse_runtime/pid"
    printf 'autospawn = no\n' >"$home/.config/pulse/client.conf"
    # No display and no session bus: the daemon must not start a D-Bus daemon of its own
    # (that one would outlive it). Anonymous access: no cookie to share with the clients.
    env -u DISPLAY HOME="$home" XDG_RUNTIME_DIR="$runtime" PULSE_RUNTIME_PATH="$pulse_runtime" \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio --daemonize --exit-idle-time=-1 -n --use-pid-file=yes \
        --load=module-null-sink "--load=module-native-protocol-unix auth-anonymous=1" \
        --log-target="file:$state/pulseaudio.log" </dev/null >/dev/null 2>&1 || return 1
    pulse_pid
}

# Ends this prefix's sound daemon, if it runs, and removes its runtime folder.
stop_pulse() {
    local pid
    if pid=$(pulse_pid); then
        kill "$pid" 2>/dev/null || true
        wait_gone "$pid" || kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}

# Sets Wine's audio driver of the prefix (HKCU\Software\Wine\Drivers "Audio") unless it
# is set so already.
set_audio_driver() {
    grep -q "^\"Audio\"=\"$1\"" "$prefix/user.reg" 2>/dev/null && return 0
    "$WINELOADER" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "$1" /f </dev/null >/dev/null 2>&1 || true
}

start() {
    if [ -f "$statefile" ]; then
        # shellcheck disable=SC1090
        . "$statefile"
        if alive "${OSTR_XVFB_PID:-}"; then
            eval "$(print_env)"
            if [ "${OSTR_AUDIO:-}" = pulse ] && ! pulse_pid >/dev/null; then
                echo "the sound daemon of $prefix had ended: starting it again" >&2
                start_pulse >/dev/null || echo "it did not start; see $state/pulseaudio.log" >&2
            fi
            wineserver -p </dev/null >/dev/null 2>&1 || true
            echo "wine environment already running (DISPLAY=$DISPLAY)"
            return 0
        fi
        rm -f "$statefile"
    fi

    mkdir -p "$home"
    # No sound card here: an ALSA null default device lets DirectSound and wave-in/out open
    # where there is no PulseAudio daemon.
    printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$home/.asoundrc"
    : >"$home/.Xauthority"

    # One Xvfb for the run; -displayfd tells us which display it took. -noreset: like a real
    # desktop's X server it keeps its root window's properties (the resource database) when
    # its last client has gone, instead of starting afresh.
    local fifo="$state/displayfd"
    rm -f "$fifo"; mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac -noreset \
        3>"$fifo" </dev/null >"$state/xvfb.log" 2>&1 &
    local xpid=$!
    local num
    if ! read -r -t 20 num <"$fifo"; then
        echo "Xvfb did not start; see $state/xvfb.log" >&2
        kill "$xpid" 2>/dev/null || true
        exit 1
    fi
    rm -f "$fifo"
    # A resource database on the root window (RESOURCE_MANAGER): without one, X11's
    # resource lookups reopen the resource files for every font a Wine window asks for.
    printf 'ostrevaneTestDesktop: true\n' >"$state/Xresources"
    if ! DISPLAY=":$num" xrdb -nocpp -merge "$state/Xresources" </dev/null >"$state/xrdb.log" 2>&1; then
        echo "xrdb failed: the screen has no resource database (see $state/xrdb.log)" >&2
    fi
    # The sound device: this prefix's own PulseAudio daemon, or the ALSA null device.
    local audio=alsa pulse=""
    if pulse=$(start_pulse); then
        audio=pulse
    else
        stop_pulse
        echo "no PulseAudio daemon (pulseaudio or Wine's pulse driver missing, or it failed; see $state/pulseaudio.log): sound goes to the ALSA null device, faster than real time" >&2
    fi
    {
        echo "export DISPLAY=:$num"
        echo "export OSTR_XVFB_PID=$xpid"
        echo "export OSTR_AUDIO=$audio"
    } >"$statefile"
    eval "$(print_env)"

    if [ ! -f "$prefix/system.reg" ]; then
        echo "booting Wine prefix $prefix"
        wineboot -i </dev/null >"$state/wineboot.log" 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
    # Debian's fonts-wine lies in Wine's data folder, but this Wine looks for its fonts beside
    # that folder (measured: every face of it falls back to DejaVu Sans). The symbol font
    # "Marlett" (check marks, arrows, the menus' glyphs) is linked into the prefix's Fonts
    # folder, which Wine reads. The text faces ("MS Sans Serif", "Tahoma") stay out: tests
    # of caption contrast and print layout were measured with the fallback's metrics.
    if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -e "$prefix/drive_c/windows/Fonts/marlett.ttf" ]; then
        mkdir -p "$prefix/drive_c/windows/Fonts"
        ln -s /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/" || true
    fi
    # A persistent server keeps every test start under a tenth of a second.
    wineserver -p </dev/null >/dev/null 2>&1
    set_audio_driver "$audio"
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
    echo "wine environment up (DISPLAY=:$num, WINEPREFIX=$prefix, sound: $audio)"
}

stop() {
    if [ ! -f "$statefile" ]; then
        stop_pulse   # a daemon left by a start that failed half-way
        echo "wine environment not running"
        return 0
    fi
    eval "$(print_env)"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    # The daemon after the server: no Wine process is left to play into it.
    stop_pulse
    if alive "${OSTR_XVFB_PID:-}"; then
        kill "$OSTR_XVFB_PID" 2>/dev/null || true
        wait_gone "$OSTR_XVFB_PID" || kill -KILL "$OSTR_XVFB_PID" 2>/dev/null || true
    fi
    rm -f "$statefile"
    echo "wine environment stopped"
}

# The wineserver of this prefix: the one whose environment names it.
wineserver_pid() {
    local exe pid
    for exe in /proc/[0-9]*/exe; do
        case "$(readlink "$exe" 2>/dev/null)" in
            */wineserver*) ;;
            *) continue ;;
        esac
        pid=${exe#/proc/}
        pid=${pid%/exe}
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

pids() {
    local pid
    if pid=$(wineserver_pid); then echo "wineserver=$pid"; fi
    if [ -f "$statefile" ]; then
        # shellcheck disable=SC1090
        . "$statefile"
        if alive "${OSTR_XVFB_PID:-}"; then echo "xserver=$OSTR_XVFB_PID"; fi
    fi
    if pid=$(pulse_pid); then echo "sound=$pid"; fi
    return 0
}

case "$cmd" in
    start) start ;;
    stop) stop ;;
    env) print_env ;;
    pids) pids ;;
    *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
