# The Python module mslabel._core: the core (core/) bound with pybind11, compiled with the
# flags of FLAGS like every other build (cmake/MslabelFlags.cmake adds them to every target).
# scikit-build-core turns MSLABEL_PYTHON on (pyproject.toml) and installs the module into the
# package mslabel, beside its Python code (python/mslabel).
find_package(Python 3.9 REQUIRED COMPONENTS Interpreter Development.Module)
find_package(pybind11 2.12 CONFIG REQUIRED)

# NO_EXTRAS: no link-time optimisation and no stripping, so that the module's code is that
# of the flags alone.
pybind11_add_module(mslabel_python_core MODULE NO_EXTRAS ${PROJECT_SOURCE_DIR}/python/src/core_module.cpp)
set_target_properties(mslabel_python_core PROPERTIES OUTPUT_NAME _core)
target_include_directories(mslabel_python_core PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(mslabel_python_core PRIVATE ${MSLABEL_WARNINGS})
# The core's threads (core/threads.h): a Python module has no symbol ceiling to keep.
find_package(Threads REQUIRED)
target_compile_definitions(mslabel_python_core PRIVATE MSLABEL_VERSION="${PROJECT_VERSION}" MSLABEL_CORE_THREADS)
target_link_libraries(mslabel_python_core PRIVATE Threads::Threads)
install(TARGETS mslabel_python_core LIBRARY DESTINATION mslabel)
