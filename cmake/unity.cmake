# The batched test build (VORLA_UNITY_TESTS, which ./test.sh turns on):
# the files of each test and benchmark program, and of the tests' shared
# support, and of the programs and tools only the tests use (the locale
# generator, the stand-in server), compile VORLA_UNITY_BATCH at a time as
# one unit, so the large headers they share are parsed once a batch
# instead of once a file. The subsystems' libraries and the program always
# compile file by file: tools/check-links and tools/check-cycles need each
# library object to hold only its own file, and the ordinary build stays
# the one that proves every file includes what it uses.
#
# Files of one batch share a unit: two file-local helpers of one name
# (static functions, names in an anonymous namespace, fixtures of one
# name) clash there, and a file that defines a macro for itself leaks it
# into the files after it. The error names the batch
# (.../CMakeFiles/<target>.dir/Unity/unity_N_cxx.cxx) and both
# definitions. Rename a test-local helper where that is a one-line change,
# or list the file in cmake/unity-skips.txt, which compiles it alone.
#
# A batched program runs its suites in another order than the file-by-file
# one (CMake links a target's batches last first, and the files compiled
# alone after them): a case that passes in one build and fails in the
# other depends on state an earlier suite left behind, and the fixture
# that left it is the one to mend.

# Batches a target of test or harness code when the option is on.
function(vorla_unity_target target)
  if(VORLA_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VORLA_UNITY_BATCH})
    set_property(GLOBAL APPEND PROPERTY VORLA_UNITY_TARGETS ${target})
    # A batch includes its files as headers: a case's fixture in an
    # anonymous namespace is then taken for one a header shares.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Batches a program or tool the tests use that is neither a subsystem's
# library nor test code (the locale generator, the stand-in server): it
# keeps the build's flags and warnings, and only joins its files.
function(vorla_unity_helper target)
  if(VORLA_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${VORLA_UNITY_BATCH})
    set_property(GLOBAL APPEND PROPERTY VORLA_UNITY_TARGETS ${target})
  endif()
endfunction()

# Marks the files of cmake/unity-skips.txt in every batched target that
# compiles them. Called once, after every target is made.
function(vorla_unity_skips)
  if(NOT VORLA_UNITY_TESTS)
    return()
  endif()
  set(list_file ${PROJECT_SOURCE_DIR}/cmake/unity-skips.txt)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines ENCODING UTF-8)
  set(skips)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${line})
        message(FATAL_ERROR "cmake/unity-skips.txt: no file ${line}")
      endif()
      list(APPEND skips ${PROJECT_SOURCE_DIR}/${line})
    endif()
  endforeach()
  get_property(targets GLOBAL PROPERTY VORLA_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
      if(source IN_LIST skips)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
