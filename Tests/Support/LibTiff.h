#pragma once

// Files as libtiff opens them, for the tests that compare with it.

#include <memory>
#include <string>

#include <tiffio.h>

using CLibTiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// What libtiff says of a file. Its warnings go unheard by default, since it warns of the private tags and of JPEG in
// the old style, in files that are sound; its errors still reach its own handler.
enum class LibTiffMessages { WarningsUnheard, FailTheTest };

// Throws when libtiff cannot open the file.
CLibTiff OpenLibTiff(const std::string& path, const char* mode = "r",
                     LibTiffMessages messages = LibTiffMessages::WarningsUnheard);
