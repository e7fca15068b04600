#!/usr/bin/env bash
# Checks each built module:
#  - it defines and exports mexFunction under the version "MEX" and nothing else;
#  - it needs no symbol version newer than MATLAB R2017b's bundled run-times provide:
#    GLIBCXX_3.4.20 and CXXABI_1.3.8 (GCC 4.9's libstdc++) and GLIBC_2.17, since MATLAB
#    loads a module with its own libstdc++ and refuses one that needs a newer version;
#  - it carries no RUNPATH or RPATH: the host supplies its libraries, and a run path
#    (into a build tree, say) would go out with the module;
#  - for a stand-in module (the default) also: it takes its host operations from libmx under
#    the version "v7.3", and needs libmx.so, libmex.so and libmat.so.
# With --octave, only the first two are checked (an Octave module takes its host operations
# from Octave's own libraries); with --no-version-ceilings, the second is not.
set -u
standin=1
ceilings=1
while [ $# -gt 0 ]; do
    case $1 in
        --octave) standin=0 ;;
        --no-version-ceilings) ceilings=0 ;;
        *) break ;;
    esac
    shift
done
ceiling_GLIBCXX=3.4.20
ceiling_CXXABI=1.3.8
ceiling_GLIBC=2.17
status=0
fail() { echo "FAIL $module: $*"; status=1; }
newer() { [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$1" ]; }
for module in "$@"; do
    [ -f "$module" ] || { fail "not built"; continue; }
    module_status=$status
    status=0
    # Defined dynamic symbols (section index other than UND), leaving out the version
    # definition entries themselves.
    defined=$(readelf --dyn-syms -W "$module" | awk 'NR > 3 && $7 != "UND" && $4 != "SECTION" && $8 != "" {print $8}' | grep -v -x -E 'MEX|v7\.3' | sort -u)
    [ "$defined" = "mexFunction@@MEX" ] || fail "exports [$defined], not only mexFunction@@MEX"
    run_paths=$(readelf -d -W "$module" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\1 \2/p')
    while read -r kind path; do
        [ -n "$kind" ] && fail "carries the $kind $path"
    done <<<"$run_paths"
    # Every version the module needs of a library (the loader refuses the module when one
    # is missing), whether or not a symbol names it.
    # A version of these libraries that is not numbered (GLIBC_PRIVATE, GLIBC_ABI_DT_RELR)
    # has no ceiling to meet, and is refused.
    needs=$(readelf -V -W "$module" | sed -n 's/.*Name: \(GLIBC\|GLIBCXX\|CXXABI\)_\([^ ]*\) .*/\1 \2/p' | sort -u)
    while read -r family version; do
        [ -n "$family" ] || continue
        ceiling_var=ceiling_$family
        ceiling=${!ceiling_var}
        if ! [[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]]; then
            fail "needs ${family}_$version, which has no number to compare with ${family}_$ceiling"
        elif newer "$version" "$ceiling"; then
            users=$(readelf --dyn-syms -W "$module" | awk -v v="@${family}_$version" '$7 == "UND" && index($8, v) {print $8}' | tr '\n' ' ')
            fail "needs ${family}_$version, newer than ${family}_$ceiling (${users% })"
        fi
    done <<<"$([ $ceilings -eq 1 ] && echo "$needs")"
    if [ $standin -eq 1 ]; then
        needed=$(readelf -d -W "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
        for lib in libmx.so libmex.so libmat.so; do
            grep -q -x "$lib" <<<"$needed" || fail "does not need $lib"
        done
        unversioned=$(readelf --dyn-syms -W "$module" | awk '$7 == "UND" && $8 ~ /^mx/ && $8 !~ /@v7\.3/ {print $8}')
        [ -z "$unversioned" ] || fail "takes host operations outside version v7.3: $unversioned"
        uses=$(readelf --dyn-syms -W "$module" | awk '$7 == "UND" && $8 ~ /^mx.*@v7\.3/' | wc -l)
        [ "$uses" -gt 0 ] || fail "takes no host operation from libmx"
    fi
    [ $status -eq 0 ] && echo "ok $module"
    [ $module_status -eq 0 ] || status=1
done
exit $status
