# SPDX-License-Identifier: MIT
# GoogleTest built from CHARTIS_GTEST_SOURCE, before the project's own
# warning options, which are not GoogleTest's. find_package(GTest) then
# finds it, and GTest::gtest and GTest::gtest_main name its libraries as
# they name an installed GoogleTest's.
include(FetchContent)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
FetchContent_Declare(GTest SOURCE_DIR ${CHARTIS_GTEST_SOURCE} OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)
