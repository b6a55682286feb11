# The browser (emscripten): POSIX files in the page's memory file system (posix/), Web
# Serial's granted ports (web_serial.js, linked in front of the program), the settings in
# the page's storage; a tab drops held input through Qt's loop and has no second start to
# hand a file over (portable/), and sets up its fonts, file dialogs, port chooser and
# storage. Its tests drive a browser (tests/web/).
set(here ${CMAKE_CURRENT_LIST_DIR})
set(posix ${here}/../posix)
set(portable ${here}/../portable)
set(VELTRIX_PLATFORM_FILES ${posix}/replace_file.cpp ${posix}/system_reason.cpp)
set(VELTRIX_PLATFORM_SERIAL ${here}/serial_port.cpp)
set(VELTRIX_PLATFORM_PORT_LIST ${here}/port_list.cpp)
set(VELTRIX_PLATFORM_SETTINGS ${here}/settings_file.cpp)
set(VELTRIX_PLATFORM_DEVICE_LINK_OPTIONS "SHELL:--pre-js ${here}/web_serial.js")
set(VELTRIX_PLATFORM_DEVICE_LINK_DEPENDS ${here}/web_serial.js)
set(VELTRIX_PLATFORM_HELD_INPUT ${portable}/ui/held_input.cpp)
set(VELTRIX_PLATFORM_HAND_OVER ${portable}/ui/file_hand_over.cpp)
# The start-up (ui/platform.cpp) and each part of the page it sets up: the page's own boxes,
# which wait without Qt's exec(), the recovery files kept in the page's storage, Open and
# Save, the handout's download, the port chooser, what is kept while the page goes, the
# events held while a serial operation waits, the page's canvas, text and keys, the tests'
# view.
set(VELTRIX_PLATFORM_START_UP ${here}/ui/platform.cpp ${here}/ui/dialogs_web.cpp
    ${here}/ui/dialogs_web.h ${here}/ui/recovery_web.cpp ${here}/ui/recovery_web.h
    ${here}/ui/open_and_save.cpp ${here}/ui/open_and_save.h
    ${here}/ui/handout_download.cpp ${here}/ui/handout_download.h
    ${here}/ui/port_chooser.cpp ${here}/ui/port_chooser.h
    ${here}/ui/leaving_the_page.cpp ${here}/ui/leaving_the_page.h
    ${here}/ui/hold_while_serial_waits.cpp ${here}/ui/hold_while_serial_waits.h
    ${here}/ui/page_scroll.cpp ${here}/ui/page_scroll.h
    ${here}/ui/input_method.cpp ${here}/ui/input_method.h
    ${here}/ui/debugger_keys.cpp ${here}/ui/debugger_keys.h
    ${here}/ui/test_view.cpp ${here}/ui/test_view.h)
# The browser's file picker tells the file's size before it is read (ui/open_and_save.cpp).
set(VELTRIX_PLATFORM_UI_LIBRARIES Qt6::GuiPrivate)
