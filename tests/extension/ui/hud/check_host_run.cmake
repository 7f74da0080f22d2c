# Runs the host headless over PROJECT for FRAMES fixed-rate frames and
# fails unless it exits 0 without an error or warning line on either
# output.
execute_process(
  COMMAND "${HOST}" --project "${PROJECT}" --frames "${FRAMES}" --fixed-fps 60
          --extension "${EXTENSION}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vx_host exited with ${status}\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "(ERROR|WARNING)")
  message(FATAL_ERROR "vx_host reported problems:\n${out}\n${err}")
endif()
