# cmake -P script: makes the binary archive for MATLAB on Linux,
# OUTPUT_DIR/mslabel-VERSION-glnxa64.zip. It unpacks to one folder, mslabel (so that
# "help mslabel" prints its Contents.m), holding the modules (MODULES, a ,-list of files),
# the help files of matlab/, every function of driver/ (when it exists) with its private/
# folder beside them, the examples a user runs (EXAMPLES, a ,-list of names in examples/),
# the pages of doc/ that help texts cite in doc/ (DOCS, a ,-list), LICENSE, NEWS, a README, and in
# source/ what the build script needs to compile the modules afresh. Run by the target
# "dist"; the tests run it too.
foreach(var SOURCE_DIR OUTPUT_DIR VERSION MODULES EXAMPLES DOCS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_matlab_archive: ${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" MODULES "${MODULES}")
string(REPLACE "," ";" EXAMPLES "${EXAMPLES}")
string(REPLACE "," ";" DOCS "${DOCS}")
set(name mslabel-${VERSION}-glnxa64)
set(work ${OUTPUT_DIR}/${name})
set(stage ${work}/mslabel)
file(REMOVE_RECURSE ${work} ${OUTPUT_DIR}/${name}.zip)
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
foreach(example IN LISTS EXAMPLES)
    list(APPEND functions ${SOURCE_DIR}/examples/${example}.m)
endforeach()
file(COPY ${functions} DESTINATION ${stage})
# The driver calls its private functions, which MATLAB and Octave find only in a folder
# private beside the caller.
if(IS_DIRECTORY ${SOURCE_DIR}/driver/private)
    file(COPY ${SOURCE_DIR}/driver/private DESTINATION ${stage})
endif()
foreach(page IN LISTS DOCS)
    file(COPY ${SOURCE_DIR}/doc/${page} DESTINATION ${stage}/doc)
endforeach()
file(COPY ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/NEWS DESTINATION ${stage})
set(MSLABEL_VERSION ${VERSION})
configure_file(${SOURCE_DIR}/packaging/matlab/README.md ${stage}/README.md @ONLY)

# The sources, laid out as the build script expects them (it compiles the routines of
# ROUTINES from src/ with host/, mxapi/, kernels/, core/ and the flags of FLAGS, and copies matlab/ and
# driver/ beside the modules), off the path of a user who adds the folder mslabel.
foreach(folder src host mxapi kernels core matlab driver)
    file(COPY ${SOURCE_DIR}/${folder} DESTINATION ${stage}/source)
endforeach()
file(COPY ${SOURCE_DIR}/VERSION ${SOURCE_DIR}/LICENSE ${SOURCE_DIR}/ROUTINES ${SOURCE_DIR}/FLAGS
    DESTINATION ${stage}/source)

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ../${name}.zip --format=zip mslabel
    WORKING_DIRECTORY ${work} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "make_matlab_archive: zip failed")
endif()
message(STATUS "Made ${OUTPUT_DIR}/${name}.zip")
