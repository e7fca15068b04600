#!/usr/bin/env bash
# A campaign of random hostile calls to the routines from Octave.
#
#   run_campaign.sh BUILD_DIR CALLS [WORKERS] [SEED]
#
# The calls run in child Octave processes, a batch of 250 per child, WORKERS children at a
# time (default 4). Each child writes every call's code to a file before making it; when a
# child dies (a signal, or a hang past 10 minutes), that file holds the call that killed it,
# which is printed as code that anyone can paste into Octave, and the campaign goes on
# from the next call. A broken rule is printed by the child with its call. Exits 1 when any
# call broke a rule or killed Octave.
set -uo pipefail
build=$(cd "$1" && pwd)
calls=$2
workers=${3:-4}
seed=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)
batch=250
octave=$(command -v octave-cli || command -v octave)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs calls FIRST to LAST in children, starting a new child after the call that killed one.
run_range() {
    local first=$1 last=$2 tag=$3 rc
    local callFile="$work/call-$tag.m"
    while [ "$first" -le "$last" ]; do
        rm -f "$callFile"
        timeout 600 "$octave" --no-gui --norc --quiet --no-history --eval \
            "addpath('$build/octave', '$build/octave-tests', '$here'); hostile_batch($seed, $first, $last, '$callFile')" \
            >"$work/out-$tag" 2>&1
        rc=$?
        [ "$rc" -eq 0 ] && { grep '^calls ' "$work/out-$tag" >>"$work/tally-$tag"; return 0; }
        if [ ! -f "$callFile" ]; then
            echo "Octave failed before its first call (status $rc):"
            cat "$work/out-$tag"
            echo "broken" >>"$work/tally-$tag"
            return 0
        fi
        local index
        index=$(sed -n 's/^% hostile call \([0-9]*\) of seed.*/\1/p' "$callFile")
        if [ "$rc" -eq 2 ]; then
            grep -v '^calls ' "$work/out-$tag"
            grep '^calls ' "$work/out-$tag" >>"$work/tally-$tag"
            echo "broken" >>"$work/tally-$tag"
        else
            echo "Octave stopped (status $rc) in this call:"
            cat "$callFile"
            tail -5 "$work/out-$tag" | sed 's/^/    /'
            echo "died" >>"$work/tally-$tag"
        fi
        first=$((index + 1))
    done
}

start=$(date +%s)
next=1
tag=0
while [ "$next" -le "$calls" ]; do
    while [ "$(jobs -rp | wc -l)" -ge "$workers" ]; do wait -n; done
    last=$((next + batch - 1))
    [ "$last" -gt "$calls" ] && last=$calls
    run_range "$next" "$last" "$tag" &
    next=$((last + 1))
    tag=$((tag + 1))
done
wait

cat "$work"/tally-* 2>/dev/null | awk -v calls="$calls" -v seconds=$(( $(date +%s) - start )) '
    /^calls / { made += $2; results += $4; errors += $6; silent += $8 }
    /^broken/ { broken++ }
    /^died/ { died++ }
    END {
        printf "hostile campaign: %d calls in %d s: %d results checked, %d errors of the routines own, %d silent; %d broken rules, %d deaths\n",
            calls, seconds, results, errors, silent, broken, died
        exit (broken + died > 0 || made + broken + died < calls) ? 1 : 0
    }'
