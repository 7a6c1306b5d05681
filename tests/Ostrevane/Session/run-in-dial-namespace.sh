#!/usr/bin/env bash
# Runs a Windows test program in a network namespace of its own (as root) whose loopback also
# carries the dial-up link's recorder address 192.168.250.1, so that the test's simulator can
# stand there and nothing the test sends can reach a host of that address on a real network.
# Wine makes its sockets in the wineserver, so the program gets a Wine environment of its own
# (STATE_DIR), started inside the namespace and stopped again afterwards. The program sees
# OSTR_DIAL_NAMESPACE=1.
#   run-in-dial-namespace.sh STATE_DIR PROGRAM.exe [ARGS...]
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    exec unshare --net "$0" --inside "$@"
fi
shift
scripts="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../scripts" && pwd)"
state=${1:?usage: run-in-dial-namespace.sh STATE_DIR PROGRAM [ARGS...]}
shift
ip link set lo up
ip addr add 192.168.250.1/32 dev lo
# A server left over from an interrupted run lives in another namespace: end it first.
"$scripts/wine-env.sh" stop "$state" </dev/null >/dev/null 2>&1 || true
trap '"$scripts/wine-env.sh" stop "$state" </dev/null >/dev/null 2>&1 || true' EXIT
"$scripts/wine-env.sh" start "$state" </dev/null >&2
export OSTR_DIAL_NAMESPACE=1
"$scripts/wine-run.sh" "$state" "$@"
