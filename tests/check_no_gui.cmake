# Fails when PROGRAM needs a Qt library: the shared libraries its file names
# as needed (readelf -d), which are those it was linked with. With RUN set
# it then runs the program, which must end with 0. With EXPECT_QT set it
# fails instead when the program needs none (the check itself, on a program
# of the GUI).
#
#   cmake -DPROGRAM=<file> -DREADELF=<readelf> [-DRUN=ON] [-DEXPECT_QT=ON] -P check_no_gui.cmake
if(NOT PROGRAM OR NOT READELF)
  message(FATAL_ERROR "check_no_gui: PROGRAM and READELF must be set")
endif()
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "check_no_gui: ${READELF} -d ${PROGRAM} failed (${rc}): ${err}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "check_no_gui: ${PROGRAM} names no shared library it needs: is it the program?")
endif()
set(qt "")
foreach(line IN LISTS needed)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" lib "${line}")
  if(lib MATCHES "^libQt")
    list(APPEND qt ${lib})
  endif()
endforeach()
if(EXPECT_QT)
  if(NOT qt)
    message(FATAL_ERROR "check_no_gui: ${PROGRAM} needs no Qt library, yet it is a program of the GUI: "
                        "the check does not see what a program is linked with")
  endif()
  message(STATUS "check_no_gui: ${PROGRAM} needs ${qt}, as a program of the GUI does")
  return()
endif()
if(qt)
  list(JOIN qt ", " qt)
  message(FATAL_ERROR "check_no_gui: ${PROGRAM} is linked with ${qt}: the computation and the record's "
                      "files link no GUI")
endif()
if(RUN)
  execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check_no_gui: ${PROGRAM} ended with ${rc}")
  endif()
endif()
message(STATUS "check_no_gui: ${PROGRAM} needs no Qt library")
