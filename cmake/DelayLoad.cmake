# System libraries that the programs load when they first call into them, not
# when they start: each one's import library is replaced, for the programs'
# link only, by a delay-import library of the same name, made from the
# toolchain's own import library by make-delay-lib.sh. The programs start without loading them: the
# common controls, the file dialogs, certificates and random numbers (the
# update query), GDI+ (images other than PNG and GIF), the sockets (the bridge link,
# made on its own thread), the HID and device-setup functions and the shell.
set(MOUSE_DELAY_LOADED comctl32 comdlg32 crypt32 bcrypt gdiplus iphlpapi ws2_32 setupapi hid shell32)
set(MOUSE_DELAY_LIB_DIR ${CMAKE_BINARY_DIR}/delayload)

function(mouse_make_delay_lib name)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE import_lib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${import_lib}")
    message(FATAL_ERROR "no import library for ${name}")
  endif()
  set(target_lib ${MOUSE_DELAY_LIB_DIR}/lib${name}.a)
  if(EXISTS ${target_lib} AND NOT ${import_lib} IS_NEWER_THAN ${target_lib}
     AND NOT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make-delay-lib.sh IS_NEWER_THAN ${target_lib})
    return()
  endif()
  set(kill_at)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(kill_at --kill-at)  # stdcall names carry "@bytes"; the DLL's names do not
  endif()
  execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make-delay-lib.sh ${CMAKE_NM} ${CMAKE_AR}
                          ${CMAKE_RANLIB} ${CMAKE_DLLTOOL} ${import_lib} ${name} ${target_lib} ${kill_at}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot make the delay-import library of ${name}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${MOUSE_DELAY_LIB_DIR})
foreach(name IN LISTS MOUSE_DELAY_LOADED)
  mouse_make_delay_lib(${name})
endforeach()

# The program links against the delay-import libraries: its folder is searched
# before the toolchain's.
function(mouse_delay_load target)
  target_link_directories(${target} BEFORE PRIVATE ${MOUSE_DELAY_LIB_DIR})
endfunction()
