#!/usr/bin/env bash
# Saves the whole screen of a build tree's Wine environment as a PNG.
#   screenshot.sh STATE_DIR OUT.png      e.g. screenshot.sh build/x64/wine shot.png
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
state=${1:?usage: screenshot.sh STATE_DIR OUT.png}
out=${2:?usage: screenshot.sh STATE_DIR OUT.png}
[ -f "$state/running.env" ] || { echo "the Wine environment of $state is not running" >&2; exit 1; }
eval "$("$here/wine-env.sh" env "$state")"
import -window root "$out"
echo "$out"
