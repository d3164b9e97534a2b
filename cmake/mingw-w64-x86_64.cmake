# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers: the win32
# thread model has no std::mutex). The runtime is linked statically, so the programs and modules
# run without MinGW's DLLs beside them (under Wine too).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${GP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${GP_MINGW_TRIPLET}-windres)

# Programs from the build machine; libraries and headers from the target's root and from any
# prefix the caller adds (GoogleTest built for the target).
set(CMAKE_FIND_ROOT_PATH /usr/${GP_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Modules too (grinpack-pictures.dll): linked without it they need MinGW's runtime DLLs and do
# not load where those are absent.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
