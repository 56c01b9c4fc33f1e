/*
 * Checks how damaged files and wrong arguments are refused when image files are opened, read and
 * created. The first tests put the pump that counts the lines of a page between a source and a
 * sink, the others go through CImageFile with real files in a scratch folder. Errors are told
 * apart by their keys, so a file of unknown format is distinct from one that is recognised but
 * broken.
 */
#include "ImageFile.h"
#include "CheckImageDataSizePump.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "StandardPumps.h"

#include <gtest/gtest.h>

namespace {

constexpr auto Invalid = "ERR_TSL32_INVALID_IMAGE_FILE";

std::unique_ptr<CPump> MakeCheck(ImageColorType type, int expectedLines)
{
    return std::make_unique<CCheckImageDataSizePump>(type, 10, expectedLines, u"page");
}

// Never delivers a byte.
class CStuckSourcePump : public CPump { };

// Gives up at its first call, as a consumer does that wants no more of the page.
class CAbortingSinkPump : public CPump {
    ProcessResult Process() override { return ProcessResult::Abort; }
};

} // namespace

TEST(CheckImageDataSizePump, OnlyTheAnnouncedNumberOfLinesPasses)
{
    for (const ImageColorType type : {ImageColorType::RLE, ImageColorType::Bitmap, ImageColorType::Gray8}) {
        const Bytes lines = ToLines(RandomBilevelPage(10, 30, 0.5, 1), type);
        EXPECT_EQ(RunInEveryPipe([&] { return MakeCheck(type, 30); }, lines), lines);
        // With an unknown height there is no number to hold the lines against, so any count
        // passes.
        EXPECT_EQ(RunPump(MakeCheck(type, UnknownHeight), lines), lines);
        EXPECT_EQ(ErrorKeyOf([&] { RunPump(MakeCheck(type, 29), lines); }), Invalid);
        EXPECT_EQ(ErrorKeyOf([&] { RunPump(MakeCheck(type, 31), lines); }), Invalid);
        // Four bytes less take the end marks from the last RLE line and leave 6 of the 10 bytes of
        // a Gray8 line.
        EXPECT_EQ(ErrorKeyOf([&] { RunPump(MakeCheck(type, 30), {lines.begin(), lines.end() - 4}); }), Invalid);
    }
}

TEST(CheckImageDataSizePump, AConsumerThatStopsEarlyLeavesTheFileSound)
{
    const auto runInto = [](std::unique_ptr<CPump> sink) {
        CPipeLine pipeLine;
        // The 3000 bytes are exactly the 300 announced lines of 10. The first sink has room for
        // two of them, and the lines it leaves unread must not count as missing.
        pipeLine.AddPipe(0) << std::make_unique<CBytesSourcePump>(Bytes(3000), 10)
                            << MakeCheck(ImageColorType::Gray8, 300) << std::move(sink);
        return pipeLine.Run();
    };
    std::array<uint8_t, 20> firstLines;
    EXPECT_EQ(runInto(std::make_unique<CToBufPump>(firstLines)), RunResult::Complete);
    EXPECT_EQ(runInto(std::make_unique<CAbortingSinkPump>()), RunResult::Aborted);
}

TEST(CheckImageDataSizePump, AStalledReaderMeansAnInvalidFile)
{
    // The source neither delivers nor ends, so the pipeline can make no progress, and this has to
    // surface as an error of the file.
    CPipeLine pipeLine;
    pipeLine.AddPipe(0) << std::make_unique<CStuckSourcePump>() << MakeCheck(ImageColorType::Gray8, 3)
                        << std::make_unique<CNullPump>();
    EXPECT_EQ(ErrorKeyOf([&] { pipeLine.Run(); }), Invalid);
}

TEST(ImageFile, AFileWithoutAWholeSignatureIsNotRecognised)
{
    const CScratchFolder folder;
    // The first four are too short for a signature: I, I, 42 lacks the zero that completes the one
    // of TIFF. The last is long enough but matches no format.
    for (const Bytes& bytes : {Bytes{}, Bytes{'B'}, Bytes{'I', 'I', 42}, Bytes{0xB1, 0x68, 0xDE}, Bytes(100, 'x')}) {
        EXPECT_EQ(ErrorKeyOf([&] { CImageFile::Open(folder.Write("page", bytes)); }),
                  "ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT");
    }
}

TEST(ImageFile, EveryFormatIsDetectedAndRefusesAnEarlyEndWithTheFilesName)
{
    const CScratchFolder folder;
    const CPixels page = RandomPage(12, 9, 1, 1);
    for (const auto format : {ImageFileFormat::Bmp, ImageFileFormat::Pcx, ImageFileFormat::Tiff}) {
        const CPageEncoding encoding{format, ImageCompression::Default, {8, 1}};
        const auto written = CImageFile::Create(folder.Name("whole"), {ImageColorType::Gray8, 12, 9}, encoding);
        RunSink(written->CreateWritePump(), page.Samples);
        EXPECT_EQ(CImageFile::Open(folder.Name("whole"))->Encoding().Format, format);

        const Bytes whole = folder.Read("whole");
        // Even the shortest cut keeps enough for the format to be recognised. The others end in
        // the headers or the data: 54 bytes are just the two headers of a BMP file, and 140 reach
        // 12 bytes past the header of a PCX file. The whole file must have at least 140 bytes.
        for (const int length : {4, 7, 54, 100, 140}) {
            const CUnicodeString name = folder.Write("cut", {whole.begin(), whole.begin() + length});
            // Opening and reading share one try block, because a cut may show only once the lines
            // are read.
            try {
                const auto cut = CImageFile::Open(name);
                RunSource(cut->CreateReadPipe());
                ADD_FAILURE() << "format " << ToNumber(format) << ", length " << length;
            } catch (const CKestException& failure) {
                EXPECT_EQ(failure.Key(), Invalid) << "format " << ToNumber(format) << ", length " << length;
                EXPECT_TRUE(failure.FileName() == name);
            }
        }
    }
}

TEST(ImageFile, WrongArgumentsLeaveAnExistingFileAlone)
{
    const CScratchFolder folder;
    const CUnicodeString name = folder.Write("page", {1, 2, 3});
    // The arguments have to be checked before the file is opened for writing, or its three bytes
    // would be lost by the time the error is raised.
    const auto create = [&](ImageFileFormat format, int width, int height) {
        const CPageEncoding encoding{format, ImageCompression::Default, {1, 1}};
        return ErrorKeyOf([&] { CImageFile::Create(name, {ImageColorType::RLE, width, height}, encoding); });
    };
    EXPECT_EQ(create(ImageFileFormat::Dcx, 8, 8), "ERR_ASSERTION");
    EXPECT_EQ(create(ImageFileFormat::Bmp, 8, UnknownHeight), "ERR_ASSERTION");
    EXPECT_EQ(create(ImageFileFormat::Tiff, MaxImageSize + 1, 8), "ERR_ASSERTION");
    EXPECT_EQ(folder.Read("page"), (Bytes{1, 2, 3}));
}
