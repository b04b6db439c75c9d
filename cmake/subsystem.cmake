# vorla_test_code(TARGET)
# The flags of test code. The test framework's header costs more to parse
# than most test files take to compile: it is parsed once for all targets
# (cmake/build_speed.cmake).
function(vorla_test_code target)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  vorla_test_framework_header(${target})
  vorla_harness_code(${target})
  vorla_test_optimisation(${target})
endfunction()

# vorla_test_optimisation(TARGET)
# An optimised build compiles the tests' own code without optimisation:
# the code under test keeps the release's flags, while the expanded test
# bodies compile faster and without the optimiser's false
# alarms about the standard library's strings inlined at -O3.
function(vorla_test_optimisation target)
  if(NOT VORLA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# vorla_harness_code(TARGET)
# The flags of code that only drives the program's code: tests, fixtures
# and benchmarks. Under the sanitizers it is built without optimisation
# and without instrumentation: its large expanded test bodies take twice
# as long to compile at -O1, and instrumenting them costs as much again,
# while the code they test keeps the build's own flags and checks. It
# still links the sanitizers' run-time. Line tables are all its reports
# need. The batched test build compiles it in batches (cmake/unity.cmake).
function(vorla_harness_code target)
  vorla_unity_target(${target})
  if(VORLA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -g1 -fno-sanitize=all)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/test_cost.cmake)

# vorla_layers_below(NAME OUT)
# The libraries of the subsystems in the layers below NAME's in
# tools/layers.txt, nearest layer first, so that a program linking them in
# this order finds every downward call after its caller. Folders without
# code yet are left out.
function(vorla_layers_below name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/layers.txt lines REGEX "^[^#:]+$")
  set(below)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ \t]+" folders "${line}")
    if(name IN_LIST folders)
      set(${out} ${below} PARENT_SCOPE)
      return()
    endif()
    set(layer)
    foreach(folder IN LISTS folders)
      if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
        list(APPEND layer vorla_${folder})
      endif()
    endforeach()
    list(PREPEND below ${layer})
  endforeach()
  message(FATAL_ERROR "${name} has no layer in tools/layers.txt")
endfunction()

# vorla_subsystem(NAME [ALONE | TESTS_BELOW_WINDOWS] [SYSTEM lib...])
# One static library per subsystem folder, vorla_NAME (plain "help" is a
# target CMake keeps for itself): every .cpp of the folder and of its
# subfolders (not of tests/, not main.cpp). Its tests are every tests/*.cpp, built into one
# executable NAME_tests and registered with CTest. The library links the
# libraries of the layers below its own (tools/layers.txt), nearest first.
#
# The tests of a folder run as one CTest test, in one process with one
# private Xvfb (testsupport/xvfb_fixture.h): under the sanitizers starting
# a process and a server costs more than most cases take. Every fixture
# leaves the toolkit as it found it, so the cases do not depend on order.
#
# ALONE: the library depends on no other subsystem (the foundation, which
# reaches the layers above it only through its hooks); its tests link it
# alone, so a call upwards fails to link. Every other subsystem's tests
# start as the program does, with the shell's foundation hooks installed,
# and link every subsystem library as one group (the calls that still go
# up the layers need it; see vorla_link_all() below).
#
# TESTS_BELOW_WINDOWS: the tests link, as one group, only the libraries of
# the layers below the windows' and the model's part of the test support:
# no window library and none of the windows' toolkit, no display, and they
# start with the model's own hooks (testsupport/model_program_hooks.cpp),
# not the shell's. A call of the model's into the windows fails to link
# there.
function(vorla_subsystem name)
  cmake_parse_arguments(ARG "ALONE;TESTS_BELOW_WINDOWS" "" "SYSTEM" ${ARGN})
  # Matched relative to the folder: a checkout may itself lie under a
  # folder called tests.
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "(^|/)tests/")
  list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(library vorla_${name})
  add_library(${library} STATIC ${sources})
  target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR}
                             ${PROJECT_BINARY_DIR}/generated)
  add_dependencies(${library} vorla_generated_headers)
  vorla_layers_below(${name} below)
  target_link_libraries(${library} PUBLIC ${below} ${ARG_SYSTEM})
  set_property(TARGET ${library} PROPERTY VORLA_SYSTEM_LIBS ${ARG_SYSTEM})
  set_property(GLOBAL APPEND PROPERTY VORLA_LIBS ${library})

  if(VORLA_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB test_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${name}_tests ${test_sources})
      target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
      vorla_test_code(${name}_tests)
      target_compile_definitions(${name}_tests PRIVATE
        VORLA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        VORLA_BUILD_DATA_DIR="${PROJECT_BINARY_DIR}/data"
        VORLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
      add_dependencies(${name}_tests vorla_data_files vorla_generated_headers)
      if(ARG_ALONE)
        target_link_libraries(${name}_tests PRIVATE ${library})
      elseif(ARG_TESTS_BELOW_WINDOWS)
        vorla_layers_below(shell model)
        target_link_libraries(${name}_tests PRIVATE vorla_testsupport_model
                              vorla_testsupport_model_hooks)
        vorla_link_below_windows(${name}_tests "${model}")
      else()
        target_link_libraries(${name}_tests PRIVATE vorla_testsupport_model vorla_testsupport)
        # XTest makes the input of the tests that drive real windows. The
        # toolkit's timeouts pass through testsupport/xt_timeouts.h, so
        # that none outlives the case that armed it.
        target_link_libraries(${name}_tests PRIVATE Xtst)
        target_link_options(${name}_tests PRIVATE -Wl,--wrap=XtAppAddTimeOut
                            -Wl,--wrap=XtRemoveTimeOut)
        set_property(GLOBAL APPEND PROPERTY VORLA_EXECUTABLES ${name}_tests)
      endif()
      # The leak checker skips what the toolkit keeps by design.
      set(lsan_env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan-suppressions.txt)
      add_test(NAME ${name}_tests COMMAND ${name}_tests
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}_tests PROPERTIES ENVIRONMENT ${lsan_env})
      if(DEFINED VORLA_TEST_COST_${name})
        set_tests_properties(${name}_tests PROPERTIES COST ${VORLA_TEST_COST_${name}})
      endif()
    endif()
  endif()
endfunction()

# The toolkit's libraries, which a program without a display never links.
set(VORLA_TOOLKIT_LIBS X11 Xpm Xext Xm Xt Xmu Xtst)
# Those of them only the windows call: the widgets, the intrinsics and
# the input the tests make.
set(VORLA_WINDOW_TOOLKIT_LIBS Xm Xt Xmu Xtst)

# vorla_link_below_windows(TARGET LIBS)
# Links TARGET with the archives of LIBS as one group and the system
# libraries they name, but for the windows' toolkit: the model's code a
# test pulls in calls none of it, and a call that did would fail to link.
function(vorla_link_below_windows target libs)
  list(JOIN VORLA_WINDOW_TOOLKIT_LIBS "|" toolkit)
  set(archives)
  set(system)
  foreach(lib IN LISTS libs)
    list(APPEND archives $<TARGET_FILE:${lib}>)
    list(APPEND system "$<FILTER:$<TARGET_PROPERTY:${lib},VORLA_SYSTEM_LIBS>,EXCLUDE,^(${toolkit})$>")
  endforeach()
  add_dependencies(${target} ${libs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${target} PRIVATE -Wl,--start-group ${archives} -Wl,--end-group ${system})
endfunction()

# Links every registered executable against all subsystem libraries as one
# group, so the calls that still go up the layers resolve. Those calls are
# listed, each with its reason, in tools/links-exceptions.txt, and
# tools/check-links, which ./test.sh runs on the built libraries, fails on
# any other: a new call upwards fails the build there.
# Programs registered as headless (VORLA_HEADLESS_EXECUTABLES) link the
# same archives but none of the toolkit's libraries the subsystems name: a
# call of theirs that reaches the windows' toolkit fails to link.
function(vorla_link_all)
  get_property(libs GLOBAL PROPERTY VORLA_LIBS)
  get_property(exes GLOBAL PROPERTY VORLA_EXECUTABLES)
  string(REPLACE ";" "," group "${libs}")
  foreach(exe IN LISTS exes)
    target_link_libraries(${exe} PRIVATE "$<LINK_GROUP:RESCAN,${group}>")
  endforeach()
  set(archives)
  set(system)
  foreach(lib IN LISTS libs)
    list(APPEND archives $<TARGET_FILE:${lib}>)
    get_target_property(named ${lib} VORLA_SYSTEM_LIBS)
    if(named)
      list(APPEND system ${named})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES system)
  list(REMOVE_ITEM system ${VORLA_TOOLKIT_LIBS})
  get_property(headless GLOBAL PROPERTY VORLA_HEADLESS_EXECUTABLES)
  foreach(exe IN LISTS headless)
    add_dependencies(${exe} ${libs})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${exe} PRIVATE -Wl,--start-group ${archives} -Wl,--end-group ${system})
  endforeach()
endfunction()
