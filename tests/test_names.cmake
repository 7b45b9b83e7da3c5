# Fails when a test of the labels given has a name longer than the limit: ctest pads every line
# of its output to the longest name of the run, so one long name makes the whole output hard to
# read.
#
#     cmake -DCTEST=<ctest> -DBUILD=<build folder> -DLABELS=<label regex> -DLIMIT=<characters> -P test_names.cmake
execute_process(
  COMMAND ${CTEST} --show-only=json-v1 -L ${LABELS}
  WORKING_DIRECTORY ${BUILD}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests (${result})")
endif()

string(JSON count LENGTH "${listing}" tests)
set(too_long)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON name GET "${listing}" tests ${index} name)
    string(LENGTH "${name}" length)
    if(length GREATER LIMIT)
      list(APPEND too_long "${name} (${length})")
    endif()
  endforeach()
endif()
if(too_long)
  list(JOIN too_long "\n  " names)
  message(FATAL_ERROR "test names longer than ${LIMIT} characters:\n  ${names}")
endif()
message(STATUS "${count} test names of at most ${LIMIT} characters")
