# Lists a GoogleTest program's suites and writes one ctest entry per suite (run after the program is
# built): `Suite.*` runs the program with --gtest_filter=Suite.*, so the cases of a suite share one
# process and what it prepared once (the game's content, its synthesized sounds).
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D TEST_TIMEOUT=... -P discover_suites.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${listing_errors}")
endif()

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end in "." (a typed or parameterised suite may add
  # "  # TypeParam = ..."); case lines are indented.
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(name "${suite}.*")
  string(APPEND script "add_test([=[${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n")
  string(APPEND script "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
  if(suite MATCHES "(^|/)DISABLED_")
    string(APPEND script "set_tests_properties([=[${name}]=] PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()

if(script STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${script}")
