# cmake -P script: makes the Octave package OUTPUT_DIR/mslabel-VERSION.tar.gz in Octave's
# package format: DESCRIPTION, COPYING, INDEX, NEWS; inst/ with the help files of matlab/,
# every function of driver/ (when it exists), the examples a user runs (EXAMPLES, a ,-list
# of names in examples/) and mslabel.m (the overview of driver/Contents.m, for "help
# mslabel"), and the project's Octave tests in inst/tests; doc/ with the pages of doc/ that
# help texts cite (DOCS, a ,-list of file names), which pkg install puts in the package's
# folder beside the functions; src/ with the routines' sources
# (ROUTINES, a ,-list), the host headers, the host API's declarations (mxapi/), the kernels,
# the core and a Makefile that builds them with $(MKOCTFILE) --mex. Run by the target
# "octave_package"; the tests run it too.
foreach(var SOURCE_DIR OUTPUT_DIR VERSION ROUTINES EXAMPLES DOCS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_octave_package: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" ROUTINES "${ROUTINES}")
string(REPLACE "," ";" EXAMPLES "${EXAMPLES}")
string(REPLACE "," ";" DOCS "${DOCS}")
set(name mslabel-${VERSION})
set(stage ${OUTPUT_DIR}/${name})
file(REMOVE_RECURSE ${stage} ${OUTPUT_DIR}/${name}.tar.gz)
file(MAKE_DIRECTORY ${stage}/inst/tests ${stage}/src/tests)

# Functions: the routines' help files and the driver. The build script stays out: the
# package builds the routines itself.
file(GLOB helps ${SOURCE_DIR}/matlab/*.m)
list(FILTER helps EXCLUDE REGEX "/mslabel_build\\.m$")
file(GLOB driver ${SOURCE_DIR}/driver/*.m)
list(FILTER driver EXCLUDE REGEX "/Contents\\.m$")
set(examples "")
foreach(example IN LISTS EXAMPLES)
    list(APPEND examples ${SOURCE_DIR}/examples/${example}.m)
endforeach()
file(COPY ${helps} ${driver} ${examples} DESTINATION ${stage}/inst)
# "help mslabel" finds a folder's Contents.m only when the folder itself is named mslabel;
# the package's folder is mslabel-VERSION, so the overview goes in as the help text of a
# script mslabel.m too, which prints it when run.
if(EXISTS ${SOURCE_DIR}/driver/Contents.m)
    configure_file(${SOURCE_DIR}/driver/Contents.m ${stage}/inst/Contents.m COPYONLY)
    file(READ ${SOURCE_DIR}/driver/Contents.m overview)
    file(WRITE ${stage}/inst/mslabel.m "${overview}\nhelp('mslabel');\n")
endif()
if(IS_DIRECTORY ${SOURCE_DIR}/driver/private)
    file(COPY ${SOURCE_DIR}/driver/private DESTINATION ${stage}/inst)
endif()
foreach(page IN LISTS DOCS)
    file(COPY ${SOURCE_DIR}/doc/${page} DESTINATION ${stage}/doc)
endforeach()

# Tests: every Octave test and helper of the project that needs no source tree, and the
# sources of the test helper modules, which the Makefile builds into inst/tests.
file(GLOB tests ${SOURCE_DIR}/tests/octave/*.m)
# The examples' tests stay out: they draw pictures, which needs a plotting toolkit; and the
# README's example's, which reads the README of the source tree.
list(FILTER tests EXCLUDE REGEX "/(run_octave_tests|test_mslabel_build|test_multiscale_demo|test_segmentation_example|test_readme_example)\\.m$")
file(COPY ${tests} DESTINATION ${stage}/inst/tests)
file(GLOB test_helpers ${SOURCE_DIR}/tests/octave/*.cpp)
file(COPY ${test_helpers} DESTINATION ${stage}/src/tests)

# Sources.
foreach(routine IN LISTS ROUTINES)
    file(COPY ${SOURCE_DIR}/src/${routine}.cpp DESTINATION ${stage}/src)
endforeach()
file(GLOB headers ${SOURCE_DIR}/host/*.h ${SOURCE_DIR}/host/*.map)
file(COPY ${headers} DESTINATION ${stage}/src)
file(COPY ${SOURCE_DIR}/mxapi ${SOURCE_DIR}/kernels ${SOURCE_DIR}/core DESTINATION ${stage}/src)
string(REPLACE ";" " " MSLABEL_ROUTINES "${ROUTINES}")
# The Makefile compiles with the project's flag set, as CMake does.
set(MSLABEL_FLAGS_FILE ${SOURCE_DIR}/FLAGS)
include(${CMAKE_CURRENT_LIST_DIR}/MslabelFlagSet.cmake)
set(MSLABEL_GNU_FLAGS "")
foreach(set IN ITEMS gnu.language gnu.exact gnu.runtime gnu.optimise)
    mslabel_flags(${set} flags)
    list(APPEND MSLABEL_GNU_FLAGS ${flags})
endforeach()
string(REPLACE ";" " " MSLABEL_GNU_FLAGS "${MSLABEL_GNU_FLAGS}")
configure_file(${SOURCE_DIR}/packaging/octave/Makefile.in ${stage}/src/Makefile @ONLY)

# Description, licence, index.
string(TIMESTAMP date "%Y-%m-%d" UTC)
file(WRITE ${stage}/DESCRIPTION
"Name: mslabel
Version: ${VERSION}
Date: ${date}
Author: the mslabel developers
Maintainer: the mslabel developers
Title: Multiscale discrete labelling, with native compute kernels
Description: Energy minimisation over a sparse graph of nodes that each take one
 of a set of labels (image segmentation and denoising, say): multiscale_labeling
 runs the multiscale method on unary costs and couplings; image_levels,
 image_unary_costs, stereo_unary_costs, pair_cost_matrix, grid_couplings and
 labels_to_image set up an image's problem and show its result;
 segmentation_example, multiscale_demo, stereo_example and denoising_example
 are worked examples. Native routines do the inner loops: ICM label sweeps with a Potts
 or a general pair cost, column thinning of a sparse matrix, greedy anchor
 selection, and the energies and coarse problems of the multiscale driver.
 Exact, documented results and MATLAB-style errors. Start with: help mslabel.
Depends: octave (>= 7.0)
License: BSD-3-Clause
")
configure_file(${SOURCE_DIR}/LICENSE ${stage}/COPYING COPYONLY)
file(COPY ${SOURCE_DIR}/NEWS DESTINATION ${stage})
# The function index that pkg describe prints: one line per function, by category.
set(index "mslabel >> Multiscale discrete labelling\n")
function(index_category title files)
    if(files)
        string(APPEND index "${title}\n")
        foreach(file IN LISTS files)
            get_filename_component(function ${file} NAME_WE)
            string(APPEND index " ${function}\n")
        endforeach()
        set(index "${index}" PARENT_SCOPE)
    endif()
endfunction()
if(EXISTS ${stage}/inst/mslabel.m)
    index_category("Overview" "${stage}/inst/mslabel.m")
endif()
index_category("Driver and problem set-up" "${driver}")
index_category("Examples" "${examples}")
index_category("Compute kernels" "${helps}")
file(WRITE ${stage}/INDEX "${index}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${name}.tar.gz ${name}
    WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_octave_package: tar failed")
endif()
message(STATUS "Made ${OUTPUT_DIR}/${name}.tar.gz")
