# Test executables run under Wine, in a prefix of the build folder; 64-bit
# builds use the 64-bit loader directly.
set(MOUSE_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix used to run tests")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(MOUSE_WINE_LOADER /usr/lib/wine/wine64)
  set(MOUSE_WINE_SERVER /usr/lib/wine/wineserver64)
else()
  set(MOUSE_WINE_LOADER wine)
  set(MOUSE_WINE_SERVER wineserver)
endif()
foreach(_script wine-run wine-run-alone)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${_script}.sh.in ${CMAKE_BINARY_DIR}/${_script}.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
