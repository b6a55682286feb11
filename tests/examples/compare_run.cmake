# Runs `veltrix-cli run PROGRAM --json ARGS` and compares what it prints with EXPECTED, and its
# exit code with CODE or, without CODE, with the code that EXPECTED's "end" stands for. Called
# by CTest with -D for each name; EMULATOR (its words joined by "|") runs a Windows build under
# Wine, which reaches the file through its Z: drive.
separate_arguments(args UNIX_COMMAND "${ARGS}")
set(program ${PROGRAM})
if(EMULATOR)
    string(REPLACE "|" ";" emulator "${EMULATOR}")
    string(REPLACE "/" "\\" program "Z:${PROGRAM}")
endif()
execute_process(COMMAND ${emulator} ${CLI} run ${program} --json ${args}
    OUTPUT_VARIABLE printed ERROR_VARIABLE summary RESULT_VARIABLE code)
string(REPLACE "\r\n" "\n" printed "${printed}") # Windows writes its text lines so
file(READ ${EXPECTED} expected)
if(NOT DEFINED CODE)
    string(JSON end GET "${expected}" end)
    set(codes_end 0)
    set(codes_program_error 1)
    set(codes_step_limit 2)
    string(REPLACE " " "_" end "${end}")
    set(CODE ${codes_${end}})
endif()
if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "veltrix-cli run ${PROGRAM} --json ${ARGS} printed\n${printed}\n"
        "instead of the contents of ${EXPECTED}:\n${expected}")
endif()
if(NOT code STREQUAL CODE)
    message(FATAL_ERROR "exit code ${code} instead of ${CODE}; standard error:\n${summary}")
endif()
