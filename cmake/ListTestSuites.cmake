# Run by CTest (through the file kelvra_add_test_suites generates): lists the
# suites of KELVRA_EXECUTABLE and writes one add_test for each into
# KELVRA_OUTPUT. Listing starts no application and needs no display.
execute_process(
  COMMAND "${KELVRA_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${KELVRA_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot
  # ("Suite." or "Prefix/Suite.", a typed suite's followed by a comment); its
  # tests' lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] ${KELVRA_LAUNCHER} [==[${KELVRA_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${KELVRA_LABEL}]==] TIMEOUT ${KELVRA_TIMEOUT}"
      " ENVIRONMENT [==[${KELVRA_ENVIRONMENT}]==])\n")
  endif()
endforeach()
file(WRITE "${KELVRA_OUTPUT}" "${script}")
