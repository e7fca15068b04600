#!/usr/bin/env bash
# The driver's energies under 'random' over 20 seeds, with the native orders and with
# Octave's randperm (seed_compare.m), on every problem of the quick method benchmark.
#
#   bench/method/run_seed_compare.sh BUILD [JOBS]
#
# Runs JOBS problems at once (default 2), each in a fresh Octave, and writes the lines to
# BUILD/method-bench/seeds.tsv.
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
tool=$build/bench/mslabel_method_bench
out=$build/method-bench
mkdir -p "$out"
for problem in $("$tool" list quick); do
    [ -f "$out/$problem.bin" ] || "$tool" generate "$problem" "$out/$problem.bin" >/dev/null
done
"$tool" list quick | xargs -P "$jobs" -I{} octave-cli --no-gui --norc --quiet --no-history --eval \
    "addpath('$build/octave', '$source_dir/tests/octave', '$here'); seed_compare('$out/{}.bin', '{}', 0:19)" \
    | tee "$out/seeds.tsv"
