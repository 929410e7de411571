# check_layers.cmake itself, on scratch trees of one file each: every case
# is a file, the include it holds and whether the check must pass it.
#
#   cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch folder> -P check_layers_test.cmake
if(NOT CHECK OR NOT WORK)
  message(FATAL_ERROR "check_layers_test: CHECK and WORK must be set")
endif()

# file | include line | pass or fail
set(cases
  "forward/a.cpp|#include \"kitbase/kit_prompts.h\"|pass"
  "forward/a.cpp|#include \"inversion/inversion.h\"|fail"
  "inversion/a.cpp|#include \"forward/forward_kind.h\"|pass"
  "inversion/a.cpp|#include \"kit/kit_app.h\"|fail"
  "tests/forward/a_test.cpp|#include \"inversion/inversion.h\"|fail"
  "tests/inversion/a_test.cpp|#include \"tests/forward/tem_fixture.h\"|pass"
  "sounding/a.cpp|#include \"forward/forward_kind.h\"|fail"
  "forward/a.cpp|#include \"kit/kit_app.h\"|fail"
  "sounding/a.cpp|#include <QString>|fail"
  "lib/a.cpp|#include <QtCore/QFile>|fail"
  "lib/a.cpp|#include \"guilib/plotter.h\"|fail"
  "kitbase/a.cpp|#include \"lib/types.h\"|fail"
  "kitbase/a.h|#include \"kit/kit_dialogs.h\"|fail"
  "kit/a.cpp|#include <QWidget>|pass"
  "kit/a.cpp|#include \"kitbase/kit_fileio.h\"|pass"
  "kit/a.cpp|#include \"lib/types.h\"|fail"
  "guilib/a.cpp|#include \"kit/draw.h\"|pass"
  "guilib/a.cpp|#include \"inversion/inversion.h\"|fail"
  "graphics/a.cpp|#include \"guilib/axes.h\"|pass"
  "resources/a.cpp|#include \"guilib/plotter.h\"|fail"
  "converter/a.cpp|#include \"kit/kit_dialogs.h\"|pass"
  "converter/a.cpp|#include \"inversion/inversion.h\"|fail"
  "tests/forward/a_test.cpp|#include \"kit/kit_test.h\"|pass"
  "tests/sounding/a_test.cpp|#include <QImage>|pass"
  "tests/forward/a_test.cpp|#include \"guilib/plotter.h\"|fail"
  "tests/lib/a_test.cpp|#include \"sounding/sounding.h\"|fail")

set(wrong "")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  set(root ${WORK}/case${n})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  if(NOT got STREQUAL expected)
    list(APPEND wrong "${file} with ${line}: the check should ${expected} it, but it ${got}ed")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(wrong)
  list(JOIN wrong "\n" text)
  message(FATAL_ERROR "check_layers.cmake judged wrongly:\n${text}")
endif()
message(STATUS "check_layers_test: ${n} cases judged as they should be")
