#!/usr/bin/env bash
# Runs a test program inside a network namespace of its own, for the multicast tests:
#   run-in-netns.sh PROGRAM [ARGS...]     (PROGRAM may be an emulator followed by the .exe)
# The namespace has only a loopback device, switched on, with a multicast route, so group
# traffic never leaves it. The program sees OSTR_NETNS=1. When the namespace or the route
# cannot be made the run is skipped (exit code 77): never run the tests without it.
set -uo pipefail
readonly SKIP=77

if ! unshare --net true 2>/dev/null; then
    echo "SKIPPED: cannot create a network namespace here (unshare --net); the multicast tests need one" >&2
    exit $SKIP
fi

exec unshare --net bash -c '
    skip() { echo "SKIPPED: $1; the multicast tests run only in a namespace with a multicast route on lo" >&2; exit '$SKIP'; }
    ip link set lo up || skip "cannot switch the loopback device on"
    ip link set lo multicast on || skip "cannot switch multicast on for the loopback device"
    ip route add 224.0.0.0/4 dev lo || skip "cannot add the multicast route"
    # Nothing but the loopback device may exist in here.
    others=$(ip -o link show | awk -F": " "{print \$2}" | grep -v "^lo$" || true)
    [ -z "$others" ] || skip "the namespace has other devices: $others"
    export OSTR_NETNS=1
    exec "$@"
' run-in-netns "$@"
