# Windows: the C run time's wide-character file calls with ReplaceFileW, the Win32
# communication calls, the registry's serial ports, the settings in a file, the C run time's
# signals and binary standard input; the windows drop held input from the message queue and
# hand files over on a named pipe (Qt Network). Its tests run under Wine (tests/wine/).
set(here ${CMAKE_CURRENT_LIST_DIR})
set(portable ${here}/../portable)
set(VELTRIX_PLATFORM_FILES ${here}/replace_file.cpp ${here}/system_reason.cpp)
set(VELTRIX_PLATFORM_SERIAL ${here}/serial_port.cpp ${here}/open_failure.cpp)
set(VELTRIX_PLATFORM_PORT_LIST ${here}/port_list.cpp)
set(VELTRIX_PLATFORM_SETTINGS ${portable}/settings_file.cpp)
set(VELTRIX_PLATFORM_DEVICE_LIBRARIES advapi32) # the registry
set(VELTRIX_PLATFORM_CONSOLE ${here}/console.cpp)
set(VELTRIX_PLATFORM_HELD_INPUT ${here}/ui/held_input.cpp)
set(VELTRIX_PLATFORM_HAND_OVER ${here}/ui/file_hand_over.cpp)
set(VELTRIX_PLATFORM_START_UP ${portable}/ui/platform.cpp)
set(VELTRIX_PLATFORM_QT_COMPONENTS Network)
set(VELTRIX_PLATFORM_UI_LIBRARIES Qt6::Network)
