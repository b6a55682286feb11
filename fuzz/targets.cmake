# The fuzz targets and their sources, shared by fuzz/ and the replay test in tests/fuzz.
set(VELTRIX_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELTRIX_FUZZ_TARGETS number program editing receive recovery)
set(VELTRIX_FUZZ_SOURCES_number ${VELTRIX_FUZZ_DIR}/fuzz_number.cpp)
set(VELTRIX_FUZZ_SOURCES_program ${VELTRIX_FUZZ_DIR}/fuzz_program.cpp)
set(VELTRIX_FUZZ_SOURCES_editing ${VELTRIX_FUZZ_DIR}/fuzz_editing.cpp)
set(VELTRIX_FUZZ_SOURCES_recovery ${VELTRIX_FUZZ_DIR}/fuzz_recovery.cpp)
# The board is a pseudo-terminal (POSIX only).
set(VELTRIX_FUZZ_SOURCES_receive ${VELTRIX_FUZZ_DIR}/fuzz_receive.cpp
    ${VELTRIX_FUZZ_DIR}/../tests/device/fake_board.cpp)
