# Run after a test program is linked (cmake -P): lists its GoogleTest cases and writes the CTest
# file that adds one test a suite, PROGRAM.SUITE, which runs the suite's cases in one process.
# A process a case cost the tree about 0.07 s of processor time each (the sanitizers' start,
# the libraries' loading, the leak check at exit), a quarter of all the GoogleTest time.
#
#   -D PROGRAM=path -D NAME=target -D WORKING_DIR=dir -D ENVIRONMENT=list -D OUT=file.cmake
#   -P QvTestSuites.cmake
#
# A suite whose cases are all disabled (DISABLED_) is added disabled, as CTest shows a disabled
# case; a disabled case in a suite is not run, as before. A suite whose every case it ran was
# skipped exits 77 (gtest_suite_main.cpp), which CTest reports as skipped; a suite with a case
# failing fails, its output naming the case.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  RESULT_VARIABLE status
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# A listing line is "SUITE." or "  CASE", either perhaps followed by "  # TypeParam = ..." or
# "  # GetParam() = ...", whose text may hold anything: it is cut before the line is read.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  +#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(enabled_${suite} 0)
  elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(NOT case MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
    endif()
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  set(test "${NAME}.${suite}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " SKIP_RETURN_CODE 77")
  if(ENVIRONMENT)
    string(APPEND script " ENVIRONMENT [==[${ENVIRONMENT}]==]")
  endif()
  if(enabled_${suite} EQUAL 0)
    string(APPEND script " DISABLED TRUE")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
