# Fails when a test of the labels given has a name longer than the limit: ctest pads every line
# of its output to the longest name of the run, so one long name makes the whole output hard to
# read.
#
#     cmake -DCTEST=<ctest> -DBUILD=<build folder> -DLABELS=<label regex> -DLIMIT=<characters> -P test_names.cmake
execute_process(
  COMMAND ${CTEST} --show-only -L ${LABELS}
  WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests (${result})")
endif()

# One line a test, "  Test #N: name", read in one pass (ctest's JSON listing, asked for one name
# at a time, is parsed again from its start for every name: 33 s against 2 s on two cores).
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${listing}")
list(LENGTH lines count)
set(too_long)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  string(LENGTH "${name}" length)
  if(length GREATER LIMIT)
    list(APPEND too_long "${name} (${length})")
  endif()
endforeach()
if(too_long)
  list(JOIN too_long "\n  " names)
  message(FATAL_ERROR "test names longer than ${LIMIT} characters:\n  ${names}")
endif()
message(STATUS "${count} test names of at most ${LIMIT} characters")
