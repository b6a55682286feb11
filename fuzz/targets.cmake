# The fuzz targets and their sources, the one list of them: fuzz/ builds them, tests/fuzz
# replays their kept inputs, fuzz_targets.h declares them from the header made here, and
# fuzz/run.sh runs the names the fuzz build writes out.
set(VELTRIX_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELTRIX_FUZZ_TARGETS number program editing receive recovery)
set(VELTRIX_FUZZ_SOURCES_number ${VELTRIX_FUZZ_DIR}/fuzz_number.cpp)
set(VELTRIX_FUZZ_SOURCES_program ${VELTRIX_FUZZ_DIR}/fuzz_program.cpp)
set(VELTRIX_FUZZ_SOURCES_editing ${VELTRIX_FUZZ_DIR}/fuzz_editing.cpp)
set(VELTRIX_FUZZ_SOURCES_recovery ${VELTRIX_FUZZ_DIR}/fuzz_recovery.cpp)
# The board is a pseudo-terminal (POSIX only).
set(VELTRIX_FUZZ_SOURCES_receive ${VELTRIX_FUZZ_DIR}/fuzz_receive.cpp
    ${VELTRIX_FUZZ_DIR}/../tests/device/fake_board.cpp)

# fuzz_target_list.h: VELTRIX_FUZZ_TARGET_LIST(X) holds X(name) for each target.
set(VELTRIX_FUZZ_GENERATED ${CMAKE_BINARY_DIR}/fuzz-generated)
list(TRANSFORM VELTRIX_FUZZ_TARGETS REPLACE "(.+)" "X(\\1)" OUTPUT_VARIABLE veltrix_fuzz_rows)
list(JOIN veltrix_fuzz_rows " " veltrix_fuzz_rows)
string(CONCAT veltrix_fuzz_header "// Made by fuzz/targets.cmake.\n#pragma once\n"
    "#define VELTRIX_FUZZ_TARGET_LIST(X) ${veltrix_fuzz_rows}\n")
file(CONFIGURE OUTPUT ${VELTRIX_FUZZ_GENERATED}/fuzz_target_list.h CONTENT "${veltrix_fuzz_header}")
