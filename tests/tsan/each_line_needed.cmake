# Runs PROGRAM under the suppressions file SUPP, which must keep it clean
# (exit 0), and then under SUPP without each of its lines that hold one of
# NEEDED (a list), which must each end the run with a report (exit 66): a
# line no longer needed, or a program that no longer shows why, fails.
#
#   cmake -DPROGRAM=<file> -DSUPP=<file> -DNEEDED=<text;text> -DWORK=<folder> -P each_line_needed.cmake
file(STRINGS ${SUPP} lines)
file(MAKE_DIRECTORY ${WORK})

function(run_under supp expected what)
  set(ENV{TSAN_OPTIONS} "suppressions=${supp}")
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL expected)
    message(FATAL_ERROR "${PROGRAM} ${what} ended with ${rc}, not ${expected}:\n${out}${err}")
  endif()
endfunction()

run_under(${SUPP} 0 "under ${SUPP}")
foreach(needed IN LISTS NEEDED)
  set(kept "")
  set(found FALSE)
  foreach(line IN LISTS lines)
    string(FIND "${line}" "${needed}" at)
    if(at GREATER_EQUAL 0 AND NOT line MATCHES "^#")
      set(found TRUE)
    else()
      string(APPEND kept "${line}\n")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${SUPP} has no line with ${needed}")
  endif()
  string(MAKE_C_IDENTIFIER "${needed}" name)
  file(WRITE ${WORK}/without_${name}.supp "${kept}")
  run_under(${WORK}/without_${name}.supp 66 "without the line of ${needed}")
endforeach()
