/*
 * Checks the pumps that turn or mirror pages, and the growing store of run-length lines, against
 * simple pixel models. A colour turn is a source that reads its page itself, band by band, which
 * lets CMemoryPage count the reads. A run-length turn stands between a source and a sink and may
 * put its blocks in temporary files. Band and block sizes vary because they may change the work
 * but not the output. Scratch folders show whether a finished or failed run leaves files behind.
 */
#include "ColorFlipHorizontalPump.h"
#include "ColorRotatePumps.h"
#include "HugeRLEImage.h"
#include "PageFixtures.h"
#include "PumpRuns.h"
#include "RLERotatePumps.h"
#include "Scratch.h"

#include <gmock/gmock.h>

#include <array>

namespace {

using enum ImageRotation;
using testing::IsEmpty;

constexpr std::array Turns{Right, Left, Down};
// Apart from 1 x 1 and 2 x 2 the sizes are not square, so a mix-up of width and height shows.
constexpr std::array<CSize, 6> Sizes{{{1, 1}, {1, 9}, {9, 1}, {2, 2}, {131, 37}, {64, 150}}};
constexpr int UsualBlockBytes = 250'000;

// A page that counts how often it is read.
class CMemoryPage : public CImageFile {
public:
    explicit CMemoryPage(CPixels pixels)
        : m_pixels(std::move(pixels))
    {
        // No file is opened. ReadHeader does nothing, so the layout has to be set here.
        m_file = std::make_unique<CFileExt>();
        m_layout = {m_pixels.Channels == 1 ? ImageColorType::Gray8 : ImageColorType::RGB, m_pixels.Width,
                    m_pixels.Height};
    }

    std::unique_ptr<CPump> CreateReadPump(CLineRange lines, ImageColorType) const override
    {
        ++ReadCount;
        const int rowBytes = m_pixels.Width * m_pixels.Channels;
        const auto begin = m_pixels.Samples.begin() + lines.First * rowBytes;
        return std::make_unique<CBytesSourcePump>(
            Bytes(begin, lines.Count == 0 ? m_pixels.Samples.end() : begin + lines.Count * rowBytes));
    }

    std::unique_ptr<CPump> CreateWritePump() override { return nullptr; }

    mutable int ReadCount = 0;

private:
    void ReadHeader() override { }
    void WriteHeader() override { }

    CPixels m_pixels;
};

// The size is that of the page before the turn. Any value other than Right and Left turns the page
// upside down.
std::unique_ptr<CPump> NewRLETurn(ImageRotation turn, CSize size, int blockBytes)
{
    if (turn == Right)
        return std::make_unique<CRLERotateRightPump>(size.cx, size.cy, blockBytes);
    if (turn == Left)
        return std::make_unique<CRLERotateLeftPump>(size.cx, size.cy, blockBytes);
    return std::make_unique<CRLERotateDownPump>(size.cx, size.cy, blockBytes);
}

// Run-length lines with one black rectangle, for a page too large to be held as pixels.
Bytes LinesWithRect(int height, const CRect& rect)
{
    std::vector<CRun> runs;
    for (int y = 0; y < height; ++y) {
        // The bottom and right edges are exclusive. A white line is a terminator alone, so an
        // empty rectangle gives a wholly white page.
        if (y >= rect.top && y < rect.bottom)
            runs.push_back(MakeRun(rect.left, rect.right));
        runs.push_back(RLETerminator);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(runs.data());
    return {bytes, bytes + runs.size() * RunBytes};
}

} // namespace

TEST(ColorRotation, TurnsInTheDirectionThatItsNameSays)
{
    const CMemoryPage page(CPixels(3, 2, 1, Bytes{1, 2, 3, 4, 5, 6}));
    // The page reads 1 2 3 over 4 5 6. Turned right, its left column read upwards becomes the
    // first line: 4 1.
    EXPECT_EQ(RunSource(std::make_unique<CColorRotateRightPump>(page)), (Bytes{4, 1, 5, 2, 6, 3}));
    EXPECT_EQ(RunSource(std::make_unique<CColorRotateLeftPump>(page)), (Bytes{3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(RunSource(std::make_unique<CColorRotateDownPump>(page)), (Bytes{6, 5, 4, 3, 2, 1}));
}

TEST(ColorRotation, AgreesWithTheModelInBandsOfAnySize)
{
    for (const CSize size : Sizes) {
        for (const int channels : {1, 3}) {
            const CPixels pixels = RandomPage(size.cx, size.cy, channels, 1);
            const CMemoryPage page(pixels);
            for (const ImageRotation turn : Turns) {
                // A band of 1 byte is smaller than nearly every turned line, yet the pump must
                // still get through the page.
                for (const int bandBytes : {1, 3000, CColorRotatePump::MaxBandBytes}) {
                    EXPECT_EQ(
                        RunSourceInEveryPipe([&] { return std::make_unique<CColorRotatePump>(page, turn, bandBytes); }),
                        Turned(pixels, turn).Samples)
                        << size.cx << " x " << size.cy << " x " << channels << ", turn " << ToNumber(turn) << ", band "
                        << bandBytes;
                }
            }
        }
    }
}

TEST(ColorRotation, ReadsThePageOncePerBandHoweverSmallThePipe)
{
    // Turned left, the page has 300 lines of 50 bytes. A band of 100 * 50 bytes holds 100 of them,
    // hence three reads. With a pipe capacity of 1 the pump must keep its band between small
    // writes, or the count would rise.
    for (const auto& [bandBytes, readCount] : {std::pair{CColorRotatePump::MaxBandBytes, 1}, {100 * 50, 3}}) {
        const CMemoryPage page(RandomPage(300, 50, 1, 2));
        RunSource(std::make_unique<CColorRotatePump>(page, Left, bandBytes), {.Capacity = 1});
        EXPECT_EQ(page.ReadCount, readCount);
    }
}

TEST(ColorRotation, TurnsThePageOfAFileOfAnyFormatInOneBandAndInSeveral)
{
    using enum ImageFileFormat;
    const CScratchFolder folder;
    const CPixels scan = ScannedPage(TextPage(83, 61), 3);
    for (const ImageFileFormat format : {Bmp, Tiff, Jpeg, Png}) {
        const CPageLayout layout{ImageColorType::RGB, scan.Width, scan.Height};
        RunSink(CImageFile::Create(folder.Name("page"), layout, {format, ImageCompression::Default, {8, 3}})
                    ->CreateWritePump(),
                scan.Samples);

        for (const ImageColorType type : {ImageColorType::Gray8, ImageColorType::RGB, ImageColorType::YCC}) {
            const auto page = CImageFile::Open(folder.Name("page"), type);
            // The expected pixels come from the same opened file and not from the scan, so losses
            // from compression or conversion of types don't count as errors of the turn.
            const CPixels pixels = FromLines(RunSource(page->CreateReadPipe()), type, scan.Width);
            for (const ImageRotation turn : Turns) {
                for (const int bandBytes : {2000, CColorRotatePump::MaxBandBytes}) {
                    EXPECT_EQ(RunSource(std::make_unique<CColorRotatePump>(*page, turn, bandBytes)),
                              Turned(pixels, turn).Samples)
                        << "format " << ToNumber(format) << ", type " << ToNumber(type) << ", turn " << ToNumber(turn);
                }
            }
        }
    }
}

TEST(ColorRotation, AFileThatEndsEarlyIsInvalid)
{
    const CScratchFolder folder;
    RunSink(CImageFile::Create(folder.Name("page"), {ImageColorType::RGB, 40, 30},
                               {ImageFileFormat::Bmp, ImageCompression::Default, {8, 3}})
                ->CreateWritePump(),
            RandomPage(40, 30, 3, 1).Samples);
    Bytes file = folder.Read("page");
    file.resize(file.size() / 2);

    // The half that remains still holds the header, so opening succeeds and the error comes only
    // when the pump reads the pixels.
    const auto page = CImageFile::Open(folder.Write("page", file));
    for (const ImageRotation turn : Turns) {
        EXPECT_EQ(ErrorKeyOf([&] { RunSource(std::make_unique<CColorRotatePump>(*page, turn)); }),
                  "ERR_TSL32_INVALID_IMAGE_FILE");
    }
}

TEST(ColorMirror, ReversesThePixelsAndKeepsTheirBytesInOrder)
{
    for (const CSize size : Sizes) {
        for (const int channels : {1, 3}) {
            const CPixels page = RandomPage(size.cx, size.cy, channels, 3);
            // Pixels change places but their channels do not: 1 2 3 4 5 6 in three channels
            // becomes 4 5 6 1 2 3.
            EXPECT_EQ(RunInEveryPipe([&] { return std::make_unique<CColorFlipHorizontalPump>(size.cx, channels); },
                                     page.Samples),
                      Mirrored(page).Samples);
        }
    }
}

TEST(RLERotation, AgreesWithTheModelInOneBlockAndInMany)
{
    const CScratchFolder folder;
    for (const CSize size : Sizes) {
        for (const double blackShare : {0.0, 0.5, 0.95, 1.0}) {
            const CPixels page = RandomBilevelPage(size.cx, size.cy, blackShare, 4);
            for (const ImageRotation turn : Turns) {
                for (const int blockBytes : {1, 1000, UsualBlockBytes}) {
                    // Encoded lines are compared, not pixels. Touching runs left unjoined at a
                    // block's edge would look the same on the page but fail here.
                    EXPECT_EQ(RunInEveryPipe([&] { return NewRLETurn(turn, size, blockBytes); }, ToRLE(page)),
                              ToRLE(Turned(page, turn)))
                        << size.cx << " x " << size.cy << ", turn " << ToNumber(turn) << ", block " << blockBytes;
                }
            }
        }
    }
    EXPECT_THAT(folder.TempFiles(), IsEmpty());
}

TEST(RLERotation, TurnsACheckerboard)
{
    CPixels page(801, 702);
    for (int y = 0; y < page.Height; ++y) {
        // No black pixel touches another in its line or column, so each is a run of its own before
        // and after the turn: 281,151 runs, far more than one block of 250,000 bytes holds.
        for (int x = y % 2; x < page.Width; x += 2)
            page.At(x, y) = CPixels::Black;
    }
    // A plain truth check keeps a failure from printing megabytes of bytes.
    for (const ImageRotation turn : Turns)
        EXPECT_TRUE(RunPump(NewRLETurn(turn, page.Size(), UsualBlockBytes), ToRLE(page)) == ToRLE(Turned(page, turn)));
}

TEST(RLERotation, TurnsTheLargestPage)
{
    constexpr int Edge = MaxImageSize;
    const auto turned = [](ImageRotation turn) {
        // The rectangle leaves 5 white lines above and 9 white columns on its right. The unequal
        // margins tell the turns apart: turned right, the 5 lie on the right and the 9 below.
        return RunPump(NewRLETurn(turn, {Edge, Edge}, UsualBlockBytes), LinesWithRect(Edge, {0, 5, Edge - 9, Edge}));
    };
    EXPECT_TRUE(turned(Right) == LinesWithRect(Edge, {0, 0, Edge - 5, Edge - 9}));
    EXPECT_TRUE(turned(Left) == LinesWithRect(Edge, {5, 9, Edge, Edge}));
    EXPECT_TRUE(turned(Down) == LinesWithRect(Edge, {9, 0, Edge, Edge - 5}));
}

TEST(RLERotation, FailsOnAPageThatEndsEarlyAndLeavesNoFile)
{
    const CScratchFolder folder;
    for (const ImageRotation turn : Turns) {
        Bytes output;
        CPipeLine pipeLine;
        // The page has 39 lines where the turn is told 40.
        pipeLine.AddPipe(1000) << std::make_unique<CBytesSourcePump>(ToRLE(RandomBilevelPage(40, 39, 0.5, 5)))
                               << NewRLETurn(turn, {40, 40}, 100) << std::make_unique<CBytesSinkPump>(output);
        EXPECT_EQ(pipeLine.Run(), RunResult::Aborted);
        // The pipeline still exists here, so the files must be gone once the run ends, not only
        // when the pumps are destroyed.
        EXPECT_THAT(folder.TempFiles(), IsEmpty());
    }
}

TEST(RLERotation, RefusesABandWhoseRunsPassTheLimitAndLeavesNoFile)
{
    // A white band goes to its file first; some 770 of the densest lines then fill the 50 MB of the next.
    constexpr int BandLines = 800;
    CPixels stripes(MaxImageSize, 1);
    for (int x = 0; x < stripes.Width; x += 2)
        stripes.At(x, 0) = CPixels::Black;
    const Bytes denseLine = ToRLE(stripes);
    Bytes lines = LinesWithRect(BandLines, {});
    // The dense lines take about 52 MB; reserving avoids copying them repeatedly as the buffer
    // grows.
    lines.reserve(lines.size() + BandLines * denseLine.size());
    for (int y = 0; y < BandLines; ++y)
        lines.insert(lines.end(), denseLine.begin(), denseLine.end());

    const CScratchFolder folder;
    // The height is chosen so that a band has BandLines lines. Only two bands are supplied, since
    // the second one already fails.
    const CSize size{MaxImageSize, CPump::MaxPorts * BandLines};
    EXPECT_EQ(ErrorKeyOf([&] { RunPump(NewRLETurn(Right, size, UsualBlockBytes), lines); }),
              "ERR_MORVL_HUGERLEIMAGE_OVERFLOW");
    EXPECT_THAT(folder.TempFiles(), IsEmpty());
}

TEST(HugeRLEImage, GrowsInPlaceUpToItsLimit)
{
    constexpr int LimitBytes = 1'000'000;
    CHugeRLEImage image(10, RunBytes, LimitBytes);
    CRun* const first = image.AddLines(1, RunBytes);
    *first = RLETerminator;
    // Together with the first run this fills the limit to the last byte. The pointer taken before
    // must stay valid, so the store may not move as it grows; one more run must then fail.
    std::fill_n(image.AddLines(1, LimitBytes - RunBytes), LimitBytes / RunBytes - 1, CRun{});

    EXPECT_EQ(image.Lines(), first);
    EXPECT_TRUE(first->IsTerminator());
    EXPECT_EQ(ErrorKeyOf([&] { image.AddLines(1, RunBytes); }), "ERR_MORVL_HUGERLEIMAGE_OVERFLOW");
}
