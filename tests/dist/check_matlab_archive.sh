#!/usr/bin/env bash
# check_matlab_archive.sh ARCHIVE ELF_CHECK SOURCE_DIR EXAMPLES ROUTINE...: unpacks the
# binary archive for MATLAB and checks that it holds the one folder mslabel with each
# routine's .mexa64, every function of SOURCE_DIR's matlab/ (but the build script) and
# driver/ folders, the EXAMPLES (a ,-list of names in examples/), LICENSE, NEWS, a README
# naming the archive's version, and in source/ what the build script needs; and that the
# modules pass the ELF check. With OCTAVE set (an Octave program), it also follows the
# README's install steps literally in Octave, in a home folder of its own, and checks that
# they put the folder on the path and that "help mslabel" prints the overview, and its
# steps that build the modules from source/, checking that they give working modules.
set -u
archive=$1 elf_check=$2 source_dir=$3 examples=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL $archive: $*"; status=1; }
cmake -E chdir "$work" cmake -E tar xf "$archive" || { echo "FAIL $archive: does not unpack"; exit 1; }
name=$(basename "$archive" .zip)
top=$(ls -A "$work")
[ "$top" = mslabel ] || { echo "FAIL $archive: holds [$top], not the one folder mslabel"; exit 1; }
dir=$work/mslabel
modules=()
for routine in "$@"; do
    [ -f "$dir/$routine.mexa64" ] || fail "lacks $routine.mexa64"
    [ -f "$dir/source/src/$routine.cpp" ] || fail "lacks source/src/$routine.cpp"
    modules+=("$dir/$routine.mexa64")
done
shipped=("$source_dir"/matlab/*.m "$source_dir"/driver/*.m)
for example in ${examples//,/ }; do
    shipped+=("$source_dir/examples/$example.m")
done
for function in "${shipped[@]}"; do
    [ -f "$function" ] || { [[ $function == */examples/* ]] && fail "names the missing example $function"; continue; }
    file=$(basename "$function")
    [ "$file" = mslabel_build.m ] && continue
    cmp -s "$function" "$dir/$file" || fail "lacks $file, or holds another"
done
for file in LICENSE NEWS README.md Contents.m source/VERSION source/matlab/mslabel_build.m \
        source/host/mexfunction.map; do
    [ -s "$dir/$file" ] || fail "lacks $file"
done
version=${name#mslabel-}
version=${version%-glnxa64}
grep -q "mslabel $version " "$dir/README.md" || fail "README does not name version $version"
! grep -q '@[A-Z_]*@' "$dir/README.md" || fail "README has an unfilled placeholder"
[ ! -e "$dir/mslabel_build.m" ] || fail "holds the build script, which needs the sources"
"$elf_check" "${modules[@]}" || status=1

if [ -n "${OCTAVE:-}" ]; then
    # The README's first MATLAB block, run as written from the folder that holds the zip.
    home=$work/home
    mkdir -p "$home/downloads"
    cp "$archive" "$home/downloads/"
    steps=$(awk '/^```matlab$/ {inside = 1; next} /^```$/ {if (inside) exit} inside' "$dir/README.md")
    grep -q unzip <<<"$steps" || fail "README's first MATLAB block does not unzip the archive"
    report=$(cd "$home/downloads" && HOME=$home "$OCTAVE" --no-gui --norc --quiet --no-history --eval "
        crash_dumps_octave_core(false);
        $steps
        found = fileparts(which('multiscale_labeling'));
        printf('multiscale_labeling in [%s]\n', found);
        exit(! strcmp(found, fullfile('$home', 'mslabel')));" 2>&1)
    rc=$?
    [ $rc -eq 0 ] || fail "the README's install steps do not put ~/mslabel on the path: $report"
    grep -q "image_unary_costs" <<<"$report" || fail "help mslabel does not print the overview: $report"
    # The README's block that builds the modules afresh from source/, run as written: in
    # Octave it compiles .mex modules into ~/mslabel, which must then be called there.
    build=$(awk '/^```matlab$/ {inside = 1; block = ""; next}
                 /^```$/ {if (inside && block ~ /mslabel_build/) {printf "%s", block; exit} inside = 0; next}
                 inside {block = block $0 "\n"}' "$dir/README.md")
    [ -n "$build" ] || fail "README has no MATLAB block that runs mslabel_build"
    report=$(cd "$home" && HOME=$home "$OCTAVE" --no-gui --norc --quiet --no-history --eval "
        crash_dumps_octave_core(false);
        $build
        addpath(fullfile(getenv('HOME'), 'mslabel'));
        found = which('ThinColumns');
        printf('ThinColumns is [%s]\n', found);
        exit(! strcmp(found, fullfile('$home', 'mslabel', ['ThinColumns.' mexext()])) || ...
             ! isequal(ThinColumns(sparse([1; 3; 2]), 1), sparse(2, 1, 3, 3, 1)));" 2>&1)
    [ $? -eq 0 ] || fail "the README's build steps do not give working modules in ~/mslabel: $report"
fi
[ $status -eq 0 ] && echo "ok $archive"
exit $status
