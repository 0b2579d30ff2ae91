# One CTest test per GoogleTest suite, found by listing the program's tests
# when CTest runs (so a new test needs no new configure).
#
#   kelvra_add_test_suites(TARGET LABEL label TIMEOUT seconds
#                          [ENVIRONMENT NAME=value ...])
#
# A test program's start costs more than most of its tests: with the
# sanitizers, loading and starting a program of a few hundred megabytes takes
# one or two seconds of processor time. One process per suite rather than one
# per test makes that cost a fifth of what it was; the suite's tests run in
# one program, in order, as GoogleTest runs them by default.
#
# Each test is named after its suite and runs `TARGET --gtest_filter=Suite.*`
# behind the target's CROSSCOMPILING_EMULATOR (a private display, say).
set(KELVRA_LIST_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(kelvra_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT" "ENVIRONMENT")
  get_property(launcher TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_tests.cmake")
  string(JOIN ";" environment ${arg_ENVIRONMENT})
  string(CONCAT content
    "set(executable [==[$<TARGET_FILE:${target}>]==])\n"
    "if(EXISTS \"\${executable}\")\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${executable}\" OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(KELVRA_EXECUTABLE \"\${executable}\")\n"
    "    set(KELVRA_LAUNCHER [==[${launcher}]==])\n"
    "    set(KELVRA_LABEL [==[${arg_LABEL}]==])\n"
    "    set(KELVRA_TIMEOUT [==[${arg_TIMEOUT}]==])\n"
    "    set(KELVRA_ENVIRONMENT [==[${environment}]==])\n"
    "    set(KELVRA_OUTPUT [==[${tests_file}]==])\n"
    "    include([==[${KELVRA_LIST_TEST_SUITES_SCRIPT}]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
