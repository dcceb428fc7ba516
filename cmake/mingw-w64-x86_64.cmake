# Cross-builds for 64-bit Windows with Debian's MinGW-w64 in its POSIX thread
# flavour (std::thread and std::mutex need it). QUARNEL_WINDOWS_PREFIX names
# the folder that holds the cross-built libraries (tools/windows/build_libraries.sh);
# it is searched before the compiler's own folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

if(NOT QUARNEL_WINDOWS_PREFIX AND DEFINED ENV{QUARNEL_WINDOWS_PREFIX})
  set(QUARNEL_WINDOWS_PREFIX $ENV{QUARNEL_WINDOWS_PREFIX})
endif()
# try_compile runs in a project of its own: hand the prefix on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUARNEL_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${QUARNEL_WINDOWS_PREFIX} /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the Windows libraries only, never the host's.
if(QUARNEL_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${QUARNEL_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Tests and tools built here run under Wine.
find_program(QUARNEL_WINE NAMES wine64 wine)
if(QUARNEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUARNEL_WINE})
endif()
