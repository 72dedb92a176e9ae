# CMake toolchain file for Windows x86_64 with Debian's MinGW-w64 cross compiler (POSIX threads,
# g++-mingw-w64-x86-64-posix). VELMAR_WINDOWS_PREFIX (a cache variable or the environment) names
# the folder holding the static Qt, GMP and SQLite built for Windows (packaging/windows/).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR           ${TOOLCHAIN_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${TOOLCHAIN_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")
if(NOT VELMAR_WINDOWS_PREFIX)
    set(VELMAR_WINDOWS_PREFIX "$ENV{VELMAR_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX} ${VELMAR_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GMP's pkg-config files name the folder the prefix was built in; --define-prefix takes the
# folder they lie in instead, so an unpacked copy of the prefix works wherever it is.
set(ENV{PKG_CONFIG_LIBDIR} "${VELMAR_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --define-prefix)
