# mslabel_add_routine(NAME): builds the routine src/NAME.cpp for every host that is enabled
# and found, puts its help text matlab/NAME.m beside each binary, and registers its tests.
# The output folders hold a generator expression ($<0:> adds nothing), so that
# multi-configuration generators (Visual Studio, Xcode) put every configuration's binary
# there, beside its help file, rather than in a per-configuration subfolder.
#
#   stand-in: ${CMAKE_BINARY_DIR}/standin/NAME.mexa64
#   Octave:   ${CMAKE_BINARY_DIR}/octave/NAME.mex
#   MATLAB:   ${CMAKE_BINARY_DIR}/matlab/NAME.<MATLAB's extension>
set(MSLABEL_MODULE_EXPORTS ${PROJECT_SOURCE_DIR}/host/mexfunction.map)

# Settings that every module shares, whatever its host.
function(mslabel_module_common target name)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${MSLABEL_WARNINGS})
    # No RUNPATH or RPATH: a module is a deliverable, and the host that loads it already
    # holds its libraries (the stand-in loader links all three); a path into the build tree
    # would go out with it.
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} PREFIX "" SKIP_BUILD_RPATH ON)
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        # mexFunction is the one symbol a module exports, under the version "MEX".
        target_link_options(${target} PRIVATE "LINKER:--version-script=${MSLABEL_MODULE_EXPORTS}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MSLABEL_MODULE_EXPORTS})
    endif()
endfunction()

# A stand-in module TARGET of the routine NAME, built into DIR as NAME.mexa64.
function(mslabel_add_standin_module target name dir)
    add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/src/${name}.cpp)
    mslabel_module_common(${target} ${name})
    set_target_properties(${target} PROPERTIES SUFFIX ".mexa64" LIBRARY_OUTPUT_DIRECTORY ${dir}$<0:>)
    # The module needs the three host libraries, libmat included, which it never calls,
    # and every symbol it takes must come from one of them or the C and C++ run-times.
    # A sanitized module is the exception: clang puts the sanitizer run-times into the
    # program that loads it, so their symbols are left undefined in the module.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    if(NOT MSLABEL_SANITIZE)
        target_link_options(${target} PRIVATE "LINKER:--no-undefined")
    endif()
    target_link_libraries(${target} PRIVATE mx mex mat)
endfunction()

function(mslabel_add_routine name)
    set(source ${PROJECT_SOURCE_DIR}/src/${name}.cpp)
    set(help ${PROJECT_SOURCE_DIR}/matlab/${name}.m)

    if(MSLABEL_BUILD_STANDIN)
        mslabel_add_standin_module(${name}_standin ${name} ${CMAKE_BINARY_DIR}/standin)
        configure_file(${help} ${CMAKE_BINARY_DIR}/standin/${name}.m COPYONLY)
        list(APPEND MSLABEL_STANDIN_MODULES ${name}_standin)
        set(MSLABEL_STANDIN_MODULES ${MSLABEL_STANDIN_MODULES} PARENT_SCOPE)
    endif()

    if(MSLABEL_OCTAVE_FOUND)
        add_library(${name}_octave MODULE ${source})
        mslabel_module_common(${name}_octave ${name})
        set_target_properties(${name}_octave PROPERTIES SUFFIX ".mex"
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/octave$<0:>)
        target_link_libraries(${name}_octave PRIVATE mslabel::octave)
        configure_file(${help} ${CMAKE_BINARY_DIR}/octave/${name}.m COPYONLY)
        list(APPEND MSLABEL_OCTAVE_MODULES ${name}_octave)
        set(MSLABEL_OCTAVE_MODULES ${MSLABEL_OCTAVE_MODULES} PARENT_SCOPE)
    endif()

    if(MSLABEL_MATLAB_FOUND)
        matlab_add_mex(NAME ${name}_matlab MODULE SRC ${source} OUTPUT_NAME ${name} R2017b)
        target_include_directories(${name}_matlab PRIVATE ${PROJECT_SOURCE_DIR}/host ${PROJECT_SOURCE_DIR})
        target_compile_definitions(${name}_matlab PRIVATE MSLABEL_REAL_HOST)
        target_compile_options(${name}_matlab PRIVATE ${MSLABEL_WARNINGS})
        set_target_properties(${name}_matlab PROPERTIES SKIP_BUILD_RPATH ON
            LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/matlab$<0:>
            RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/matlab$<0:>)
        # matlab_add_mex links libmx and libmex; a module needs libmat too, as mex links it.
        target_link_libraries(${name}_matlab ${Matlab_MAT_LIBRARY})
        if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
            target_link_options(${name}_matlab PRIVATE "LINKER:--no-as-needed" "LINKER:--no-undefined")
        endif()
        configure_file(${help} ${CMAKE_BINARY_DIR}/matlab/${name}.m COPYONLY)
    endif()
endfunction()
