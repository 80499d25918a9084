# The shipped device table: res/Home/Icons/Ndevice.zip, packed at build time from
# res-src/Ndevice (Ndevice.json and the device images) with traditional PKWARE
# encryption under the password of res/Home/DeviceTable.ini.
find_program(ZIP_PROGRAM zip REQUIRED)

set(_table_src ${CMAKE_SOURCE_DIR}/res-src/Ndevice)
set(_table_ini ${CMAKE_SOURCE_DIR}/res/Home/DeviceTable.ini)
set(_table_zip ${CMAKE_BINARY_DIR}/bin/res/Home/Icons/Ndevice.zip)
file(GLOB_RECURSE _table_deps CONFIGURE_DEPENDS ${_table_src}/*)

add_custom_command(
  OUTPUT ${_table_zip}
  COMMAND ${CMAKE_COMMAND} -DZIP=${ZIP_PROGRAM} -DSOURCE=${_table_src} -DINI=${_table_ini}
          -DOUTPUT=${_table_zip} -P ${CMAKE_SOURCE_DIR}/cmake/PackDeviceTable.cmake
  DEPENDS ${_table_deps} ${_table_ini} ${CMAKE_SOURCE_DIR}/cmake/PackDeviceTable.cmake
  COMMENT "Packing the device table Ndevice.zip"
  VERBATIM)
add_custom_target(device_table ALL DEPENDS ${_table_zip})
# The archive is packed after the resource copy.
add_dependencies(device_table resources)

# Every program of the tree runs beside a complete resource folder: the copy and
# the packed device table. Included once all targets exist.
function(_mouse_executables dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(_found)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      list(APPEND _found ${_t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _mouse_executables(${_sub} _more)
    list(APPEND _found ${_more})
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()
_mouse_executables(${CMAKE_SOURCE_DIR} _programs)
foreach(_program IN LISTS _programs)
  add_dependencies(${_program} device_table)
endforeach()

if(CMAKE_GENERATOR MATCHES "Ninja")
  list(JOIN _programs "," _program_list)
  add_test(NAME resource_folders
    COMMAND ${CMAKE_COMMAND} -DNINJA=${CMAKE_MAKE_PROGRAM} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DPROGRAMS=${_program_list} -DRESOURCES=res-src/Ndevice/Ndevice.json,resources
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckResourceFolders.cmake)
endif()
