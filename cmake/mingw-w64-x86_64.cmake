# CMake toolchain file for Windows x86_64 with Debian's MinGW-w64 cross compiler (POSIX threads,
# g++-mingw-w64-x86-64-posix), used by the preset windows. VELMAR_WINDOWS_PREFIX (a cache
# variable or the environment; by default ~/.cache/velmarrozedide-windows/prefix, where
# scripts/windows unpacks it) names the folder holding the static Qt, GMP and SQLite built for
# Windows (packaging/windows/build-toolchain.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TOOLCHAIN_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_AR           ${TOOLCHAIN_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${TOOLCHAIN_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")
if(NOT VELMAR_WINDOWS_PREFIX)
    if(DEFINED ENV{VELMAR_WINDOWS_PREFIX})
        set(VELMAR_WINDOWS_PREFIX "$ENV{VELMAR_WINDOWS_PREFIX}")
    else()
        set(VELMAR_WINDOWS_PREFIX "$ENV{HOME}/.cache/velmarrozedide-windows/prefix")
    endif()
    set(VELMAR_WINDOWS_PREFIX "${VELMAR_WINDOWS_PREFIX}" CACHE PATH "Static Qt, GMP and SQLite for Windows")
endif()
# The compiler checks run in projects of their own, which see only what is listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMAR_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX} ${VELMAR_WINDOWS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${VELMAR_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# GMP's pkg-config files name the folder the prefix was built in; --define-prefix takes the
# folder they lie in instead, so an unpacked copy of the prefix works wherever it is.
set(ENV{PKG_CONFIG_LIBDIR} "${VELMAR_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --define-prefix)
# ctest runs the test programs under Wine, in the session that scripts/windows --test sets up.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test)
