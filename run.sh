#!/usr/bin/env bash
# mslabel's one entry point for building, testing and the demo.
#
#   ./run.sh demo    install what is missing, build the Octave modules (only those), run the
#                    Octave multiscale demo (256x256, writes build/multiscale_demo.png and
#                    build/multiscale_energy.png)
#   ./run.sh demo large   the same demo on a 1000x1000 image, with the time in each routine
#   ./run.sh test    install what is missing, build, run every test: the stand-in host's,
#                    the same under AddressSanitizer and UndefinedBehaviorSanitizer (GCC and
#                    clang, on the modules as shipped), Octave's with a short hostile
#                    campaign, the comparisons with the reference on the sweeps' plain code
#                    (build-plain), the stand-in suites
#                    under valgrind, 30 seconds of fuzzing each routine, and the Python
#                    package's tests (as ./run.sh python); and make the MATLAB archive and
#                    the Octave package (build/dist)
#   ./run.sh build   install what is missing and build (build/standin, build/octave)
#   ./run.sh python  the Python package alone: pip install . into a fresh build/venv, pytest;
#                    python -m build, and the same tests on the wheel built from the sdist
#   ./run.sh fuzz [SECONDS]   fuzz every routine for SECONDS each (default 600), all at once
#   ./run.sh memcheck         the stand-in suites and the kernels' tests under valgrind memcheck
#   ./run.sh sanitize         the sanitizer passes of ./run.sh test (GCC and clang), each also
#                    on the portable variant (the modules and the kernels' and the core's
#                    tests without the AVX2 clones), which ./run.sh test leaves to valgrind
#   ./run.sh campaign [CALLS [WORKERS]]
#                    CALLS random hostile calls from Octave (default 20000), in WORKERS
#                    child Octave processes at a time (default 4)
#   ./run.sh bench   install what is missing, build, run the benchmark (bench/README.md)
#   ./run.sh bench python [quick]   the Python benchmark: mslabel against PyMaxflow's
#                    alpha-expansion and swap on the method benchmark's problems (the tables
#                    and the energy-time plot in build/python-bench)
#   ./run.sh bench method [quick]   the method benchmark: the driver, ICM and alpha-expansion
#                    on generated problems (quick: none above 512x512, one repeat); the
#                    tables and the energy-time plot in build/method-bench
#
# MSLABEL_JOBS (a whole number, default the number of cores) limits the compile jobs, and
# the tests of ./run.sh test, that run at once, as in: MSLABEL_JOBS=2 ./run.sh demo
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages, in groups by what needs them; each command installs the groups it uses.
# cmake: every build.
packages_cmake=(cmake make)
# build: the build of build/ with g++ and the ELF tools; GoogleTest, for the build makes the
# tests too; Octave with its development files, for the Octave modules, the demo and the
# Octave tests.
packages_build=(g++ binutils libgtest-dev octave liboctave-dev)
# plot: Octave's plotting without a display, for the pictures of the demo and the examples.
packages_plot=(gnuplot-nox fonts-freefont-otf)
# clang: the clang sanitizer build and the fuzz targets. The sanitizers' and libFuzzer's
# run-time comes in a package named after the installed clang's major version
# (libclang-rt-N-dev), which install_missing adds once clang is there.
packages_clang=(clang)
# valgrind: the memory check.
packages_valgrind=(valgrind)
# checks: the rest of the tests' needs: MinGW-w64 for the Windows compile checks, and
# Octave's unzip, with which the tests follow the MATLAB archive's install steps.
packages_checks=(g++-mingw-w64-x86-64-posix unzip)
# python: the Python package's build and tests in a virtual environment (Debian's python3,
# its venv module and its headers, and g++; pip brings the rest by name).
packages_python=(g++ python3 python3-venv python3-dev)
# bench: what the benchmarks need beyond the build: Boost.Graph's max-flow, for the method
# benchmark's alpha-expansion comparator (a benchmark tool only; the tests test it too).
packages_bench=(libboost-graph-dev)
# photos: the method benchmark's real problems, built from scikit-image's photographs and
# stereo pair (with its ground truth, a zip that unzip opens).
packages_photos=(python3-skimage unzip)

apt_install() {  # apt_install PACKAGE...: installs those of the packages that are missing
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing() {  # install_missing GROUP...: the packages of those groups that are missing
    local group wanted=()
    for group in "$@"; do
        local -n list="packages_$group"
        wanted+=("${list[@]}")
        unset -n list
    done
    apt_install "${wanted[@]}"
    if [[ " $* " == *" clang "* ]]; then
        local major
        major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1) || true
        [ -n "$major" ] || { echo "cannot tell the version of clang++ from 'clang++ --version'" >&2; return 1; }
        apt_install "libclang-rt-$major-dev"
    fi
}

jobs=${MSLABEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "MSLABEL_JOBS must be a whole number of jobs, at least 1; got '$jobs'" >&2; exit 2; }

# The routines: the project's one list (ROUTINES, one name a line).
mapfile -t routines < <(grep -E '^[A-Za-z]' ROUTINES)

build() {  # build DIR [cmake options...]: configures DIR and builds every target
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

# The fuzz targets of the build DIR (clang, libFuzzer, the sanitizers: build-fuzz/, or the
# clang sanitizer build, which ./run.sh test makes with them), run together for SECONDS
# each. Each grows its corpus in DIR/corpus/NAME from the seeds in fuzz/corpus/NAME; a
# finding is saved in DIR/findings/ and fails the run.
fuzz_all() {  # fuzz_all SECONDS DIR
    local seconds=$1 dir=$2 name failed=0
    mkdir -p "$dir/findings"
    # Every routine of the list that has a fuzz target (fuzz/NAME_fuzz.cpp).
    local fuzzed=()
    for name in "${routines[@]}"; do
        [ -f "fuzz/${name}_fuzz.cpp" ] && fuzzed+=("$name")
    done
    for name in "${fuzzed[@]}"; do
        mkdir -p "$dir/corpus/$name"
        "$dir/fuzz/${name}_fuzz" "$dir/corpus/$name" "fuzz/corpus/$name" \
            -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$dir/findings/$name-" >"$dir/$name.log" 2>&1 &
    done
    for name in "${fuzzed[@]}"; do
        wait -n || failed=1
    done
    for name in "${fuzzed[@]}"; do
        printf '%-20s %s executions, %s per second, coverage %s, features %s\n' "$name" \
            "$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$name.log")" \
            "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/$name.log")" \
            "$(grep -o 'cov: [0-9]*' "$dir/$name.log" | tail -1 | cut -d' ' -f2)" \
            "$(grep -o 'ft: [0-9]*' "$dir/$name.log" | tail -1 | cut -d' ' -f2)"
        if grep -qE '^==[0-9]+==ERROR|broken rule|runtime error' "$dir/$name.log"; then
            failed=1
            grep -E 'broken rule|runtime error|ERROR|Test unit written' "$dir/$name.log" >&2
        fi
    done
    [ "$failed" -eq 0 ] || { echo "fuzzing found a fault: see $dir/*.log and $dir/findings/" >&2; return 1; }
}

# The plain code of the sweeps, which MSVC and clang-cl build (no vector extensions, no
# clones), built in build-plain/ with the default compiler under the sanitizers: only the
# kernels' and the core's header checks, the tests that compare the sweeps and the kernels
# with the reference and the modules they load, and the core's tests, which then run (the
# Windows compile checks of build/ compile every routine's plain code).
plain_paths() {
    local targets=(kernel_header_checks core_header_checks kernels_plain_test core_plain_test
        reference_comparison_plain_test label_count_paths_plain_test)
    cmake -S . -B build-plain -DMSLABEL_PLAIN_PATHS=ON -DMSLABEL_SANITIZE=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-plain -j "$jobs" --target "${targets[@]}"
    (cd build-plain && ctest --output-on-failure -j "$jobs" \
        -R '^(kernels|core|standin[.]reference_comparison|standin[.]label_count_paths)[.]plain[.]')
}

# The stand-in suites, the kernels' and the core's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, built with GCC (build-sanitize) and clang
# (build-sanitize-clang); $1 (ON or OFF) says whether the portable variant is tested too.
sanitize_passes() {
    local portable=-DMSLABEL_SANITIZE_PORTABLE=$1
    build build-sanitize -DMSLABEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$portable"
    (cd build-sanitize && ctest --output-on-failure -j "$jobs")
    build build-sanitize-clang -DCMAKE_CXX_COMPILER=clang++ -DMSLABEL_SANITIZE=ON -DMSLABEL_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$portable"
    (cd build-sanitize-clang && ctest --output-on-failure -j "$jobs")
}

# The stand-in suites and the kernels' and the core's tests of build/ under valgrind
# memcheck: any invalid access, use of an uninitialised value or definite leak fails the run.
memcheck() {
    local t failed=0 suites=(build/tests/*_test build/tests/kernels/*_test build/tests/core/*_test)
    for t in "${suites[@]}"; do
        valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
            --show-leak-kinds=definite "$t" --gtest_brief=1 >"$t.memcheck.log" 2>&1 &
    done
    for t in "${suites[@]}"; do wait -n || failed=1; done
    for t in "${suites[@]}"; do
        echo "$(basename "$t"): $(tail -1 "$t.memcheck.log")"
    done
    [ "$failed" -eq 0 ] || { for t in "${suites[@]}"; do cat "$t.memcheck.log"; done >&2; echo "memcheck found errors" >&2; return 1; }
}

# The Python package: a fresh virtual environment in build/venv, `pip install .` into it and
# pytest on tests/python; then `python -m build` (an sdist, and a wheel built from it) and the
# same tests on that wheel in build/venv-wheel. pytest's exit status 5 (no test collected)
# fails as any other. Debian's /usr/bin/python3 where it exists (a fresh Debian machine's),
# else the python3 on the PATH.
python_python() {
    if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else command -v python3; fi
}

python_venv() {  # python_venv DIR: a fresh virtual environment with pytest
    rm -rf "$1"
    "$(python_python)" -m venv "$1"
    "$1/bin/python" -m pip install --quiet --upgrade pip
    "$1/bin/python" -m pip install --quiet pytest
}

python_pytest() {  # python_pytest VENV: the tests on the package installed there
    local status=0
    (cd build && "../$1/bin/python" -m pytest -q -p no:cacheprovider ../tests/python) || status=$?
    [ "$status" -eq 5 ] && echo "pytest collected no test in tests/python" >&2
    return "$status"
}

python_tests() {
    python_venv build/venv
    # The compile commands in the log: the module must be compiled with FLAGS' exact set.
    build/venv/bin/python -m pip install -v --config-settings=build.verbose=true . \
        >build/venv-install.log 2>&1 || { cat build/venv-install.log >&2; return 1; }
    local exact
    exact=$(sed -n 's/^gnu[.]exact: *//p' FLAGS)
    grep -q -e "core_module.cpp" build/venv-install.log && grep -e "core_module.cpp" build/venv-install.log | grep -q -e "$exact" || {
        echo "the Python module was not compiled with FLAGS' gnu.exact flags ($exact): see build/venv-install.log" >&2
        return 1
    }
    python_pytest build/venv
    python_venv build/venv-wheel
    build/venv-wheel/bin/python -m pip install --quiet build
    rm -rf build/dist-python
    build/venv-wheel/bin/python -m build --outdir build/dist-python . >build/dist-python.log
    build/venv-wheel/bin/python -m pip install --quiet build/dist-python/mslabel-*.whl
    python_pytest build/venv-wheel
}

# The Python benchmark (bench/python): the package with its bench extra (PyMaxflow,
# matplotlib) in build/venv-bench, on the method benchmark's problems; BENCH_CPU pins it.
python_bench() {  # python_bench quick|full
    local pin=()
    [ -n "${BENCH_CPU:-}" ] && pin=(taskset -c "$BENCH_CPU")
    [ -x build/venv-bench/bin/python ] || "$(python_python)" -m venv build/venv-bench
    build/venv-bench/bin/python -m pip install --quiet ".[bench]"
    "${pin[@]}" build/venv-bench/bin/python bench/python/python_bench.py \
        "$PWD/build/bench/mslabel_method_bench" build/python-bench "$1"
}

case "${1:-}" in
    build)
        install_missing cmake build
        build build
        ;;
    demo)
        install_missing cmake build plot
        cmake -S . -B build
        cmake --build build --target octave_modules -j "$jobs"
        run_demo "${2:-}"
        ;;
    bench)
        if [ "${2:-}" = python ]; then
            # Only the method benchmark's tool, which writes the problems.
            install_missing cmake build bench python
            cmake -S . -B build
            cmake --build build --target mslabel_method_bench -j "$jobs"
            python_bench "${3:-full}"
            exit 0
        fi
        install_missing cmake build plot bench
        build build
        if [ "${2:-}" = method ]; then
            install_missing photos
            mode=full
            [ "${3:-}" = quick ] && mode=quick
            bench/method/run_method_bench.sh build "$mode"
        else
            bench
        fi
        ;;
    test)
        install_missing cmake build plot clang valgrind checks bench python
        build build
        (cd build && ctest --output-on-failure -j "$jobs")
        python_tests
        # The binary archive for MATLAB and the Octave package, into build/dist.
        cmake --build build --target dist octave_package
        sanitize_passes OFF
        plain_paths
        memcheck
        fuzz_all 30 build-sanitize-clang
        ;;
    python)
        install_missing cmake python
        python_tests
        ;;
    fuzz)
        install_missing cmake clang
        build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DMSLABEL_FUZZ=ON -DMSLABEL_BUILD_TESTS=OFF \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
        fuzz_all "${2:-600}" build-fuzz
        ;;
    sanitize)
        install_missing cmake build clang
        sanitize_passes ON
        ;;
    memcheck)
        install_missing cmake build valgrind
        build build
        memcheck
        ;;
    campaign)
        install_missing cmake build
        build build
        tests/octave/campaign/run_campaign.sh build "${2:-20000}" "${3:-4}"
        ;;
    *)
        echo "usage: $0 demo [large] | test | build | python | bench [method [quick] | python [quick]] | fuzz [SECONDS] | memcheck | sanitize | campaign [CALLS [WORKERS]]" >&2
        exit 2
        ;;
esac
