file(READ ${SOURCE}/README.md readme)

foreach(name Main.cpp CMakeLists.txt)
    file(READ ${SOURCE}/Examples/Minimal/${name} text)
    string(FIND "${readme}" "\n${text}```" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "README.md does not show Examples/Minimal/${name} as it is.")
    endif()
endforeach()
