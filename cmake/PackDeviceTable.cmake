# cmake -DZIP=... -DSOURCE=... -DINI=... -DOUTPUT=... -P PackDeviceTable.cmake
# The password is read from the INI here so that it never shows in the build log.
file(STRINGS "${INI}" _lines REGEX "^[ \t]*Password[ \t]*=")
list(LENGTH _lines _n)
if(NOT _n EQUAL 1)
  message(FATAL_ERROR "${INI}: expected one Password line")
endif()
string(REGEX REPLACE "^[ \t]*Password[ \t]*=[ \t]*([A-Za-z]+)[ \t\r]*$" "\\1" _password "${_lines}")
string(LENGTH "${_password}" _len)
if(NOT _len EQUAL 17)
  message(FATAL_ERROR "${INI}: the archive password must be 17 ASCII letters")
endif()
file(GLOB_RECURSE _files RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT _files)
get_filename_component(_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
file(REMOVE "${OUTPUT}")
# -X: no extra attributes of this host; -D: no folder entries; -q: quiet.
execute_process(COMMAND "${ZIP}" -q -X -D -P "${_password}" "${OUTPUT}" ${_files}
                WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "zip failed (${_rc})")
endif()
