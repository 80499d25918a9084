# mouse_subsystem(<name> [FOLDER <folder>] DEPENDS <targets...>)
# A static library from the .cpp and .c files directly in the folder (default:
# the folder of the same name). Subfolders are not included: a subfolder that
# holds a library is a target of its own. While the folder has no sources (or
# does not exist yet) the target is an interface library, so that a target can
# be declared, and depended upon, before its first file is written. The
# repository root is on the include path: headers are included as
# "device/...", "ui/...".
function(mouse_subsystem name)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/${ARG_FOLDER}/*.cpp" "${CMAKE_SOURCE_DIR}/${ARG_FOLDER}/*.c")
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()
