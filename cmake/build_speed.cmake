# What makes the build itself cheaper, apart from the batched test build
# (cmake/unity.cmake).

# vorla_build_tool(TARGET)
# The flags of a data generator: a tool the build runs to write the data
# files and headers, not code the program or the tests run. Under the
# sanitizers it is built as harness code is, without optimisation and
# without instrumentation, which compiles in two thirds of the time; what
# it writes is checked by the tests that read it.
function(vorla_build_tool target)
  if(VORLA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=all)
  endif()
endfunction()

# vorla_test_framework_header(TARGET)
# Every test target uses one precompiled test-framework header, built once
# by vorla_gtest_pch with the flags of test code (vorla_harness_code), where
# each target would otherwise build its own. The compiler takes it only
# where the flags agree and none of the target's own macros is one the
# header reads: the test targets' macros (VORLA_*) are not, and a
# mismatch is an error (-Winvalid-pch under -Werror), never a silent
# reparse.
function(vorla_test_framework_header target)
  if(NOT TARGET vorla_gtest_pch)
    set(source ${PROJECT_BINARY_DIR}/gtest_pch.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the tests' shared precompiled header.\n")
    add_library(vorla_gtest_pch OBJECT ${source})
    target_link_libraries(vorla_gtest_pch PRIVATE GTest::gtest)
    target_precompile_headers(vorla_gtest_pch PRIVATE <gtest/gtest.h>)
    vorla_harness_code(vorla_gtest_pch)
    vorla_test_optimisation(vorla_gtest_pch)
  endif()
  target_precompile_headers(${target} REUSE_FROM vorla_gtest_pch)
endfunction()
