# Windows targets: architecture name, libmpeg2, and the Wine test environment.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(OSTR_ARCH x64)
else()
    set(OSTR_ARCH x86)
endif()

# Resource scripts (.rc) compile with windres.
enable_language(RC)

add_compile_definitions(WIN32_LEAN_AND_MEAN=1 NOMINMAX=1 _WIN32_WINNT=0x0601 WINVER=0x0601)

# libmpeg2, cross-built by scripts/setup.sh into build/deps/<arch>.
set(OSTR_DEPS_DIR "${CMAKE_SOURCE_DIR}/build/deps/${OSTR_ARCH}" CACHE PATH "Cross-built dependencies")
find_library(OSTR_MPEG2_LIB mpeg2 PATHS "${OSTR_DEPS_DIR}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(Mpeg2::mpeg2 STATIC IMPORTED GLOBAL)
set_target_properties(Mpeg2::mpeg2 PROPERTIES
    IMPORTED_LOCATION "${OSTR_MPEG2_LIB}"
    INTERFACE_INCLUDE_DIRECTORIES "${OSTR_DEPS_DIR}/include/mpeg2dec")

# Tests of this tree run under Wine (x64 only: 32-bit programs do not execute here).
set(OSTR_RUN_TESTS ON)
if(OSTR_ARCH STREQUAL "x86")
    set(OSTR_RUN_TESTS OFF)
endif()

set(OSTR_WINE_STATE "${CMAKE_BINARY_DIR}/wine")

# Programs and libraries sit together, as they will in the distribution folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh;${OSTR_WINE_STATE}")
