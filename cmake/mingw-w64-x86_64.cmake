# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# flavour, whose libstdc++ has std::thread and std::filesystem in full):
#   apt-get install g++-mingw-w64-x86-64-posix
# The programs are linked statically, so that a .exe runs by itself,
# without the compiler's DLLs beside it. Where wine is installed, ctest runs
# the test programs under it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CHARTIS_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CHARTIS_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CHARTIS_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CHARTIS_MINGW_TRIPLET}-windres)

# Libraries and headers from the target's own tree only; programs that run
# during the build from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CHARTIS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian puts wine64 beside its server, not on PATH, unless the wine
# package is installed as well.
find_program(CHARTIS_WINE NAMES wine64 wine HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(CHARTIS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CHARTIS_WINE})
endif()
# The test programs are asked for their tests when ctest runs, under the
# wine prefix that tools/windows-cross-check.sh has started, rather than
# right after they are linked, when wine may still be making a prefix.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
