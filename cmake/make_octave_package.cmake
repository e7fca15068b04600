# cmake -P script: makes the Octave package OUTPUT_DIR/mslabel-VERSION.tar.gz in Octave's
# package format: DESCRIPTION, COPYING, INDEX, NEWS; inst/ with the help files of matlab/
# and every function of driver/ (when it exists), and the project's Octave tests in
# inst/tests; src/ with the routines' sources (ROUTINES, a ,-list), the host headers and a
# Makefile that builds them with $(MKOCTFILE) --mex. Run by the target "octave_package";
# the tests run it too.
foreach(var SOURCE_DIR OUTPUT_DIR VERSION ROUTINES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_octave_package: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" ROUTINES "${ROUTINES}")
set(name mslabel-${VERSION})
set(stage ${OUTPUT_DIR}/${name})
file(REMOVE_RECURSE ${stage} ${OUTPUT_DIR}/${name}.tar.gz)
file(MAKE_DIRECTORY ${stage}/inst/tests ${stage}/src/tests)

# Functions: the routines' help files and the driver. The build script stays out: the
# package builds the routines itself.
file(GLOB helps ${SOURCE_DIR}/matlab/*.m)
list(FILTER helps EXCLUDE REGEX "/mslabel_build\\.m$")
file(GLOB driver ${SOURCE_DIR}/driver/*.m)
file(COPY ${helps} ${driver} DESTINATION ${stage}/inst)

# Tests: every Octave test and helper of the project that needs no source tree, and the
# sources of the test helper modules, which the Makefile builds into inst/tests.
file(GLOB tests ${SOURCE_DIR}/tests/octave/*.m)
list(FILTER tests EXCLUDE REGEX "/(run_octave_tests|test_mslabel_build|test_multiscale_demo)\\.m$")
file(COPY ${tests} DESTINATION ${stage}/inst/tests)
file(GLOB test_helpers ${SOURCE_DIR}/tests/octave/*.cpp)
file(COPY ${test_helpers} DESTINATION ${stage}/src/tests)

# Sources.
foreach(routine IN LISTS ROUTINES)
    file(COPY ${SOURCE_DIR}/src/${routine}.cpp DESTINATION ${stage}/src)
endforeach()
file(GLOB headers ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/host/*.h ${SOURCE_DIR}/host/*.map)
file(COPY ${headers} DESTINATION ${stage}/src)
string(REPLACE ";" " " MSLABEL_ROUTINES "${ROUTINES}")
configure_file(${SOURCE_DIR}/packaging/octave/Makefile.in ${stage}/src/Makefile @ONLY)

# Description, licence, index.
string(TIMESTAMP date "%Y-%m-%d" UTC)
file(WRITE ${stage}/DESCRIPTION
"Name: mslabel
Version: ${VERSION}
Date: ${date}
Author: the mslabel developers
Maintainer: the mslabel developers
Title: Compute kernels of a multiscale discrete labelling method
Description: Native routines for energy minimisation over a sparse graph of
 nodes that each take one of a set of labels: ICM label sweeps with a Potts or
 a general pair cost, column thinning of a sparse matrix, greedy anchor
 selection, and the energies and coarse problems of the multiscale driver
 that comes with them. Exact, documented results and MATLAB-style errors.
License: BSD-3-Clause
")
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/NEWS DESTINATION ${stage})
set(index "mslabel >> Multiscale labelling kernels\nKernels\n")
foreach(help IN LISTS helps)
    get_filename_component(function ${help} NAME_WE)
    string(APPEND index " ${function}\n")
endforeach()
if(driver)
    string(APPEND index "Driver\n")
    foreach(file IN LISTS driver)
        get_filename_component(function ${file} NAME_WE)
        string(APPEND index " ${function}\n")
    endforeach()
endif()
file(WRITE ${stage}/INDEX "${index}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${name}.tar.gz ${name}
    WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_octave_package: tar failed")
endif()
message(STATUS "Made ${OUTPUT_DIR}/${name}.tar.gz")
