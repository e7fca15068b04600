#!/usr/bin/env bash
# The driver's options measured on the real problems (doc/options.md has the tables): each
# problem of real_problem('list', MODE) is built, then option_sweep.m runs every variant on
# it with 5 seeds, in one Octave process per problem.
#
#   bench/method/run_option_sweep.sh BUILD quick|full [PROBLEM_REGEX]
#
# Environment: BENCH_CPU (cores for taskset), OPTION_SWEEP_VARIANTS (an Octave expression
# of an n-by-2 cell of {name, options struct}; default below), OPTION_SWEEP_SEEDS (an Octave
# vector, default 0:4), OPTION_SWEEP_OUT (default BUILD/option-sweep). Writes OUT/sweep.tsv.
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2
only=${3:-.}
here=$(cd "$(dirname "$0")" && pwd)
out=${OPTION_SWEEP_OUT:-$build/option-sweep}
seeds=${OPTION_SWEEP_SEEDS:-0:4}
variants=${OPTION_SWEEP_VARIANTS:-"{ \
 'defaults', struct(); \
 'downSweeps 1', struct('downSweeps', 1); 'downSweeps 2', struct('downSweeps', 2); \
 'beta 0.2', struct('beta', 0.2); 'beta 0.4', struct('beta', 0.4); 'beta 0.5', struct('beta', 0.5); \
 'beta 0.7', struct('beta', 0.7); 'beta 0.9', struct('beta', 0.9); \
 'order natural', struct('order', 'natural'); \
 'firstSweeps 0', struct('firstSweeps', 0); 'firstSweeps 5', struct('firstSweeps', 5); \
 'upSweeps 5', struct('upSweeps', 5); \
 'cycles 8', struct('cycles', 8); 'cycles 16', struct('cycles', 16); \
 'maxD 2', struct('maxD', 2)}"}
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
    "${pin[@]}" octave-cli --no-gui --norc --quiet --no-history --eval \
        "addpath('$build/octave', '$here'); option_sweep('$file', '$problem', $variants, $seeds)" \
        2>/dev/null | grep '^SWEEP' | tee -a "$out/sweep.tsv"
    rm -f "$file" "$file.truth"
done
