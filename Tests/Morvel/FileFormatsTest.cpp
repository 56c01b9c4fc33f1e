/*
 * Checks what the format functions say of each code, by writing and reopening a small page under
 * every code not listed as read-only, and by comparing the multipage and preview answers with
 * fixed values.
 */
#include "FileFormats.h"

#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

using enum FileFormatCode;

TEST(FileFormats, APageWrittenUnderACodeReportsThatCode)
{
    const CScratchFolder folder;
    constexpr std::array ReadOnlyCodes{DcxBilevel, DcxGray, DcxColor, PcxColor, TiffBilevelCcittT4, TiffColorPackBits};
    // Stops at the first number that is no valid code, so the codes must follow one another from
    // 1; one beyond a gap would go untested.
    for (int number = 1; IsValidFileFormat(FileFormatCode{number}); ++number) {
        const FileFormatCode code{number};
        if (std::ranges::count(ReadOnlyCodes, code) > 0)
            continue;
        SCOPED_TRACE(number);
        const ImageColorType type = GetFileFormatColorType(code);
        const CPixels page(20, 10, IsColorColorType(type) ? 3 : 1);
        const auto file = CImageFile::Create(folder.Name("page"), {type, 20, 10}, GetFileFormatParameters(code));
        RunSink(file->CreateWritePump(), ToLines(page, type));

        const auto written = CImageFile::Open(folder.Name("page"));
        const FileFormatCode expected = code == BmpGray ? BmpColor : code; // a bitmap's palette counts as colour
        EXPECT_EQ(GetImageFileFormatCode(*written), expected);
        EXPECT_EQ(GetImageFileColorClass(*written), GetFileFormatColorClass(expected));
    }
}

TEST(FileFormats, OnlyDcxAndTiffHoldSeveralPages)
{
    // Starts below code 1, as numbers that are no format must answer false and not fail.
    for (int number = -1; number <= 27; ++number) {
        EXPECT_EQ(IsMultipageFileFormat(FileFormatCode{number}),
                  (number >= 4 && number <= 6) || (number >= 15 && number <= 25))
            << number;
    }
    // Unlike the question above, asking for a colour class needs a real format.
    EXPECT_EQ(ErrorKeyOf([] { GetFileFormatColorClass(None); }), "ERR_ASSERTION");
}

TEST(FileFormats, APreviewIsUncompressedGreyWhateverItsPage)
{
    EXPECT_EQ(GetTiffFileFormat(ImageColorClass::Bilevel, true), TiffGrayUncompressed);
    EXPECT_EQ(GetTiffCompression(ImageColorType::Gray8, true), ImageCompression::None);
    EXPECT_EQ(GetTiffCompression(ImageColorType::Gray8), ImageCompression::Jpeg);
}
