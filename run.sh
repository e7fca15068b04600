#!/usr/bin/env bash
# mslabel's one entry point for building, testing and the demo.
#
#   ./run.sh demo    install what is missing, build, run the Octave multiscale demo (256x256,
#                    writes build/multiscale_demo.png and build/multiscale_energy.png)
#   ./run.sh demo large   the same demo on a 1000x1000 image, with the time in each routine
#   ./run.sh test    install what is missing, build, run every test: the stand-in host's,
#                    the same under AddressSanitizer and UndefinedBehaviorSanitizer (GCC and
#                    clang), Octave's with a short hostile campaign, the stand-in suites
#                    under valgrind, and 30 seconds of fuzzing each routine; and make the
#                    MATLAB archive and the Octave package (build/dist)
#   ./run.sh build   install what is missing and build (build/standin, build/octave)
#   ./run.sh fuzz [SECONDS]   fuzz every routine for SECONDS each (default 600), four at once
#   ./run.sh memcheck         the stand-in suites under valgrind memcheck
#   ./run.sh campaign [CALLS [WORKERS]]
#                    CALLS random hostile calls from Octave (default 20000), in WORKERS
#                    child Octave processes at a time (default 4)
#   ./run.sh bench   install what is missing, build, run the benchmark (bench/README.md)
#   ./run.sh bench method [quick]   the method benchmark: the driver, ICM and alpha-expansion
#                    on generated problems (quick: 512x512 only, one repeat)
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the tests and the demo need.
packages=(cmake make g++ binutils libgtest-dev octave liboctave-dev clang g++-mingw-w64-x86-64-posix
    libclang-rt-14-dev valgrind)
# Boost.Graph's max-flow, for the method benchmark's alpha-expansion comparator.
packages+=(libboost-graph-dev)
# Octave's plotting without a display, for the demo's pictures.
packages+=(gnuplot-nox fonts-freefont-otf)

install_missing() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j "$jobs"
}

# The benchmark, on the stand-in modules of build/. BENCH_CPU (a core number) pins it with
# taskset; BENCH_ROUNDS sets the rounds (at least 7).
bench() {
    local pin=()
    [ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")
    "${pin[@]}" build/bench/mslabel_bench build/standin "${BENCH_ROUNDS:-9}"
}

octave_cli() {
    octave-cli --no-gui --norc --quiet --no-history --eval "$1"
}

run_demo() {  # run_demo [large]
    local n=256
    [ "${1:-}" = large ] && n=1000
    octave_cli "addpath('build/octave', 'examples'); multiscale_demo('build', $n);"
}

# The fuzz targets in build-fuzz/ (clang, libFuzzer, the sanitizers), run together for
# $1 seconds each. Each grows its corpus in build-fuzz/corpus/NAME from the seeds in
# fuzz/corpus/NAME; a finding is saved in build-fuzz/findings/ and fails the run.
fuzz_all() {
    local seconds=$1 name failed=0
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMSLABEL_FUZZ=ON -DMSLABEL_BUILD_TESTS=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    mkdir -p build-fuzz/findings
    for name in uniform_label_sweep matrix_label_sweep ThinColumns SelectAnchors; do
        mkdir -p "build-fuzz/corpus/$name"
        build-fuzz/fuzz/${name}_fuzz "build-fuzz/corpus/$name" "fuzz/corpus/$name" \
            -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/findings/$name-" >"build-fuzz/$name.log" 2>&1 &
    done
    for name in uniform_label_sweep matrix_label_sweep ThinColumns SelectAnchors; do
        wait -n || failed=1
    done
    for name in uniform_label_sweep matrix_label_sweep ThinColumns SelectAnchors; do
        printf '%-20s %s executions, %s per second, coverage %s, features %s\n' "$name" \
            "$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$name.log")" \
            "$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/$name.log")" \
            "$(grep -o 'cov: [0-9]*' "build-fuzz/$name.log" | tail -1 | cut -d' ' -f2)" \
            "$(grep -o 'ft: [0-9]*' "build-fuzz/$name.log" | tail -1 | cut -d' ' -f2)"
        if grep -qE '^==[0-9]+==ERROR|broken rule|runtime error' "build-fuzz/$name.log"; then
            failed=1
            grep -E 'broken rule|runtime error|ERROR|Test unit written' "build-fuzz/$name.log" >&2
        fi
    done
    [ "$failed" -eq 0 ] || { echo "fuzzing found a fault: see build-fuzz/*.log and build-fuzz/findings/" >&2; return 1; }
}

# The stand-in suites of build/ under valgrind memcheck: any invalid access, use of an
# uninitialised value or definite leak fails the run.
memcheck() {
    local t failed=0
    for t in build/tests/*_test; do
        valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
            --show-leak-kinds=definite "$t" --gtest_brief=1 >"$t.memcheck.log" 2>&1 &
    done
    for t in build/tests/*_test; do wait -n || failed=1; done
    for t in build/tests/*_test; do
        echo "$(basename "$t"): $(tail -1 "$t.memcheck.log")"
    done
    [ "$failed" -eq 0 ] || { cat build/tests/*.memcheck.log >&2; echo "memcheck found errors" >&2; return 1; }
}

case "${1:-}" in
    build)
        install_missing
        build build
        ;;
    demo)
        install_missing
        build build
        run_demo "${2:-}"
        ;;
    bench)
        install_missing
        build build
        if [ "${2:-}" = method ]; then
            mode=full
            [ "${3:-}" = quick ] && mode=quick
            bench/method/run_method_bench.sh build "$mode"
        else
            bench
        fi
        ;;
    test)
        install_missing
        build build
        (cd build && ctest --output-on-failure -j "$jobs")
        # The binary archive for MATLAB and the Octave package, into build/dist.
        cmake --build build --target dist octave_package
        build build-sanitize -DMSLABEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        (cd build-sanitize && ctest --output-on-failure -j "$jobs")
        build build-sanitize-clang -DCMAKE_CXX_COMPILER=clang++ -DMSLABEL_SANITIZE=ON \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
        (cd build-sanitize-clang && ctest --output-on-failure -j "$jobs")
        memcheck
        fuzz_all 30
        ;;
    fuzz)
        install_missing
        fuzz_all "${2:-600}"
        ;;
    memcheck)
        install_missing
        build build
        memcheck
        ;;
    campaign)
        install_missing
        build build
        tests/octave/campaign/run_campaign.sh build "${2:-20000}" "${3:-4}"
        ;;
    *)
        echo "usage: $0 demo [large] | test | build | bench [method [quick]] | fuzz [SECONDS] | memcheck | campaign [CALLS [WORKERS]]" >&2
        exit 2
        ;;
esac
