# Helpers shared by every target of the tree.

# Where test programs cannot run (the 32-bit target here) they are built and linked only.
if(NOT DEFINED OSTR_RUN_TESTS)
    set(OSTR_RUN_TESTS ON)
endif()

set(OSTR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest source tree")

# Our own code builds warning-clean with these; third-party code does not get them.
function(ostr_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# ostr_add_gtest(NAME [DESKTOP] SOURCES ... [LIBS ...])
# One GoogleTest executable; under cross-compilation ctest runs it through Wine.
function(ostr_add_gtest name)
    cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    ostr_warnings(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(NOT TARGET ostr_test_main)
        message(FATAL_ERROR "ostr_test_main must be defined before tests")
    endif()
    target_link_libraries(${name} PRIVATE ostr_test_main)
    if(OSTR_RUN_TESTS)
        add_test(NAME ${name} COMMAND ${name})
        ostr_test_properties(${name})
        # Programs that show windows and expect activation and focus take the one Xvfb
        # desktop for themselves.
        if(T_DESKTOP)
            set_tests_properties(${name} PROPERTIES RESOURCE_LOCK WineDesktop)
        endif()
    endif()
endfunction()

function(ostr_test_properties test)
    set_tests_properties(${test} PROPERTIES TIMEOUT 300)
    if(WIN32)
        set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED WineEnv)
    endif()
endfunction()

# A path as the test programs of this tree see it (Wine maps the Unix root to drive Z:).
function(ostr_native_path out path)
    if(WIN32)
        set(path "Z:${path}") # Windows takes forward slashes too
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# ostr_add_fuzzer(NAME SOURCES ... [SEED_SOURCES ...] [LIBS ...])
# A libFuzzer program bin/fuzz-NAME, made only in the native clang tree that scripts/fuzz.sh
# configures (OSTR_FUZZ). SEED_SOURCES make a program bin/seeds-NAME that writes the seed
# corpus into the folder named by its argument. Neither is part of "all".
function(ostr_add_fuzzer name)
    if(NOT OSTR_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "SEED_DIR" "SOURCES;SEED_SOURCES;LIBS" ${ARGN})
    add_executable(fuzz-${name} EXCLUDE_FROM_ALL ${F_SOURCES})
    ostr_warnings(fuzz-${name})
    target_link_libraries(fuzz-${name} PRIVATE ${F_LIBS})
    target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz-${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    if(F_SEED_SOURCES)
        add_executable(seeds-${name} EXCLUDE_FROM_ALL ${F_SEED_SOURCES})
        ostr_warnings(seeds-${name})
        target_link_libraries(seeds-${name} PRIVATE ${F_LIBS})
        set_target_properties(seeds-${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    endif()
    # A folder of committed seed files: scripts/fuzz.sh reads its path from here.
    if(F_SEED_DIR)
        file(WRITE ${CMAKE_BINARY_DIR}/seed-dirs/${name} "${F_SEED_DIR}")
    endif()
endfunction()
