# Fails when a file includes a header from a layer above its own. The layers
# point down: app > exchange > dialogs > graphics > guilib > kit > inversion >
# forward > sounding > lib > kitbase, read as two columns over kitbase/: the GUI (kit/,
# the one layer over Qt, and guilib/, the library's drawing and dialog
# fields over it) and the computation with the record's files (inversion/,
# forward/, sounding/, lib/), which reads no GUI. kit/ reads only kitbase/; graphics/
# and the layers above read both columns. resources/ reads only kit/, lib/
# and kitbase/ and is read by the layers above guilib; converter/ reads
# sounding/, lib/, kit/ and kitbase/. A test folder tests/<x> follows the
# rule of <x>, but that the tests of every layer may read kit/ and the tests
# of kit/ (the test programs start the kit and drive it through its test
# hooks); the tests' shared help, tests/support/, reads the sounding layer
# and is read as a part of it. Only kit/ and the tests include Qt. A test
# may read the numerics of tools/ (the quadrature the reference generators
# are built on), which no program links: the references the tests check
# against must not come from the program's own routines.
#
#   cmake -DROOT=<source folder> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: ROOT (the source folder) is not set")
endif()

set(reads_kitbase kitbase)
set(reads_lib lib kitbase)
set(reads_sounding sounding lib kitbase)
set(reads_forward forward sounding lib kitbase)
set(reads_inversion inversion forward sounding lib kitbase)
set(reads_kit kit kitbase)
set(reads_guilib guilib kit lib kitbase)
set(reads_resources resources kit lib kitbase)
set(reads_graphics graphics resources guilib kit inversion forward sounding lib kitbase)
set(reads_dialogs dialogs graphics resources guilib kit inversion forward sounding lib kitbase)
set(reads_exchange exchange dialogs graphics resources guilib kit inversion forward sounding lib kitbase)
set(reads_app app exchange dialogs graphics resources guilib kit inversion forward sounding lib kitbase)
set(reads_converter converter sounding lib kit kitbase)
set(layers kitbase lib sounding forward inversion kit guilib resources graphics dialogs exchange app converter)

set(files "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp
       ${ROOT}/tests/${layer}/*.h ${ROOT}/tests/${layer}/*.cpp)
  list(APPEND files ${found})
endforeach()
file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/tests/support/*.h ${ROOT}/tests/support/*.cpp)
list(APPEND files ${found})
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "check_layers: no sources under ${ROOT}")
endif()

set(faults "")
foreach(f IN LISTS files)
  string(REGEX MATCH "^(tests/)?([a-z_]+)/" m "${f}")
  set(layer ${CMAKE_MATCH_2})
  set(test_file FALSE)
  if(CMAKE_MATCH_1)
    set(test_file TRUE)
  endif()
  if(f MATCHES "^tests/support/")
    set(layer sounding)
  endif()
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(line MATCHES "include[ \t]*\"([^\"]+)\"")
      string(REGEX REPLACE "^(\\.\\./)+" "" inc "${CMAKE_MATCH_1}")
      set(target "")
      if(inc MATCHES "^tests/support/")
        set(target sounding)
      elseif(inc MATCHES "^tests/([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
      elseif(inc MATCHES "^([a-z_]+)/")
        set(target ${CMAKE_MATCH_1})
      endif()
      if((target STREQUAL "tools" OR target STREQUAL "kit") AND test_file)
        set(target "")
      endif()
      if(target)
        list(FIND reads_${layer} ${target} at)
        if(at EQUAL -1)
          list(APPEND faults "${f}: ${layer}/ includes \"${inc}\" from ${target}/")
        endif()
      endif()
    elseif(line MATCHES "include[ \t]*<(Q[A-Za-z]*)" AND NOT layer STREQUAL "kit" AND NOT test_file)
      list(APPEND faults "${f}: only kit/ includes Qt (<${CMAKE_MATCH_1}>)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that point up the layers:\n${text}")
endif()
list(LENGTH files n)
message(STATUS "check_layers: ${n} files, every include points down")
