# mslabel_flags(NAME VAR): the flags of the set NAME in the project's one flag set (the file
# MSLABEL_FLAGS_FILE, FLAGS in the source tree: lines "NAME: flags"), as a list in VAR.
# Included by cmake/MslabelFlags.cmake and by the script that makes the Octave package.
function(mslabel_flags name var)
    file(STRINGS ${MSLABEL_FLAGS_FILE} lines REGEX "^${name}:")
    if(NOT lines)
        message(FATAL_ERROR "${MSLABEL_FLAGS_FILE} has no flag set ${name}")
    endif()
    string(REGEX REPLACE "^${name}:[ \t]*" "" flags "${lines}")
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${var} ${flags} PARENT_SCOPE)
endfunction()
