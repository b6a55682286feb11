# cmake -DSOURCE=... -DBINARY=... -DGENERATOR=... -DCOMPILER=... [-DLAUNCHER=...]
#       -P build_stub.cmake
# Configures the project with the stub platform, builds it whole with its tests and runs
# them: every test that applies to a platform without serial ports. VELTRIX_JOBS in the
# environment says how many jobs build and test (make test passes its JOBS), else 2.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}")
    endif()
endfunction()
set(jobs 2)
if(DEFINED ENV{VELTRIX_JOBS})
    set(jobs $ENV{VELTRIX_JOBS})
endif()
# Every choice is given, so that a folder left by an earlier run builds the same.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -G ${GENERATOR} -DVELTRIX_PLATFORM=stub
    -DVELTRIX_LOGIC_ONLY=OFF -DVELTRIX_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER=${COMPILER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
run(${CMAKE_COMMAND} --build ${BINARY} --parallel ${jobs})
run(${CMAKE_CTEST_COMMAND} --test-dir ${BINARY} --output-on-failure --no-tests=error -j ${jobs})
