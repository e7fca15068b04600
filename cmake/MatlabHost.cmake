# MATLAB as a host, through CMake's FindMatlab and matlab_add_mex. Sets MSLABEL_MATLAB_FOUND
# when an installation is found; without one the MATLAB modules are simply not built.
# Point CMake at an installation with -DMatlab_ROOT_DIR=/path/to/MATLAB/R20xxx.
find_package(Matlab QUIET COMPONENTS MX_LIBRARY MEX_COMPILER MAT_LIBRARY)
if(Matlab_FOUND)
    set(MSLABEL_MATLAB_FOUND TRUE)
    if(NOT Matlab_VERSION_STRING OR Matlab_VERSION_STRING MATCHES "unknown|NOTFOUND")
        message(WARNING "MATLAB found at ${Matlab_ROOT_DIR}, but its version could not be "
            "learnt (CMake's FindMatlab runs bin/matlab to learn it, or reads VersionInfo.xml "
            "where there is no bin/matlab). The "
            "modules are built all the same, for the R2017b interface. Check that "
            "Matlab_ROOT_DIR is the root of a MATLAB installation, the folder that holds "
            "bin/ and VersionInfo.xml.")
    endif()
    message(STATUS "MATLAB modules: building, with ${Matlab_ROOT_DIR} (version ${Matlab_VERSION_STRING})")
else()
    set(MSLABEL_MATLAB_FOUND FALSE)
    message(STATUS "MATLAB modules: not building (no MATLAB found; set Matlab_ROOT_DIR)")
endif()
