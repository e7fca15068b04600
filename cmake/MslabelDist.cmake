# The distributions, each made by a cmake -P script that the tests run as well:
#   cmake --build build --target dist            build/dist/mslabel-VERSION-glnxa64.zip,
#                                                the stand-in-built modules for MATLAB on Linux
#   cmake --build build --target octave_package  build/dist/mslabel-VERSION.tar.gz, an Octave
#                                                package (pkg install mslabel-VERSION.tar.gz)
set(MSLABEL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
string(REPLACE ";" "," routines "${MSLABEL_ROUTINES}")
# The examples both distributions ship beside the driver, from examples/, and the pages of
# doc/ that help texts cite, shipped in a folder doc beside the functions.
set(MSLABEL_EXAMPLES segmentation_example multiscale_demo stereo_example denoising_example
    multiscale_compare)
string(REPLACE ";" "," examples "${MSLABEL_EXAMPLES}")
set(MSLABEL_DOCS options.md)
string(REPLACE ";" "," docs "${MSLABEL_DOCS}")

# Each script's arguments but its output folder, which goes first: -DOUTPUT_DIR=folder.
set(MSLABEL_OCTAVE_PACKAGE_NAME mslabel-${PROJECT_VERSION}.tar.gz)
set(MSLABEL_OCTAVE_PACKAGE_SCRIPT -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
    -DROUTINES=${routines} -DEXAMPLES=${examples} -DDOCS=${docs} -P ${PROJECT_SOURCE_DIR}/cmake/make_octave_package.cmake)
add_custom_target(octave_package
    COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${MSLABEL_DIST_DIR} ${MSLABEL_OCTAVE_PACKAGE_SCRIPT}
    VERBATIM)

# The archive holds the stand-in-built modules, and so only a plain (not sanitized) Linux
# build of them makes it.
if(MSLABEL_BUILD_STANDIN AND NOT MSLABEL_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(modules "")
    foreach(routine IN LISTS MSLABEL_ROUTINES)
        list(APPEND modules ${CMAKE_BINARY_DIR}/standin/${routine}.mexa64)
    endforeach()
    string(REPLACE ";" "," modules "${modules}")
    set(MSLABEL_MATLAB_ARCHIVE_NAME mslabel-${PROJECT_VERSION}-glnxa64.zip)
    set(MSLABEL_MATLAB_ARCHIVE_SCRIPT -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
        -DMODULES=${modules} -DEXAMPLES=${examples} -DDOCS=${docs} -P ${PROJECT_SOURCE_DIR}/cmake/make_matlab_archive.cmake)
    add_custom_target(dist
        COMMAND ${CMAKE_COMMAND} -DOUTPUT_DIR=${MSLABEL_DIST_DIR} ${MSLABEL_MATLAB_ARCHIVE_SCRIPT}
        VERBATIM)
    foreach(routine IN LISTS MSLABEL_ROUTINES)
        add_dependencies(dist ${routine}_standin)
    endforeach()
endif()
