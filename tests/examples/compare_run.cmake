# Runs `veltrix-cli run PROGRAM --json ARGS` and compares what it prints with EXPECTED, and its
# exit code with CODE. Called by CTest with -D for each name.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${CLI} run ${PROGRAM} --json ${args}
    OUTPUT_VARIABLE printed ERROR_VARIABLE summary RESULT_VARIABLE code)
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "veltrix-cli run ${PROGRAM} --json ${ARGS} printed\n${printed}\n"
        "instead of the contents of ${EXPECTED}:\n${expected}")
endif()
if(NOT code STREQUAL CODE)
    message(FATAL_ERROR "exit code ${code} instead of ${CODE}; standard error:\n${summary}")
endif()
