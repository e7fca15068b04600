#!/usr/bin/env bash
# mslabel's one entry point for building, testing and the demo.
#
#   ./run.sh demo    install what is missing, build, run the Octave multiscale demo (256x256,
#                    writes build/multiscale_demo.png and build/multiscale_energy.png)
#   ./run.sh demo large   the same demo on a 1000x1000 image, with the time in each routine
#   ./run.sh test    install what is missing, build, run every test: the stand-in host's,
#                    the same under AddressSanitizer and UndefinedBehaviorSanitizer, and
#                    Octave's; and make the MATLAB archive and the Octave package (build/dist)
#   ./run.sh build   install what is missing and build (build/standin, build/octave)
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages the build, the tests and the demo need.
packages=(cmake make g++ binutils libgtest-dev octave liboctave-dev clang g++-mingw-w64-x86-64-posix)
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

octave_cli() {
    octave-cli --no-gui --norc --quiet --no-history --eval "$1"
}

run_demo() {  # run_demo [large]
    local n=256
    [ "${1:-}" = large ] && n=1000
    octave_cli "addpath('build/octave', 'examples'); multiscale_demo('build', $n);"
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
    test)
        install_missing
        build build
        (cd build && ctest --output-on-failure -j "$jobs")
        # The binary archive for MATLAB and the Octave package, into build/dist.
        cmake --build build --target dist octave_package
        build build-sanitize -DMSLABEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        (cd build-sanitize && ctest --output-on-failure -j "$jobs")
        ;;
    *)
        echo "usage: $0 demo [large] | test | build" >&2
        exit 2
        ;;
esac
