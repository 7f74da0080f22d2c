# Runs the game project's main scene in the engine host for 120 frames: the
# run must exit 0 after the controller entered the main menu. With no
# account server listening the failed account connection may be reported;
# nothing else may reach the error output.
# Under the leak checker, its list of the suppressions it used would be the
# only other thing on the error output; it is not the run's.
if(DEFINED ENV{LSAN_OPTIONS})
  set(ENV{LSAN_OPTIONS} "$ENV{LSAN_OPTIONS}:print_suppressions=0")
endif()
execute_process(
  COMMAND ${HOST} --project ${PROJECT} --frames 120 --fixed-fps 60 --extension ${EXTENSION}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the main scene run ended with ${result}:\n${output}\n${errors}")
endif()
string(FIND "${output}" "[UI] Entered main menu phase" entered)
if(entered EQUAL -1)
  message(FATAL_ERROR "the main scene run never entered the main menu:\n${output}\n${errors}")
endif()
# Drop the connection failure and the source line under it; what is left
# must be empty.
string(REGEX REPLACE "ERROR: Auth connection failed: [^\n]*\n( +at: [^\n]*\n)?" "" rest "${errors}")
if(NOT rest STREQUAL "")
  message(FATAL_ERROR "the main scene run wrote to the error output:\n${errors}")
endif()
