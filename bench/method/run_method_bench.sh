#!/usr/bin/env bash
# The method benchmark: every problem of `mslabel_method_bench list MODE` is generated into a
# file, then each method runs on it in a fresh process (the driver and ICM in Octave, from
# BUILD/octave; alpha-expansion in the C++ tool), and the report prints the tables.
#
#   bench/method/run_method_bench.sh BUILD quick|full
#
# Environment (all optional):
#   BENCH_CPU               cores for taskset, e.g. 12 or 12,13
#   METHOD_BENCH_VARIANTS   the driver's variants, "name=options expression" separated by
#                           ';' (default "defaults=struct();cycles 8=struct('cycles', 8)");
#                           options with interpreted = true run the driver of one routine
#                           call per step that the tests keep, for an A/B against it
#   METHOD_BENCH_EXTRA      an Octave struct expression whose fields are set in every
#                           variant's options, e.g. "struct('sweeps', 3)"
#   METHOD_BENCH_PROBLEMS   an extended regular expression: only the problems it matches
#   METHOD_BENCH_METHODS    the methods run (default "least icm driver expansion")
#   METHOD_BENCH_PLOT       an extended regular expression: the problems plotted, energy
#                           against time per cycle of the driver's first variant and of
#                           expansion (default the 16- and 64-label Potts problems and the
#                           truncated linear denoising)
#   METHOD_BENCH_REPEATS    repeats of every method (default: 3 up to 512 by 512 and 1 at
#                           2000 by 2000 in the full run, 1 in the quick run)
#   METHOD_BENCH_OUT        the folder of the problem files and results (BUILD/method-bench)
#
# The problems are the generated ones of mslabel_method_bench and those that real_problem.m
# builds from the photographs of Debian's python3-skimage (a stereo pair with its
# ground truth, segmentation and denoising of a photograph); METHOD_BENCH_SETS picks
# "generated", "real" or both (default "generated real").
#
# Writes OUT/results.tsv (the result lines), OUT/table.md (the report) and, when a plotted
# problem ran, OUT/energy_time.png.
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/bench/mslabel_method_bench
out=${METHOD_BENCH_OUT:-$build/method-bench}
variants=${METHOD_BENCH_VARIANTS:-"defaults=struct();cycles 8=struct('cycles', 8)"}
methods=${METHOD_BENCH_METHODS:-"least icm driver expansion"}
plotted=${METHOD_BENCH_PLOT:-'^(512-L16-potts-4|256-L64-potts-4|192-L256-tlin-4-grey)$'}
pin=()
[ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")
mkdir -p "$out"
results=$out/results.tsv
: >"$results"

echo "method benchmark ($mode), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$out/run.log"
start=$SECONDS
octave_run() {
    octave-cli --no-gui --norc --quiet --no-history --eval "addpath('$here'); $1"
}
sets=${METHOD_BENCH_SETS:-"generated real"}
problems=()
[[ $sets == *generated* ]] && problems+=($("$tool" list "$mode"))
real=()
[[ $sets == *real* ]] && real=($(octave_run "printf('%s\\n', real_problem('list', '$mode'){:})" 2>/dev/null | grep -v '^error: ignoring'))
for problem in "${problems[@]}" "${real[@]}"; do
    if [ -n "${METHOD_BENCH_PROBLEMS:-}" ] && ! grep -qE "$METHOD_BENCH_PROBLEMS" <<<"$problem"; then
        continue
    fi
    repeats=${METHOD_BENCH_REPEATS:-}
    if [ -z "$repeats" ]; then
        repeats=1
        [ "$mode" = full ] && [[ $problem != 2000-* ]] && repeats=3
    fi
    file=$out/$problem.bin
    if [[ " ${real[*]} " == *" $problem "* ]]; then
        octave_run "real_problem('$problem', '$file');"
    else
        "$tool" generate "$problem" "$file"
    fi
    for method in $methods; do
        case $method in
            expansion)
                "${pin[@]}" "$tool" expansion "$file" "$repeats" "$problem" | tee -a "$results"
                ;;
            least | icm | driver)
                list=("-=struct()")
                if [ "$method" = driver ]; then
                    IFS=';' read -r -a list <<<"$variants"
                fi
                for entry in "${list[@]}"; do
                    METHOD_BENCH_OPTIONS=${entry#*=} "${pin[@]}" octave-cli --no-gui --norc --quiet \
                        --no-history --eval "addpath('$build/octave', '$here', '$here/../../tests/octave'); method_bench_run('$file', '$problem', '$method', '${entry%%=*}', $repeats)" \
                        | grep -E '^(RESULT|TRACE)' | tee -a "$results"
                done
                ;;
            *)
                echo "unknown method $method" >&2
                exit 2
                ;;
        esac
    done
    rm -f "$file" "$file.truth"
    echo "$problem done at $((SECONDS - start)) s" | tee -a "$out/run.log"
done
echo "total $((SECONDS - start)) s" | tee -a "$out/run.log"
"$tool" report "$results" | tee "$out/table.md"
if grep -q '^TRACE' "$results"; then
    octave-cli --no-gui --norc --quiet --no-history --eval \
        "addpath('$here'); method_bench_plot('$results', '$plotted', '$out/energy_time.png')"
fi
