# Makes the current folder a library. Its users see its Inc/ folder; every other folder below it is its own.
#
#   pixelry_folder(<name> STATIC|SHARED|OBJECT [USES <public library>...] [PRIVATE <private library>...])
function(pixelry_folder name kind)
    cmake_parse_arguments(folder "" "" "USES;PRIVATE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)

    set(ownFolders ${sources})
    list(TRANSFORM ownFolders REPLACE "/[^/]+$" "")
    list(REMOVE_DUPLICATES ownFolders)

    add_library(${name} ${kind} ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/Inc>
        PRIVATE ${ownFolders})
    target_link_libraries(${name} PUBLIC ${folder_USES} PRIVATE ${folder_PRIVATE})

    if(NOT kind STREQUAL "SHARED")
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()
