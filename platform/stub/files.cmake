# A stub: every concern done with the standard library alone, or in the core's portable
# way, and no serial port. It is where a new platform starts (docs/platforms.md), and
# test_platform_stub builds the logic and veltrix-cli with it (-DVELTRIX_PLATFORM=stub), so
# that the concerns above stay all a platform has to give.
set(here ${CMAKE_CURRENT_LIST_DIR})
set(VELTRIX_PLATFORM_FILES ${here}/replace_file.cpp ${here}/system_reason.cpp)
set(VELTRIX_PLATFORM_SERIAL ${here}/serial_port.cpp)
set(VELTRIX_PLATFORM_PORT_LIST ${here}/port_list.cpp)
set(VELTRIX_PLATFORM_SETTINGS ${PROJECT_SOURCE_DIR}/device/settings_file.cpp)
set(VELTRIX_PLATFORM_CONSOLE ${here}/console.cpp)
set(VELTRIX_PLATFORM_HELD_INPUT ${PROJECT_SOURCE_DIR}/ui/held_input.cpp)
set(VELTRIX_PLATFORM_HAND_OVER ${PROJECT_SOURCE_DIR}/ui/file_hand_over_none.cpp)
set(VELTRIX_PLATFORM_START_UP ${PROJECT_SOURCE_DIR}/ui/platform_none.cpp)
