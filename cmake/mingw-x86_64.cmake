# Cross-build for 64-bit Windows with Debian's mingw-w64 compiler of the
# win32 thread model (the engine has one thread). The program is linked
# statically: the .exe needs nothing but Windows itself (KERNEL32, msvcrt).
#
#   cmake -S . -B build-win64 --toolchain cmake/mingw-x86_64.cmake -DVORNKEL_TESTS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_AR x86_64-w64-mingw32-ar)
set(CMAKE_RANLIB x86_64-w64-mingw32-ranlib)
set(CMAKE_STRIP x86_64-w64-mingw32-strip)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
