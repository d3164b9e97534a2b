# Helpers for test executables. Every test gets the fixture folder as GP_FIXTURES_DIR and a
# scratch folder of its own as GP_TEST_TMP (both compile definitions), runs under the offscreen
# Qt platform, and uses the leak suppressions for libraries we do not own.
find_package(GTest REQUIRED)
include(GoogleTest)

set(GP_LSAN_SUPPRESSIONS "${CMAKE_SOURCE_DIR}/tests/lsan.supp")
set(GP_TEST_ENV
  "LSAN_OPTIONS=suppressions=${GP_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
# Only a build with Qt has anything to show; Wine would not pass a QT_* variable on anyway.
if(GP_WITH_UI)
  list(PREPEND GP_TEST_ENV "QT_QPA_PLATFORM=offscreen")
endif()
# A cross build runs its tests through CMAKE_CROSSCOMPILING_EMULATOR (Wine for Windows), in a
# prefix inside the build folder so that nothing of the user's own Wine set-up is touched.
if(CMAKE_CROSSCOMPILING)
  list(APPEND GP_TEST_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "WINEDEBUG=-all")
endif()

# The platform's own image-list reader (tests/imagelist/platform_reader.h): the oracle program
# from the shared tools, built with the MinGW C compiler and run under Wine in a prefix of this
# build's own. GP_PLATFORM_READER_FIXTURE names the CTest fixture that makes the prefix; empty
# where the reader cannot run (a cross build, or no Wine).
set(GP_PLATFORM_READER_FIXTURE "")
if(NOT CMAKE_CROSSCOMPILING)
  find_program(GP_WINE_PROGRAM wine)
  find_program(GP_MINGW_C_COMPILER x86_64-w64-mingw32-gcc)
  set(GP_PLATFORM_READER_SOURCE "${CMAKE_SOURCE_DIR}/../shared/tools/imagelist-oracle/ilo.c")
  if(GP_WINE_PROGRAM AND GP_MINGW_C_COMPILER AND EXISTS "${GP_PLATFORM_READER_SOURCE}")
    set(GP_PLATFORM_READER_EXE "${CMAKE_BINARY_DIR}/imagelist-platform-reader.exe")
    set(GP_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
    set(GP_PLATFORM_READER_FIXTURE wine_prefix)
  endif()
endif()

# _gp_test_common(NAME SCRATCH): SCRATCH is how GP_TEST_TMP reaches the sources.
function(_gp_test_common name scratch)
  set(tmp "${CMAKE_BINARY_DIR}/test-tmp/${name}")
  file(MAKE_DIRECTORY "${tmp}")
  if(scratch STREQUAL "per-test")
    # GoogleTest executables: their tests run side by side, each gets a folder of its own.
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support/scratch_dir.cpp")
    target_compile_options(${name} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/scratch_dir.h")
    target_compile_definitions(${name} PRIVATE GP_TEST_TMP_ROOT="${tmp}"
                                               "GP_TEST_TMP=gp_test_scratch_dir()")
  else()
    target_compile_definitions(${name} PRIVATE GP_TEST_TMP="${tmp}")
  endif()
  target_compile_definitions(${name} PRIVATE
    GP_FIXTURES_DIR="${GP_FIXTURES_DIR}"
    GP_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Helpers every test area may use.
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests/support")
endfunction()

# gp_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(gp_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  _gp_test_common(${name} per-test)
  set(fixture "")
  if(GP_PLATFORM_READER_FIXTURE AND "gp_platform_reader" IN_LIST ARG_LIBS)
    set(fixture FIXTURES_REQUIRED ${GP_PLATFORM_READER_FIXTURE})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Each start of the emulator costs a second or more: one CTest entry per executable.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${GP_TEST_ENV}" TIMEOUT 300)
  else()
    gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES ${fixture} DISCOVERY_TIMEOUT 60)
    _gp_discovered_tests_environment(${name})
  endif()
endfunction()

# gtest_discover_tests writes each item of a list-valued property out as a value of its own, so
# an ENVIRONMENT list given to it keeps only its first entry (CMake 3.25), and the sanitizer
# options never reached the tests. The whole list is set instead by a script CTest reads after
# the discovered tests, over the names the discovery leaves it in <target>_TESTS.
function(_gp_discovered_tests_environment name)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${script}"
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT [==[${GP_TEST_ENV}]==])\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# gp_add_qtest(NAME SOURCES a.cpp LIBS lib1): one Qt Test executable, one CTest test.
function(gp_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  _gp_test_common(${name} shared)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${GP_TEST_ENV}" TIMEOUT 300)
endfunction()
