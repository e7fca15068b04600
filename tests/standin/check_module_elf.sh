#!/usr/bin/env bash
# Checks each built module: it defines and exports mexFunction under the version "MEX" and
# nothing else, takes its host operations from libmx under the version "v7.3", and needs
# libmx.so, libmex.so and libmat.so.
set -u
status=0
fail() { echo "FAIL $module: $*"; status=1; }
for module in "$@"; do
    [ -f "$module" ] || { fail "not built"; continue; }
    # Defined dynamic symbols (section index other than UND), leaving out the version
    # definition entries themselves.
    defined=$(readelf --dyn-syms -W "$module" | awk 'NR > 3 && $7 != "UND" && $4 != "SECTION" && $8 != "" {print $8}' | grep -v -x -E 'MEX|v7\.3' | sort -u)
    [ "$defined" = "mexFunction@@MEX" ] || fail "exports [$defined], not only mexFunction@@MEX"
    needed=$(readelf -d -W "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for lib in libmx.so libmex.so libmat.so; do
        grep -q -x "$lib" <<<"$needed" || fail "does not need $lib"
    done
    unversioned=$(readelf --dyn-syms -W "$module" | awk '$7 == "UND" && $8 ~ /^mx/ && $8 !~ /@v7\.3/ {print $8}')
    [ -z "$unversioned" ] || fail "takes host operations outside version v7.3: $unversioned"
    uses=$(readelf --dyn-syms -W "$module" | awk '$7 == "UND" && $8 ~ /^mx.*@v7\.3/' | wc -l)
    [ "$uses" -gt 0 ] || fail "takes no host operation from libmx"
    [ $status -eq 0 ] && echo "ok $module"
done
exit $status
