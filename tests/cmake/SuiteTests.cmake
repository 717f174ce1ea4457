# Run after a test program is built: lists its test suites and writes the
# ctest file that registers one test per suite. A suite runs in one process,
# so the cost of starting a program and the embedded engine is paid once per
# suite, not once per case; the cases of a suite are written to run together.
#
# Input: TEST_EXECUTABLE, TEST_DIR (working folder), CTEST_FILE, and optional
# TEST_FILTER (gtest filter), FIXTURES (fixtures required), LOCK (resource lock),
# SUITE_TIMEOUTS ("Suite=seconds" entries separated by ",").
if(DEFINED TEST_FILTER AND NOT TEST_FILTER STREQUAL "")
  set(filter_arg "--gtest_filter=${TEST_FILTER}")
else()
  set(filter_arg "")
endif()
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests ${filter_arg}
  WORKING_DIRECTORY "${TEST_DIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE rc
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${rc}):\n${listing}\n${errors}")
endif()

# Parameter comments may hold list separators; only names matter here.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED suite)
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()

set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(FIXTURES)
  list(APPEND props FIXTURES_REQUIRED "${FIXTURES}")
endif()
if(LOCK)
  list(APPEND props RESOURCE_LOCK "${LOCK}")
endif()
get_filename_component(program "${TEST_EXECUTABLE}" NAME)
set(content "# Written by SuiteTests.cmake from ${TEST_EXECUTABLE}\n")
foreach(suite IN LISTS suites)
  # Two programs may hold suites of one name: the program names the test.
  set(test "${program}.${suite}")
  # Without a history of run times, ctest starts the suites with most cases
  # first, so that no long suite is left to run alone at the end.
  string(APPEND content
    "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_DIR}]==] COST ${cases_${suite}}")
  foreach(p IN LISTS props)
    string(APPEND content " [==[${p}]==]")
  endforeach()
  if(SUITE_TIMEOUTS MATCHES "(^|,)${suite}=([0-9]+)")
    string(APPEND content " TIMEOUT ${CMAKE_MATCH_2}")
  endif()
  string(APPEND content ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
