# The fuzz targets' time limits are written once, in tests/fuzz/time_limits.txt
# (a name and seconds a line), which the scripts read too.
set(MORVANE_FUZZ_TIME_LIMITS ${PROJECT_SOURCE_DIR}/tests/fuzz/time_limits.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MORVANE_FUZZ_TIME_LIMITS})

# morvane_input_time_limit(TARGET NAME): TARGET compiles with
# MORVANE_INPUT_SECONDS, the processor time that the fuzz target NAME holds
# each input to.
function(morvane_input_time_limit target name)
  file(STRINGS ${MORVANE_FUZZ_TIME_LIMITS} lines REGEX "^${name} +[0-9.]+$")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${MORVANE_FUZZ_TIME_LIMITS} needs one line \"${name} SECONDS\"")
  endif()
  string(REGEX REPLACE "^${name} +" "" seconds "${lines}")
  target_compile_definitions(${target} PRIVATE MORVANE_INPUT_SECONDS=${seconds})
endfunction()
