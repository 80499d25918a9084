# Imported targets over the cross-built static libraries of scripts/setup-deps.
set(_deps "${MOUSE_DEPS_PREFIX}")
set(_sysroot "/usr/${MINGW_TRIPLE}")

function(_mouse_import name file)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${_deps}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${_deps}/include")
endfunction()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${_deps}/include")

_mouse_import(zmq libzmq.a)
set_property(TARGET zmq APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS ZMQ_STATIC)
set_property(TARGET zmq APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 iphlpapi rpcrt4)

add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION "${_sysroot}/lib/libz.a")

_mouse_import(minizip libminizip.a)
set_property(TARGET minizip APPEND PROPERTY INTERFACE_LINK_LIBRARIES zlib)

_mouse_import(curl libcurl.a)
set_property(TARGET curl APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
set_property(TARGET curl APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 secur32 bcrypt advapi32 normaliz wldap32)

_mouse_import(pugixml libpugixml.a)

_mouse_import(gtest libgtest.a)
_mouse_import(gtest_main libgtest_main.a)
_mouse_import(gmock libgmock.a)
set_property(TARGET gtest_main APPEND PROPERTY INTERFACE_LINK_LIBRARIES gtest)
set_property(TARGET gmock APPEND PROPERTY INTERFACE_LINK_LIBRARIES gtest)
