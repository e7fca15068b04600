#!/usr/bin/env bash
# check_package_flags.sh TARBALL FLAGS ROUTINE...
# Builds the Octave package TARBALL's routines as pkg install does (make in its src/ folder,
# with mkoctfile) through a compiler that records its command lines, and checks that every
# routine compiles with the flag sets gnu.language, gnu.exact, gnu.runtime and
# gnu.optimise of FLAGS (the set CMake builds with), and that the last optimisation level
# on the line, the one that holds, is the set's.
set -euo pipefail
tarball=$1 flags_file=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar xzf "$tarball" -C "$work"
src=$(echo "$work"/*/src)

real_cxx=$(mkoctfile -p CXX)
cat >"$work/cxx" <<WRAPPER
#!/bin/sh
printf '%s\n' "\$*" >>"$work/commands"
exec $real_cxx "\$@"
WRAPPER
chmod +x "$work/cxx"
CXX="$work/cxx" make -C "$src" MKOCTFILE=mkoctfile >"$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }

expected=()
for set in gnu.language gnu.exact gnu.runtime gnu.optimise; do
    line=$(grep -E "^$set:" "$flags_file") || { echo "FLAGS has no set $set"; exit 1; }
    read -r -a words <<<"${line#*:}"
    expected+=("${words[@]}")
done
level=$(printf '%s\n' "${expected[@]}" | grep -E '^-O' | tail -1)

failed=0
for routine in "$@"; do
    command=$(grep -E -- "-c .*\b$routine\.cpp\b|\b$routine\.cpp\b.* -c\b" "$work/commands" | head -1) || true
    if [ -z "$command" ]; then
        echo "$routine: no compile command recorded"
        failed=1
        continue
    fi
    for flag in "${expected[@]}"; do
        if ! grep -qF -- " $flag " <<<" $command "; then
            echo "$routine: compiled without $flag: $command"
            failed=1
        fi
    done
    last=$(tr ' ' '\n' <<<"$command" | grep -E '^-O' | tail -1)
    if [ "$last" != "$level" ]; then
        echo "$routine: the optimisation that holds is $last, not $level: $command"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "every routine of the package compiles with ${expected[*]}"
exit "$failed"
