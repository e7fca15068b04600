#!/usr/bin/env bash
# The driver's options measured on the real problems (doc/options.md has the tables): each
# problem of real_problem('list', MODE) is built, then option_sweep.m runs every variant on
# it with 5 seeds, in one Octave process per problem.
#
#   bench/method/run_option_sweep.sh BUILD quick|full [PROBLEM_REGEX]
#
# Environment: BENCH_CPU (cores for taskset), OPTION_SWEEP_SET (options, schedule, close or
# first: the variants below), OPTION_SWEEP_VARIANTS (an Octave expression of an n-by-2 cell
# of {name, options struct}, in place of the set), OPTION_SWEEP_SEEDS (an Octave
# vector, default 0:4), OPTION_SWEEP_OUT (default BUILD/option-sweep), OPTION_SWEEP_RESTARTS
# (a count: restart_sweep.m's runs from each result, with and without resume, in place of
# the variants; OPTION_SWEEP_OPTIONS the options struct of those runs, default struct()).
# Writes OUT/sweep.tsv (or OUT/restart.tsv).
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2
only=${3:-.}
here=$(cd "$(dirname "$0")" && pwd)
out=${OPTION_SWEEP_OUT:-$build/option-sweep}
seeds=${OPTION_SWEEP_SEEDS:-0:4}
# The sets of variants (OPTION_SWEEP_SET, default options), as measured for doc/options.md:
# each names the former default downSweeps 0 (or, for "first", 2) in full, the reference of
# its table.
d0="'downSweeps 0', struct('downSweeps', 0)"
case ${OPTION_SWEEP_SET:-options} in
    options) set="{ $d0; \
 'downSweeps 1', struct('downSweeps', 1); 'downSweeps 2', struct('downSweeps', 2); \
 'beta 0.2', struct('downSweeps', 0, 'beta', 0.2); 'beta 0.4', struct('downSweeps', 0, 'beta', 0.4); \
 'beta 0.5', struct('downSweeps', 0, 'beta', 0.5); 'beta 0.7', struct('downSweeps', 0, 'beta', 0.7); \
 'beta 0.9', struct('downSweeps', 0, 'beta', 0.9); 'order natural', struct('downSweeps', 0, 'order', 'natural'); \
 'firstSweeps 0', struct('downSweeps', 0, 'firstSweeps', 0); 'firstSweeps 5', struct('downSweeps', 0, 'firstSweeps', 5); \
 'upSweeps 5', struct('downSweeps', 0, 'upSweeps', 5); \
 'cycles 8', struct('downSweeps', 0, 'cycles', 8); 'cycles 16', struct('downSweeps', 0, 'cycles', 16); \
 'maxD 2', struct('downSweeps', 0, 'maxD', 2)}" ;;
    schedule) set="{ $d0; 'ds2', struct('downSweeps', 2); \
 'ds2 fs5', struct('downSweeps', 2, 'firstSweeps', 5); 'ds2 fs2', struct('downSweeps', 2, 'firstSweeps', 2); \
 'ds3 fs5', struct('downSweeps', 3, 'firstSweeps', 5); 'ds5 fs5', struct('downSweeps', 5, 'firstSweeps', 5); \
 'ds2 fs5 beta 0.4', struct('downSweeps', 2, 'firstSweeps', 5, 'beta', 0.4); \
 'ds2 fs5 beta 0.2', struct('downSweeps', 2, 'firstSweeps', 5, 'beta', 0.2); \
 'ds2 fs5 cycles 8', struct('downSweeps', 2, 'firstSweeps', 5, 'cycles', 8); \
 'ds2 fs5 close 1', struct('downSweeps', 2, 'firstSweeps', 5, 'closeLabels', 1); \
 'ds2 fs5 close 4', struct('downSweeps', 2, 'firstSweeps', 5, 'closeLabels', 4); \
 'ds2 fs5 close 16', struct('downSweeps', 2, 'firstSweeps', 5, 'closeLabels', 16); \
 'ds2 fs5 close 64', struct('downSweeps', 2, 'firstSweeps', 5, 'closeLabels', 64)}" ;;
    close) set="{ $d0; 'close 1', struct('downSweeps', 0, 'closeLabels', 1); \
 'close 4', struct('downSweeps', 0, 'closeLabels', 4); 'close 16', struct('downSweeps', 0, 'closeLabels', 16); \
 'close 64', struct('downSweeps', 0, 'closeLabels', 64); 'close 256', struct('downSweeps', 0, 'closeLabels', 256); \
 'close 16 cycles 8', struct('downSweeps', 0, 'closeLabels', 16, 'cycles', 8); \
 'close 64 cycles 8', struct('downSweeps', 0, 'closeLabels', 64, 'cycles', 8); \
 'ds2 fs5 close 16', struct('downSweeps', 2, 'firstSweeps', 5, 'closeLabels', 16)}" ;;
    first) set="{'ds2', struct('downSweeps', 2); 'ds2 fs0', struct('downSweeps', 2, 'firstSweeps', 0); \
 'ds2 fs1', struct('downSweeps', 2, 'firstSweeps', 1); 'ds2 fs2', struct('downSweeps', 2, 'firstSweeps', 2); \
 'ds2 fs3', struct('downSweeps', 2, 'firstSweeps', 3)}" ;;
    *) echo "unknown OPTION_SWEEP_SET $OPTION_SWEEP_SET" >&2; exit 2 ;;
esac
variants=${OPTION_SWEEP_VARIANTS:-$set}
pin=()
[ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")
mkdir -p "$out"
octave_run() {
    octave-cli --no-gui --norc --quiet --no-history --eval "addpath('$build/octave', '$here'); $1"
}
for problem in $(octave_run "printf('%s\\n', real_problem('list', '$mode'){:})" 2>/dev/null | grep -v '^error: ignoring'); do
    grep -qE "$only" <<<"$problem" || continue
    file=$out/$problem.bin
    octave_run "real_problem('$problem', '$file');"
    if [ -n "${OPTION_SWEEP_RESTARTS:-}" ]; then
        "${pin[@]}" octave-cli --no-gui --norc --quiet --no-history --eval \
            "addpath('$build/octave', '$here'); restart_sweep('$file', '$problem', ${OPTION_SWEEP_OPTIONS:-struct()}, $OPTION_SWEEP_RESTARTS, $seeds)" \
            2>/dev/null | grep --line-buffered '^RESTART' | tee -a "$out/restart.tsv"
    else
        "${pin[@]}" octave-cli --no-gui --norc --quiet --no-history --eval \
            "addpath('$build/octave', '$here'); option_sweep('$file', '$problem', $variants, $seeds)" \
            2>/dev/null | grep --line-buffered '^SWEEP' | tee -a "$out/sweep.tsv"
    fi
    rm -f "$file" "$file.truth"
done
