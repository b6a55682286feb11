# Debian's hardening flags, as dpkg-buildflags gives them with every hardening feature on:
# the stack protector, _FORTIFY_SOURCE, full RELRO with immediate binding (BIND_NOW), PIE.
# The build type keeps choosing optimisation and debug information, and file names stay whole
# (no -ffile-prefix-map), so that debuggers and test failures name the sources as they are.
# Left out where they do not apply: cross builds, the sanitizer and fuzzing builds (which
# instrument the same functions), and unoptimised builds, in which _FORTIFY_SOURCE does
# nothing.
find_program(VELTRIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(VELTRIX_DPKG_BUILDFLAGS AND NOT CMAKE_CROSSCOMPILING AND NOT VELTRIX_SANITIZE
   AND NOT VELTRIX_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${VELTRIX_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-(O.*|g|ffile-prefix-map=.*)$")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endif()
