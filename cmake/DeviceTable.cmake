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
# The archive is packed after the resource copy, for the program and the tests.
add_dependencies(device_table resources)
add_dependencies(MouseConfigurator device_table)
if(TARGET device_tests)
  add_dependencies(device_tests device_table)
endif()
