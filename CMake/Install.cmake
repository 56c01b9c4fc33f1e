# Installs the libraries, the public headers, the sample host and the package for find_package(Pixelry). The installed
# tree may be moved as a whole.
include(CMakePackageConfigHelpers)

set(headerFolder ${CMAKE_INSTALL_INCLUDEDIR}/Pixelry)
set(packageFolder ${CMAKE_INSTALL_LIBDIR}/cmake/Pixelry)
set(libraries Pixelry KestCOM KestObjects Win32)

# The same search paths serve the build tree. Those that CMake makes there would include the current folder.
set_target_properties(${libraries} SampleHost PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
file(RELATIVE_PATH programToLibraries ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(${libraries} PROPERTIES INSTALL_RPATH $ORIGIN)
set_target_properties(SampleHost PROPERTIES INSTALL_RPATH "$ORIGIN;$ORIGIN/${programToLibraries}")

install(TARGETS ${libraries} PixelryInterfaces Codes EXPORT Pixelry INCLUDES DESTINATION ${headerFolder})
install(TARGETS SampleHost)
install(DIRECTORY Pixelry/Inc/ Platform/Codes/Inc/ Platform/KestCOM/Inc/ Platform/KestObjects/Inc/ Platform/Win32/Inc/
    DESTINATION ${headerFolder})

install(EXPORT Pixelry NAMESPACE Pixelry:: FILE PixelryConfig.cmake DESTINATION ${packageFolder})
write_basic_package_version_file(PixelryConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PixelryConfigVersion.cmake DESTINATION ${packageFolder})
