# Linux: POSIX files and termios serial ports (posix/), the ports that sysfs lists and why a
# port did not open (from /proc and the group database, over the POSIX reasons), the settings
# in a file (portable/), the command line's signals and standard streams (posix/); the
# windows drop held input through Qt's loop (portable/) and hand files over on a plain Unix
# socket. Its own tests: tests/platform/linux/.
set(posix ${CMAKE_CURRENT_LIST_DIR}/../posix)
set(portable ${CMAKE_CURRENT_LIST_DIR}/../portable)
set(VELTRIX_PLATFORM_FILES ${posix}/replace_file.cpp ${posix}/system_reason.cpp)
set(VELTRIX_PLATFORM_SERIAL ${posix}/serial_port.cpp ${posix}/open_failure.cpp
    ${CMAKE_CURRENT_LIST_DIR}/open_failure.cpp)
set(VELTRIX_PLATFORM_PORT_LIST ${CMAKE_CURRENT_LIST_DIR}/port_list.cpp)
set(VELTRIX_PLATFORM_SETTINGS ${portable}/settings_file.cpp)
set(VELTRIX_PLATFORM_CONSOLE ${posix}/console.cpp)
set(VELTRIX_PLATFORM_HELD_INPUT ${portable}/ui/held_input.cpp)
set(VELTRIX_PLATFORM_HAND_OVER ${posix}/ui/file_hand_over.cpp)
set(VELTRIX_PLATFORM_START_UP ${portable}/ui/platform.cpp)
