# cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCOMPILER=... [-DLAUNCHER=...] -P build_stub.cmake
# Configures the project with the stub platform, builds veltrix-cli and runs it once.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}")
    endif()
endfunction()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DVELTRIX_PLATFORM=stub
    -DVELTRIX_LOGIC_ONLY=ON -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${COMPILER}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
run(${CMAKE_COMMAND} --build ${BINARY} --target veltrix-cli --parallel 2)
run(${BINARY}/cli/veltrix-cli --version)
