# Runs PROGRAM (with the argument ARG when given) and fails unless it exits
# with EXIT and, when REPORT is given, what it wrote holds REPORT.
#
#   cmake -DPROGRAM=<file> [-DARG=<argument>] -DEXIT=<code> [-DREPORT=<text>] -P expect_exit.cmake
execute_process(COMMAND ${PROGRAM} ${ARG} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL EXIT)
  message(FATAL_ERROR "${PROGRAM} ${ARG} ended with ${rc}, not ${EXIT}:\n${out}${err}")
endif()
if(DEFINED REPORT)
  string(FIND "${out}${err}" "${REPORT}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PROGRAM} ${ARG} did not report \"${REPORT}\":\n${out}${err}")
  endif()
endif()
