# 64-bit Windows build of the same sources, used to run the tests on machines
# whose kernel refuses 32-bit processes (and so cannot start 32-bit Wine).
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
