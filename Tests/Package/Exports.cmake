execute_process(COMMAND ${NM} --dynamic --defined-only --format=just-symbols ${LIBRARY}
    OUTPUT_VARIABLE symbols OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" symbols "${symbols}")
list(SORT symbols)

if(NOT symbols STREQUAL "Deinitialize;Initialize;__KestObjUsed")
    message(FATAL_ERROR "The library exports: ${symbols}")
endif()
