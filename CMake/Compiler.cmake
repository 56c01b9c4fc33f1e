set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release)
endif()

add_compile_options(-Wall -Wextra -Wshadow)

# An assertion names its file from the root of the project, wherever that was built.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# Lets the linker leave out what the library never calls.
add_compile_options("$<$<CONFIG:Release>:-ffunction-sections;-fdata-sections>")

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The loader never unloads a library that holds a "unique" symbol.
    add_compile_options(-fno-gnu-unique)
endif()

if(PIXELRY_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS PIXELRY_CHECK_INDEXES)
    add_link_options(-fsanitize=address,undefined)
endif()

if(PIXELRY_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_compile_definitions(PIXELRY_SMALL_PIPES)
endif()
