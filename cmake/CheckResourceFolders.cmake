# cmake -DNINJA=... -DBUILD_DIR=... -DPROGRAMS=a,b,... -DRESOURCES=x,y -P CheckResourceFolders.cmake
# Fails unless building each program also builds every generated part of its
# resource folder: the build graph's inputs of the program name the sources of
# each part (RESOURCES: a text each input list must hold).
string(REPLACE "," ";" _programs "${PROGRAMS}")
string(REPLACE "," ";" _resources "${RESOURCES}")
set(_missing)
foreach(_program IN LISTS _programs)
  execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t inputs ${_program}
                  OUTPUT_VARIABLE _inputs RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "ninja cannot list the inputs of ${_program}")
  endif()
  foreach(_resource IN LISTS _resources)
    string(FIND "${_inputs}" "${_resource}" _at)
    if(_at EQUAL -1)
      list(APPEND _missing "${_program}: ${_resource}")
    endif()
  endforeach()
endforeach()
if(_missing)
  list(JOIN _missing "\n  " _text)
  message(FATAL_ERROR "programs built without their complete resource folder:\n  ${_text}")
endif()
message(STATUS "checked ${PROGRAMS}")
