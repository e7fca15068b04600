#!/usr/bin/env bash
# mslabel's one entry point for building, testing and the demo.
#
#   ./run.sh demo    install what is missing, build, run the Octave denoising demo
#   ./run.sh test    install what is missing, build, run every test: the stand-in host's,
#                    the same under AddressSanitizer and UndefinedBehaviorSanitizer, and
#                    Octave's
#   ./run.sh build   install what is missing and build (build/standin, build/octave)
#   ./run.sh bench   install what is missing, build, run the benchmark (bench/README.md)
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the tests and the demo need.
packages=(cmake make g++ binutils libgtest-dev octave liboctave-dev)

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

case "${1:-}" in
    build)
        install_missing
        build build
        ;;
    demo)
        install_missing
        build build
        octave_cli "addpath('build/octave', 'examples'); denoise_demo('build/denoise_demo.png');"
        ;;
    bench)
        install_missing
        build build
        bench
        ;;
    test)
        install_missing
        build build
        (cd build && ctest --output-on-failure -j "$jobs")
        build build-sanitize -DMSLABEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        (cd build-sanitize && ctest --output-on-failure -j "$jobs")
        ;;
    *)
        echo "usage: $0 demo | test | build | bench" >&2
        exit 2
        ;;
esac
