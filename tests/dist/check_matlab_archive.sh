#!/usr/bin/env bash
# check_matlab_archive.sh ARCHIVE ELF_CHECK SOURCE_DIR EXAMPLES DOCS ROUTINE...: unpacks the
# binary archive for MATLAB and checks that it holds the one folder mslabel with each
# routine's .mexa64, every function of SOURCE_DIR's matlab/ (but the build script) and
# driver/ folders, the driver's private functions in private/, the EXAMPLES (a ,-list of
# names in examples/), the DOCS (a ,-list of pages of doc/) in doc/, LICENSE, NEWS, a README naming the archive's version, and in source/
# what the build script needs; and that the modules pass the ELF check. With OCTAVE set (an
# Octave program), it also follows the README as an Octave user of the archive would, in
# one fresh Octave with a home folder of its own: the install steps (the folder on the path,
# "help mslabel" prints the overview, a driver helper runs before any build), the steps that
# compile Octave's modules into ~/mslabel (the routines are those modules, in the same
# session), then the first steps, which run the examples into a temporary folder, and the
# set-up of a problem.
set -u
archive=$1 elf_check=$2 source_dir=$3 examples=$4 docs=$5
shift 5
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
for function in "$source_dir"/driver/private/*.m; do
    [ -f "$function" ] || continue
    cmp -s "$function" "$dir/private/$(basename "$function")" || fail "lacks private/$(basename "$function"), or holds another"
done
for page in ${docs//,/ }; do
    cmp -s "$source_dir/doc/$page" "$dir/doc/$page" || fail "lacks doc/$page, or holds another"
done
for file in LICENSE NEWS README.md Contents.m source/VERSION source/matlab/mslabel_build.m \
        source/host/mexfunction.map source/mxapi/mx_api.h source/kernels/views.h; do
    [ -s "$dir/$file" ] || fail "lacks $file"
done
version=${name#mslabel-}
version=${version%-glnxa64}
grep -q "mslabel $version " "$dir/README.md" || fail "README does not name version $version"
! grep -q '@[A-Z_]*@' "$dir/README.md" || fail "README has an unfilled placeholder"
[ ! -e "$dir/mslabel_build.m" ] || fail "holds the build script, which needs the sources"
"$elf_check" "${modules[@]}" || status=1

if [ -n "${OCTAVE:-}" ]; then
    home=$work/home
    mkdir -p "$home/downloads" "$work/tmp"
    cp "$archive" "$home/downloads/"
    # block PATTERN: the README's first MATLAB block that matches PATTERN, as written.
    block() {
        awk -v want="$1" '/^```matlab$/ {inside = 1; text = ""; next}
            /^```$/ {if (inside && text ~ want) {printf "%s", text; exit} inside = 0; next}
            inside {text = text $0 "\n"}' "$dir/README.md"
    }
    install=$(block 'unzip\(')
    build=$(block 'mslabel_build\(')
    first=$(block 'segmentation_example\(')
    setup=$(block 'image_levels\(')
    for part in install build first setup; do
        [ -n "${!part}" ] || fail "README has no MATLAB block for the $part steps"
    done
    # Run from the folder that holds the zip; tempdir is a folder of the test's own.
    report=$(cd "$home/downloads" && HOME=$home TMPDIR=$work/tmp "$OCTAVE" --no-gui --norc --quiet --no-history --eval "
        crash_dumps_octave_core(false);
        $install
        found = fileparts(which('multiscale_labeling'));
        if ! strcmp(found, fullfile('$home', 'mslabel'))
          printf('STEP install: multiscale_labeling is in [%s]\n', found); exit(1);
        end
        % A helper of plain code runs before any build; it needs its private functions.
        image_levels([0 0 1 1], 2);
        $build
        found = which('ThinColumns');
        if ! strcmp(found, fullfile('$home', 'mslabel', ['ThinColumns.' mexext()])) || ...
            ! isequal(ThinColumns(sparse([1; 3; 2]), 1), sparse(2, 1, 3, 3, 1))
          printf('STEP build: ThinColumns is [%s]\n', found); exit(1);
        end
        $first
        pictures = {'segmentation_example.png', 'multiscale_demo.png', 'multiscale_energy.png', ...
                    'stereo_example.png', 'denoising_example.png'};
        for i = 1:numel(pictures)
          if ! exist(fullfile('$work/tmp', pictures{i}), 'file')
            printf('STEP first: no %s in tempdir\n', pictures{i}); exit(1);
          end
        end
        $setup
        if ! isequal(size(segmented), size(img))
          printf('STEP setup: segmented is %s\n', mat2str(size(segmented))); exit(1);
        end
        printf('STEP all done\n');" 2>&1)
    rc=$?
    grep -q "image_unary_costs" <<<"$report" || fail "help mslabel does not print the overview: $report"
    [ $rc -eq 0 ] && grep -q "STEP all done" <<<"$report" || \
        fail "the README's steps fail in Octave: $report"
fi
[ $status -eq 0 ] && echo "ok $archive"
exit $status
