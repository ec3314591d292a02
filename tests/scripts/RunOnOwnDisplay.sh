#!/usr/bin/env bash
# Runs a test program on a virtual display of its own, so programs that open windows, take the
# keyboard focus, move the pointer and read the screen can run beside one another. The X server
# picks a free display number itself and says which once it accepts connections, so programs
# started together never race for a number and none starts before its display is up.
set -uo pipefail

tmp=$(mktemp -d)
server=
stop() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 143' TERM INT

mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/server.log" &
server=$!
if ! read -r -t 60 number <"$tmp/display"; then
    echo "The virtual display did not start:" >&2
    cat "$tmp/server.log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
