#pragma once

#include "Scan.h"

// A temporary folder for the inputs and the results, removed with all that is in it.
class CWorkspace {
public:
    CWorkspace();
    CWorkspace(const CWorkspace&) = delete;
    ~CWorkspace();

    const std::filesystem::path& Folder() const { return m_folder; }

    // Stores a page in one of Leptonica's formats, and gives its path.
    std::filesystem::path Store(const CPix& page, const std::string& name, int format) const;

    // As a scanner would: bilevel as T.6, grey as uncompressed TIFF, colour as JPEG.
    std::filesystem::path StoreAsScanned(const CPix& page, const std::string& name) const;

private:
    std::filesystem::path m_folder;
};
