# Runs the trade mock-up scene in the engine host for 240 frames: the run
# must exit 0 and write nothing to the error output.
# Under the leak checker, its list of the suppressions it used would be the
# only thing on the error output; it is not the run's.
if(DEFINED ENV{LSAN_OPTIONS})
  set(ENV{LSAN_OPTIONS} "$ENV{LSAN_OPTIONS}:print_suppressions=0")
endif()
execute_process(
  COMMAND ${HOST} --project ${PROJECT} --frames 240 --fixed-fps 60 --extension ${EXTENSION}
          --scene res://scenes/ui/mockup/trade_mockup.tscn
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the mock-up run ended with ${result}:\n${output}\n${errors}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "the mock-up run wrote to the error output:\n${errors}")
endif()
