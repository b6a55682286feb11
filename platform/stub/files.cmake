# A stub: every concern done with the standard library alone, or in the portable way
# (portable/), and no serial port. It is where a new platform starts (docs/platforms.md),
# and test_platform_stub builds the whole program and its suite with it
# (-DVELTRIX_PLATFORM=stub), so that the concerns of platform/platform.cmake stay all a
# platform has to give.
set(here ${CMAKE_CURRENT_LIST_DIR})
set(portable ${here}/../portable)
set(VELTRIX_PLATFORM_FILES ${here}/replace_file.cpp ${here}/system_reason.cpp)
set(VELTRIX_PLATFORM_SERIAL ${here}/serial_port.cpp)
set(VELTRIX_PLATFORM_PORT_LIST ${here}/port_list.cpp)
set(VELTRIX_PLATFORM_SETTINGS ${portable}/settings_file.cpp)
set(VELTRIX_PLATFORM_CONSOLE ${here}/console.cpp)
set(VELTRIX_PLATFORM_HELD_INPUT ${portable}/ui/held_input.cpp)
set(VELTRIX_PLATFORM_HAND_OVER ${portable}/ui/file_hand_over.cpp)
set(VELTRIX_PLATFORM_START_UP ${portable}/ui/platform.cpp)
