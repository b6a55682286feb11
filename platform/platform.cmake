# The platform: all that differs between the systems Veltrix builds for. It is one layer
# below the program, whose seam headers include nothing of the program above them:
#   platform/*.h     the core's seams: the standard library only (program/, device/, cli/
#                    include them)
#   platform/ui/*.h  the windows' seams: Qt only (ui/ includes them)
# and one file set per system (platform/<name>/) that implements them, chosen by
# CMAKE_SYSTEM_NAME or by hand (-DVELTRIX_PLATFORM=<name>). Files that several systems name
# alike live in posix/ (the POSIX calls) and portable/ (the standard library's or Qt's own
# way, or nothing where a system adds nothing). Sources under a ui/ folder use Qt; the
# others join the Qt-free core.
#
# A files.cmake names, for each concern below, the sources that implement that concern's
# header; the libraries that own the concern compile them in. docs/platforms.md says how a
# platform is added.
#
#   concern                      header                        joins
#   VELTRIX_PLATFORM_FILES       platform/replace_file.h       veltrix_program
#                                platform/system_reason.h
#   VELTRIX_PLATFORM_SERIAL      platform/serial_port.h        veltrix_device
#   VELTRIX_PLATFORM_PORT_LIST   platform/port_list.h          veltrix_device
#   VELTRIX_PLATFORM_SETTINGS    platform/settings_file.h      veltrix_device
#   VELTRIX_PLATFORM_CONSOLE     platform/console.h            veltrix_cli (not in a browser)
#   VELTRIX_PLATFORM_HELD_INPUT  platform/ui/held_input.h      veltrix_ui (Qt)
#   VELTRIX_PLATFORM_HAND_OVER   platform/ui/file_hand_over.h  veltrix_ui (Qt)
#   VELTRIX_PLATFORM_START_UP    platform/ui/platform.h        veltrix_ui (Qt)
#
# Besides the sources a files.cmake may set VELTRIX_PLATFORM_DEVICE_LIBRARIES,
# VELTRIX_PLATFORM_DEVICE_LINK_OPTIONS, VELTRIX_PLATFORM_DEVICE_LINK_DEPENDS,
# VELTRIX_PLATFORM_QT_COMPONENTS and VELTRIX_PLATFORM_UI_LIBRARIES, and for the tests
# VELTRIX_PLATFORM_PSEUDO_TERMINALS: ON when its serial port opens a pseudo-terminal, as the
# tests' fake board is one; then the serial cases and every test over the fake board are
# built. It is ON by itself for a platform whose serial port is posix/serial_port.cpp. The
# tests of a platform's own pieces are tests/platform/<name>/, added for that platform.

set(VELTRIX_PLATFORM "" CACHE STRING
    "The platform file set (platform/<name>/); empty: the one of the system built for")
set(veltrix_platform_of_Linux linux)
set(veltrix_platform_of_Windows windows)
set(veltrix_platform_of_Emscripten web)
if(VELTRIX_PLATFORM)
    set(VELTRIX_PLATFORM_NAME ${VELTRIX_PLATFORM})
elseif(DEFINED veltrix_platform_of_${CMAKE_SYSTEM_NAME})
    set(VELTRIX_PLATFORM_NAME ${veltrix_platform_of_${CMAKE_SYSTEM_NAME}})
else()
    message(FATAL_ERROR "Veltrix has no platform for the system \"${CMAKE_SYSTEM_NAME}\" "
        "(it builds for Linux, Windows and Emscripten): docs/platforms.md says how to add one")
endif()

set(VELTRIX_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR}/${VELTRIX_PLATFORM_NAME})
if(NOT EXISTS ${VELTRIX_PLATFORM_DIR}/files.cmake)
    message(FATAL_ERROR "No platform \"${VELTRIX_PLATFORM_NAME}\": ${VELTRIX_PLATFORM_DIR}/files.cmake is missing")
endif()
include(${VELTRIX_PLATFORM_DIR}/files.cmake)
set(concerns FILES SERIAL PORT_LIST SETTINGS HELD_INPUT HAND_OVER START_UP)
if(NOT EMSCRIPTEN)
    list(APPEND concerns CONSOLE)
endif()
foreach(concern ${concerns})
    if(NOT VELTRIX_PLATFORM_${concern})
        message(FATAL_ERROR "The platform \"${VELTRIX_PLATFORM_NAME}\" names no sources for "
            "VELTRIX_PLATFORM_${concern} (platform/platform.cmake lists the concerns)")
    endif()
endforeach()
if(NOT DEFINED VELTRIX_PLATFORM_PSEUDO_TERMINALS)
    # The POSIX serial port opens any terminal device, a pseudo-terminal too.
    set(VELTRIX_PLATFORM_PSEUDO_TERMINALS OFF)
    if(VELTRIX_PLATFORM_SERIAL MATCHES "/posix/serial_port\\.cpp(;|$)")
        set(VELTRIX_PLATFORM_PSEUDO_TERMINALS ON)
    endif()
endif()
# The seams of the windows, for veltrix_ui's list of sources.
file(GLOB VELTRIX_PLATFORM_UI_SEAMS ${CMAKE_CURRENT_LIST_DIR}/ui/*.h)
message(STATUS "Platform: ${VELTRIX_PLATFORM_NAME}")
