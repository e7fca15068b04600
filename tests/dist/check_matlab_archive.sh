#!/usr/bin/env bash
# check_matlab_archive.sh ARCHIVE ELF_CHECK SOURCE_DIR ROUTINE...: unpacks the binary
# archive for MATLAB and checks that it holds one top folder with each routine's .mexa64,
# every function of SOURCE_DIR's matlab/ (but the build script) and driver/ folders, LICENSE,
# NEWS and a README naming the archive's version, and that the modules pass the ELF check.
set -u
archive=$1 elf_check=$2 source_dir=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL $archive: $*"; status=1; }
cmake -E chdir "$work" cmake -E tar xf "$archive" || { echo "FAIL $archive: does not unpack"; exit 1; }
name=$(basename "$archive" .zip)
top=$(ls -A "$work")
[ "$top" = "$name" ] || { echo "FAIL $archive: holds [$top], not the one folder $name"; exit 1; }
dir=$work/$name
modules=()
for routine in "$@"; do
    [ -f "$dir/$routine.mexa64" ] || fail "lacks $routine.mexa64"
    modules+=("$dir/$routine.mexa64")
done
for function in "$source_dir"/matlab/*.m "$source_dir"/driver/*.m; do
    [ -f "$function" ] || continue
    file=$(basename "$function")
    [ "$file" = mslabel_build.m ] && continue
    cmp -s "$function" "$dir/$file" || fail "lacks $file, or holds another"
done
for file in LICENSE NEWS README.md; do
    [ -s "$dir/$file" ] || fail "lacks $file"
done
version=${name#mslabel-}
version=${version%-glnxa64}
grep -q "mslabel $version " "$dir/README.md" || fail "README does not name version $version"
! grep -q '@[A-Z_]*@' "$dir/README.md" || fail "README has an unfilled placeholder"
[ ! -e "$dir/mslabel_build.m" ] || fail "holds the build script, which needs the sources"
"$elf_check" "${modules[@]}" || status=1
[ $status -eq 0 ] && echo "ok $archive"
exit $status
