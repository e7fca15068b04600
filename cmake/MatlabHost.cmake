# MATLAB as a host, through CMake's FindMatlab and matlab_add_mex. Sets MSLABEL_MATLAB_FOUND
# when an installation is found; without one the MATLAB modules are simply not built.
# Point CMake at an installation with -DMatlab_ROOT_DIR=/path/to/MATLAB/R20xxx.
find_package(Matlab QUIET COMPONENTS MX_LIBRARY MEX_COMPILER)
if(Matlab_FOUND)
    set(MSLABEL_MATLAB_FOUND TRUE)
    message(STATUS "MATLAB modules: building, with ${Matlab_ROOT_DIR}")
else()
    set(MSLABEL_MATLAB_FOUND FALSE)
    message(STATUS "MATLAB modules: not building (no MATLAB found; set Matlab_ROOT_DIR)")
endif()
