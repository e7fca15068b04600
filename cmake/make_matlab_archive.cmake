# cmake -P script: makes the binary archive for MATLAB on Linux,
# OUTPUT_DIR/mslabel-VERSION-glnxa64.zip, holding the modules (MODULES, a ,-list of files),
# the help files of matlab/ and every function of driver/ (when it exists), LICENSE, NEWS
# and a README. Run by the target "dist"; the tests run it too.
foreach(var SOURCE_DIR OUTPUT_DIR VERSION MODULES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_matlab_archive: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" MODULES "${MODULES}")
set(name mslabel-${VERSION}-glnxa64)
set(stage ${OUTPUT_DIR}/${name})
file(REMOVE_RECURSE ${stage} ${OUTPUT_DIR}/${name}.zip)
file(MAKE_DIRECTORY ${stage})

foreach(module IN LISTS MODULES)
    if(NOT EXISTS ${module})
        message(FATAL_ERROR "make_matlab_archive: ${module} is not built")
    endif()
    file(COPY ${module} DESTINATION ${stage})
endforeach()
# The build script stays out: it needs the source tree.
file(GLOB functions ${SOURCE_DIR}/matlab/*.m ${SOURCE_DIR}/driver/*.m)
list(FILTER functions EXCLUDE REGEX "/mslabel_build\\.m$")
file(COPY ${functions} DESTINATION ${stage})
file(COPY ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/NEWS DESTINATION ${stage})
set(MSLABEL_VERSION ${VERSION})
configure_file(${SOURCE_DIR}/packaging/matlab/README.md ${stage}/README.md @ONLY)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${name}.zip --format=zip ${name}
    WORKING_DIRECTORY ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_matlab_archive: zip failed")
endif()
message(STATUS "Made ${OUTPUT_DIR}/${name}.zip")
