# Installs the build, moves the installed tree, and builds and runs the minimal host against it.

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SCRATCH} OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
        COMMAND_ERROR_IS_FATAL ANY)
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect_output pattern)
    if(NOT output MATCHES "${pattern}")
        message(FATAL_ERROR "The output does not match \"${pattern}\".")
    endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/installed)
file(RENAME ${SCRATCH}/installed ${SCRATCH}/moved)

run(${CMAKE_COMMAND} -S ${SOURCE}/Examples/Minimal -B minimal -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${SCRATCH}/moved
    -DCMAKE_CXX_COMPILER=${COMPILER})
run(${CMAKE_COMMAND} --build minimal)

run(minimal/straighten ${SOURCE}/Examples/page.jpg straight.png)
expect_output("^The slope was 0\\.0[345]")
run(moved/bin/pixelry info straight.png)
expect_output("PNG, black and white")

file(REMOVE_RECURSE ${SCRATCH})
