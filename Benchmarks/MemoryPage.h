#pragma once

#include "ImageFile.h"

#include <filesystem>
#include <vector>

// A page in memory, which is how the peers take and give theirs. It can be read whole, in its own colour type.
class CMemoryPage : public CImageFile {
public:
    CMemoryPage();
    CMemoryPage(const std::filesystem::path& file, ImageColorType colorType);

    // Takes the lines of the source, through the converter if there is one, into the memory that the page has already.
    // The layout is that of the result.
    void Fill(const CPageLayout& layout, std::unique_ptr<CPump> source, std::unique_ptr<CPump> converter = nullptr);

    void Write(const std::filesystem::path& file, FileFormatCode format) const;

    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType colorType) const override;
    std::unique_ptr<CPump> CreateWritePump() override { GenAssert(); }

private:
    void ReadHeader() override { GenAssert(); }
    void WriteHeader() override { GenAssert(); }

    std::vector<uint8_t> m_lines;
};
