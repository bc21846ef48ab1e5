# Cross-builds the engine, the batch front end and their tests for 64-bit
# Windows with Debian's MinGW-w64 compiler (the posix-threads variant, which
# std::thread needs). The runtime is linked in statically, so the .exe runs
# with no DLLs beside it.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The test programs run under Wine when it is installed (ctest in the build
# folder starts them through it).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SCRUBWELL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SCRUBWELL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SCRUBWELL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SCRUBWELL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SCRUBWELL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Neither the window (Qt for Windows is not installable here), nor the
# benchmarks, nor the libFuzzer targets belong to this build.
set(SCRUBWELL_GUI OFF CACHE BOOL "" FORCE)
set(SCRUBWELL_BENCH OFF CACHE BOOL "" FORCE)
set(SCRUBWELL_FUZZ OFF CACHE BOOL "" FORCE)

find_program(SCRUBWELL_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(SCRUBWELL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${SCRUBWELL_WINE})
endif()
