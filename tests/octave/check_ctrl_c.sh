#!/usr/bin/env bash
# Ctrl-C during a long native call, in an interactive Octave session fed through a pipe:
# label_sweeps on a problem whose sweeps would run for years is interrupted by SIGINT five
# times. Each time control must come back within a second, the session must go on, and
# its resident memory must not grow from one interrupted call to the next (what a call
# made is freed). Prints the delays and the memory.
#   check_ctrl_c.sh OCTAVE MODULE_DIR TEST_DIR [SETUP CALL]
# SETUP and CALL, Octave code, make the problem and the long call in place of those of
# label_sweeps (SETUP defines U, W and rss as the default's does).
set -euo pipefail
octave=$1 modules=$2 tests=$3
setup=${4:-"[U, W, l0] = chasing_rings(6000);"}
call=${5:-"l = label_sweeps(U, [], W, l0, Inf, [], []);"}
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkfifo "$work/in"
(cd "$work" && exec "$octave" --no-gui --norc --quiet --no-history --interactive --no-line-editing \
    <"$work/in" >"$work/out" 2>&1) &
pid=$!
exec 3>"$work/in"
send() { echo "$1" >&3; }
# Waits up to 60 s for the mark #$1 in the session's output (after its prompts).
wait_for() {
    local k
    for ((k = 0; k < 600; k++)); do
        grep -q "#$1" "$work/out" && return 0
        sleep 0.1
    done
    echo "FAIL: no '$1' from Octave; its output:" >&2
    cat "$work/out" >&2
    exit 1
}
now() { date +%s.%N; }

send "crash_dumps_octave_core(false); more off; addpath('$modules', '$tests');"
send "$setup rss = @() sscanf(regexp(fileread('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens', 'once'){1}, '%d');"
send "printf('#ready %d\n', rows(U)); fflush(stdout);"
wait_for ready
status=0
for round in 1 2 3 4 5; do
    send "printf('#calling $round\n'); fflush(stdout); $call printf('#not interrupted\n');"
    wait_for "calling $round"
    sleep 1
    sent=$(now)
    kill -INT "$pid"
    send "printf('#back $round %.6f %d\n', time(), rss()); fflush(stdout);"
    wait_for "back $round"
    # An interrupted call prints no error: one that failed at once would pass for it.
    if sed -n "/#calling $round/,/#back $round/p" "$work/out" | grep -q "error:"; then
        echo "FAIL: the call raised an error instead of being interrupted:" >&2
        sed -n "/#calling $round/,/#back $round/p" "$work/out" >&2
        status=1
    fi
    back=$(sed -n "s/.*#back $round \([0-9.]*\) .*/\1/p" "$work/out")
    kb=$(sed -n "s/.*#back $round [0-9.]* \([0-9]*\).*/\1/p" "$work/out")
    delay=$(awk -v a="$back" -v b="$sent" 'BEGIN { printf "%.3f", a - b }')
    printf 'round %d: control back %s s after SIGINT, resident memory %d kB\n' "$round" "$delay" "$kb"
    awk -v d="$delay" 'BEGIN { exit !(d < 1) }' || { echo "FAIL: more than 1 s" >&2; status=1; }
    [ "$round" -eq 2 ] && kb2=$kb
done
grep -q "#not interrupted" "$work/out" && { echo "FAIL: a call ran to its end" >&2; status=1; }
# From the second round on (the first makes Octave's own allocations), memory stays put:
# a call takes some 80 MB of its own.
if [ $((kb - kb2)) -gt 30000 ]; then
    echo "FAIL: resident memory grew by $((kb - kb2)) kB over three interrupted calls" >&2
    status=1
fi
send "printf('#alive %d\n', 1 + 1); fflush(stdout);"
wait_for "alive 2"
send "exit(0)"
exec 3>&-
wait "$pid" || { echo "FAIL: Octave exited with status $?" >&2; status=1; }
pid=
exit $status
