# Cross build for 64-bit Windows with Debian's mingw-w64, posix-thread flavour (Qt needs
# std::thread, and everything of one program must share one runtime). The logic alone:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVELTRIX_LOGIC_ONLY=ON
# The whole program, against the Qt that scripts/build-qt-windows.sh made (make windows):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DVELTRIX_WINDOWS_QT=<the folder it printed>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTRIX_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VELTRIX_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VELTRIX_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VELTRIX_MINGW_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VELTRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(VELTRIX_WINDOWS_QT)
    # Qt's libraries for the target, its tools (moc, uic, rcc) from the host.
    list(APPEND CMAKE_FIND_ROOT_PATH ${VELTRIX_WINDOWS_QT})
    list(APPEND CMAKE_PREFIX_PATH ${VELTRIX_WINDOWS_QT})
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
    set(VELTRIX_MINGW_SHARED_RUNTIME ON)
endif()

# Programs without Qt link the runtime in, so they run on a bare Windows or Wine prefix.
# Qt and the programs built on it share the runtime DLLs, deployed beside them.
if(NOT VELTRIX_MINGW_SHARED_RUNTIME)
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
