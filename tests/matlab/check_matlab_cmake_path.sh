#!/usr/bin/env bash
# check_matlab_cmake_path.sh SOURCE_DIR STANDIN_LIB_DIR ELF_CHECK ROUTINE...: builds the
# project through its CMake MATLAB path (FindMatlab, matlab_add_mex) against a stand-in
# MATLAB installation: the stand-in host's libmx, libmex and libmat, a mex.h that takes the
# stand-in's declarations, and a bin/matlab that fails, so that the version stays unknown.
# Checks that the configuration warns that it found MATLAB but could not learn its version,
# that the modules link (with --no-undefined) and sit beside their help files, and that they
# pass the ELF check, libmat among their needed libraries.
set -u
source_dir=$1 lib_dir=$2 elf_check=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/MATLAB
mkdir -p "$root/bin/glnxa64" "$root/extern/include" "$root/extern/lib/glnxa64"
printf '#!/bin/sh\nexit 1\n' >"$root/bin/matlab"
printf '#!/bin/sh\necho mexa64\n' >"$root/bin/mexext"
printf '#!/bin/sh\nexit 1\n' >"$root/bin/glnxa64/mex"
chmod +x "$root/bin/matlab" "$root/bin/mexext" "$root/bin/glnxa64/mex"
for lib in mx mex mat; do ln -s "$lib_dir/lib$lib.so" "$root/bin/glnxa64/lib$lib.so"; done
echo '#include "mxapi/mx_api.h"' >"$root/extern/include/mex.h"
cp "$source_dir/host/mexfunction.map" "$root/extern/lib/glnxa64/mexFunction.map"

status=0
fail() { echo "FAIL: $*"; status=1; }
configure=$(cmake -S "$source_dir" -B "$work/build" -DMatlab_ROOT_DIR="$root" \
    -DMSLABEL_BUILD_STANDIN=OFF -DMSLABEL_BUILD_OCTAVE=OFF -DMSLABEL_BUILD_TESTS=OFF 2>&1) ||
    { echo "$configure"; echo "FAIL: configuration"; exit 1; }
grep -q "MATLAB found at $root, but its version could not be" <<<"$configure" ||
    fail "no warning that the version is unknown"
grep -q "MATLAB modules: building, with $root" <<<"$configure" || fail "MATLAB modules not built"
cmake --build "$work/build" -j 2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; echo "FAIL: build"; exit 1; }
modules=()
for routine in "$@"; do
    for file in "$routine.mexa64" "$routine.m"; do
        [ -f "$work/build/matlab/$file" ] || fail "no build/matlab/$file"
    done
    modules+=("$work/build/matlab/$routine.mexa64")
done
"$elf_check" "${modules[@]}" || status=1
[ $status -eq 0 ] && echo "ok: the CMake MATLAB path"
exit $status
