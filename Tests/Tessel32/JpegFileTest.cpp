#include "ImageFile.h"
#include "JpegLibrary.h"
#include "JpegStreams.h"
#include "LibTiff.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "Tiff/TiffTestFiles.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

// A page of the samples that a stream holds: luminance, or luminance and offset chroma.
CPixels SamplePage(int channels, int width = 75, int height = 53)
{
    CPixels page = RandomPage(width, height, channels, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < channels; ++channel)
                page.At(x, y, channel) = 60 + (x + (channel + 1) * y) / 4 % 128 + page.At(x, y, channel) % 8;
        }
    }
    return page;
}

// Between the samples of a stream and the lines of the types Gray8 and YCC, either way.
CPixels Exchanged(CPixels page)
{
    for (size_t i = 0; i < page.Samples.size(); ++i)
        page.Samples[i] ^= page.Channels == 1 ? 0xFF : i % 3 == 0 ? 0 : 0x80;
    return page;
}

Bytes Rows(const CPixels& page, int first, int count)
{
    const int rowBytes = page.Width * page.Channels;
    return {page.Samples.begin() + first * rowBytes, page.Samples.begin() + (first + count) * rowBytes};
}

Bytes Encode(
    const CPixels& page, const CJpegOptions& setOptions = [](auto&) {})
{
    return EncodeJpeg(page, page.Channels == 1 ? JCS_GRAYSCALE : page.Channels == 3 ? JCS_YCbCr : JCS_CMYK, setOptions);
}

CJpegOptions Density(int unit, int x, int y)
{
    return [=](jpeg_compress_struct& codec) {
        codec.density_unit = unit;
        codec.X_density = x;
        codec.Y_density = y;
    };
}

// The stream that a page of 300 by 204 dpi is to become.
Bytes EncodeAsWritten(const CPixels& page)
{
    return Encode(page, [&](jpeg_compress_struct& codec) {
        Density(1, 300, 204)(codec);
        jpeg_set_quality(&codec, page.Channels == 1 ? 25 : 75, TRUE);
    });
}

constexpr uint8_t FrameMarker = 0xC0;
constexpr uint8_t RestartIntervalMarker = 0xDD;
constexpr uint8_t ProgressiveFrameMarker = 0xC2;
constexpr uint8_t ArithmeticFrameMarker = 0xCA;

// Of a stream that is made by hand: the components, by their numbers from 1, and the coefficients, in zigzag order.
struct CScan {
    std::vector<uint8_t> Components;
    uint8_t First = 0;
    uint8_t Last = 0;
    size_t DataBytes = 1;
    uint8_t Points = 0; // the point transforms of the previous scan and of this one, in nibbles
};

// A stream that claims a page, whose scans hold only so many bytes of zeros. Its Huffman tables give the one symbol 0
// the code "0", which codes an empty difference or the end of a block; arithmetic coding needs no tables.
Bytes MakeStream(uint8_t frameMarker, int width, int height, int components, const std::vector<CScan>& scans)
{
    Bytes stream{0xFF, 0xD8};
    const auto addSegment = [&](uint8_t marker, Bytes body) {
        stream.insert(stream.end(), {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)});
        stream.insert(stream.end(), body.begin(), body.end());
    };
    Bytes quantization(65, 1);
    quantization[0] = 0;
    addSegment(0xDB, quantization);
    Bytes frame{8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), uint8_t(components)};
    for (int component = 1; component <= components; ++component)
        frame.insert(frame.end(), {uint8_t(component), 0x11, 0});
    addSegment(frameMarker, frame);
    if (frameMarker != ArithmeticFrameMarker) {
        for (const uint8_t tableClass : {0x00, 0x10}) {
            Bytes table(18, 0);
            table[0] = tableClass;
            table[1] = 1;
            addSegment(0xC4, table);
        }
    }
    for (const CScan& scan : scans) {
        Bytes header{uint8_t(scan.Components.size())};
        for (const uint8_t component : scan.Components)
            header.insert(header.end(), {component, 0});
        header.insert(header.end(), {scan.First, scan.Last, scan.Points});
        addSegment(ScanMarker, header);
        stream.resize(stream.size() + scan.DataBytes, 0);
    }
    stream.insert(stream.end(), {0xFF, 0xD9});
    return stream;
}

// As the library codes a blank grey page in arithmetic coding, one line at a time, so that no page need be held.
Bytes EncodeBlankArithmeticPage(int width, int height)
{
    const Bytes white(width, 255);
    return EncodeJpegRows(
        {width, height, 1, JCS_GRAYSCALE}, [](jpeg_compress_struct& codec) { codec.arith_code = TRUE; },
        [&](int) { return white.data(); });
}

// The scan scripts that writers use.
enum class Script { Defaults, Progressive, EachLuminanceCoefficient, EachLuminanceCoefficientInTwoSteps };

constexpr Script Scripts[] = {Script::Defaults, Script::Progressive, Script::EachLuminanceCoefficient,
                              Script::EachLuminanceCoefficientInTwoSteps};

// As a writer sets them for a page of so many channels, with the chroma sampled as the library does or in full.
CJpegOptions ScansOf(Script script, int channels, bool isArithmetic, bool hasFullChroma = false)
{
    const bool isEach = script == Script::EachLuminanceCoefficient;
    std::vector<jpeg_scan_info> scans;
    if (isEach || script == Script::EachLuminanceCoefficientInTwoSteps)
        scans = EachLuminanceCoefficient(channels, !isEach);
    return [=](jpeg_compress_struct& codec) {
        codec.arith_code = isArithmetic;
        if (hasFullChroma)
            codec.comp_info[0].h_samp_factor = codec.comp_info[0].v_samp_factor = 1;
        if (script == Script::Progressive)
            jpeg_simple_progression(&codec);
        if (!scans.empty()) {
            codec.scan_info = scans.data();
            codec.num_scans = static_cast<int>(scans.size());
        }
    };
}

// A blank page that a stream of a hundred scans claims in 2 KB, each scan a pass over the page.
constexpr int HollowSide = 20000;
constexpr int HollowScans = 100;

// Its scans, with a restart marker after so many rows of blocks, if any.
CJpegOptions EachCoefficientArithmetically(int restartRows = 0)
{
    return [=, script = EachCoefficientInTwoSteps(HollowScans)](jpeg_compress_struct& codec) {
        codec.arith_code = TRUE;
        codec.restart_in_rows = restartRows;
        codec.scan_info = script.data();
        codec.num_scans = static_cast<int>(script.size());
    };
}

// Of the coded data of each scan: where it begins, and where the marker after it stands.
std::vector<std::pair<size_t, size_t>> FindScanData(const Bytes& stream)
{
    const Bytes scanMarker{0xFF, ScanMarker};
    std::vector<std::pair<size_t, size_t>> scans;
    for (auto scan = std::ranges::search(stream, scanMarker).begin(); scan != stream.end();
         scan = std::ranges::search(scan + 2, stream.end(), scanMarker.begin(), scanMarker.end()).begin()) {
        const size_t begin = scan - stream.begin() + 2 + (scan[2] << 8 | scan[3]);
        size_t end = begin;
        while (stream[end] != 0xFF || stream[end + 1] == 0 || (stream[end + 1] & 0xF8) == JPEG_RST0)
            ++end;
        scans.emplace_back(begin, end);
    }
    return scans;
}

// The largest page whose scans every writer's script may take: A3 at 600 dpi.
constexpr int A3Width = 7016;
constexpr int A3Height = 9921;

class JpegFile : public testing::Test {
protected:
    std::unique_ptr<CImageFile> Open(const Bytes& file, ImageColorType type = ImageColorType::Native,
                                     bool invert = false)
    {
        return CImageFile::Open(m_folder.Write("page", file), type, invert);
    }

    Bytes Read(const Bytes& file, CLineRange lines = {})
    {
        const auto page = Open(file);
        return RunSourceInEveryPipe([&] { return page->CreateReadPipe(lines); });
    }

    Bytes Write(const CPixels& page, ImageFileFormat format, CPipeShape shape = {})
    {
        const CPageLayout layout{page.Channels == 1 ? ImageColorType::Gray8 : ImageColorType::YCC,
                                 page.Width,
                                 page.Height,
                                 {300, rational(407, 2)}};
        const auto file =
            CImageFile::Create(m_folder.Name("new"), layout, {format, ImageCompression::Jpeg, {8, page.Channels}});
        RunSink(file->CreateWritePump(), Exchanged(page).Samples, shape);
        return m_folder.Read("new");
    }

    CScratchFolder m_folder;
};

TEST_F(JpegFile, ReadsWhatTheLibraryDecodesWholeAndInPart)
{
    for (const int channels : {1, 3}) {
        const Bytes file = Encode(SamplePage(channels));
        const CPixels expected = Exchanged(DecodeJpeg(file));
        EXPECT_EQ(Read(file), expected.Samples);
        EXPECT_EQ(Read(file, {10, 10}), Rows(expected, 10, 10));
    }
}

TEST_F(JpegFile, ReadsTheScansOfEveryWriterAsTheLibraryDecodesThem)
{
    for (const Script script : Scripts) {
        for (const int channels : {1, 3}) {
            for (const bool isArithmetic : {false, true}) {
                const Bytes file = Encode(SamplePage(channels), ScansOf(script, channels, isArithmetic));
                EXPECT_EQ(Read(file), Exchanged(DecodeJpeg(file)).Samples)
                    << ToNumber(script) << ", " << channels << ", " << isArithmetic;
            }
        }
    }
}

TEST_F(JpegFile, InvertsOnRequest)
{
    const Bytes file = Encode(SamplePage(1));
    EXPECT_EQ(RunSource(Open(file, ImageColorType::Gray8, true)->CreateReadPipe()), DecodeJpeg(file).Samples);
}

TEST_F(JpegFile, KeepsALargeProgressivePageInTemporaryFiles)
{
    const Bytes file = Encode(SamplePage(3, 801, 603), [](auto& codec) { jpeg_simple_progression(&codec); });
    EXPECT_EQ(RunSource(Open(file)->CreateReadPipe()), Exchanged(DecodeJpeg(file)).Samples);
    EXPECT_TRUE(m_folder.TempFiles().empty());

    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    EXPECT_EQ(ErrorKeyOf([&] { Read(file); }), "ERR_FILE");
}

TEST_F(JpegFile, RefusesAFloodOfEmptyScans)
{
    Bytes file = Encode(SamplePage(1), [](auto& codec) { jpeg_simple_progression(&codec); });
    const Bytes scanHeader(file.begin() + FindMarker(file, ScanMarker), file.begin() + FindCodedData(file));
    for (int i = 0; i < 100; ++i)
        file.insert(file.end() - 2, scanHeader.begin(), scanHeader.end());
    EXPECT_EQ(ErrorKeyOf([&] { Read(file); }), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
}

TEST_F(JpegFile, ReadsAStreamThatIsCodedInRGB)
{
    const Bytes file = Encode(SamplePage(3), [](jpeg_compress_struct& codec) {
        codec.in_color_space = JCS_RGB;
        jpeg_set_colorspace(&codec, JCS_RGB);
    });
    const CPixels expected = DecodeJpeg(file);
    const Bytes lines = RunSource(Open(file, ImageColorType::RGB)->CreateReadPipe());
    EXPECT_LT(MeanDifference(FromLines(lines, ImageColorType::RGB, expected.Width), expected), 2);
}

TEST_F(JpegFile, ReadsATruncatedFileToItsEnd)
{
    Bytes file = Encode(SamplePage(3));
    file.resize((FindCodedData(file) + file.size()) / 2);
    EXPECT_EQ(Read(file), Exchanged(DecodeJpeg(file)).Samples);

    // A blank page whose tables are its own takes the least that its blocks can take.
    for (const bool isProgressive : {false, true}) {
        Bytes blank = Encode(CPixels(800, 600, 3, 255), [&](jpeg_compress_struct& codec) {
            codec.optimize_coding = TRUE;
            if (isProgressive)
                jpeg_simple_progression(&codec);
        });
        blank.resize(FindCodedData(blank) + (blank.size() - FindCodedData(blank)) / 4);
        EXPECT_EQ(Read(blank), Exchanged(DecodeJpeg(blank)).Samples) << isProgressive;
    }

    // Within any of many scans, or between two of them.
    for (const bool isArithmetic : {false, true}) {
        const Bytes whole = Encode(SamplePage(3), ScansOf(Script::EachLuminanceCoefficientInTwoSteps, 3, isArithmetic));
        const auto scans = FindScanData(whole);
        for (size_t scan = 1; scan < scans.size(); scan += 6) {
            const auto [begin, end] = scans[scan];
            for (const size_t cut : {(begin + end) / 2, end}) {
                const Bytes part(whole.begin(), whole.begin() + cut);
                EXPECT_EQ(Read(part), Exchanged(DecodeJpeg(part)).Samples) << isArithmetic << ", " << cut;
            }
        }
    }
}

TEST_F(JpegFile, ReadsAStreamInAFileOfAnyLength)
{
    // Terabytes after the end of the stream, which the file system keeps as a hole.
    const Bytes file = Encode(SamplePage(1));
    const CUnicodeString name = m_folder.Write("page", file);
    if (truncate(m_folder.Path("page").c_str(), int64_t{5} << 40) != 0)
        GTEST_SKIP() << "The file system holds no file of that length.";
    EXPECT_EQ(RunSource(CImageFile::Open(name)->CreateReadPipe()), Exchanged(DecodeJpeg(file)).Samples);
}

TEST_F(JpegFile, RefusesAStreamThatItsDataOrItsScansCannotFill)
{
    // The first two streams, of 151 and 1,240 bytes, once took half a minute or more and 6 GB of temporary files.
    const CScan colourDC{{1, 2, 3}};
    std::vector<CScan> hundredScans{colourDC};
    for (uint8_t i = 0; i < 99; ++i)
        hundredScans.push_back({{uint8_t(1 + i % 3)}, 1, 63});

    // A grey page of 16384 blocks. At a bit a block, each DC scan needs 2048 bytes: 300 bytes are more than an eighth.
    const CScan grayDC{{1}, 0, 0, 300};
    const std::vector<CScan> refiningScans{
        {{1}, 0, 0, 300, 0x02}, {{1}, 0, 0, 300, 0x21}, {{1}, 0, 0, 300, 0x10}, {{1}, 1, 63}};
    const std::vector<CScan> refiningPastTheData{
        {{1}, 0, 0, 300, 0x03}, {{1}, 0, 0, 1, 0x32}, {{1}, 0, 0, 1, 0x21}, {{1}, 0, 0, 1, 0x10}};
    const std::vector<CScan> repeatingScans{grayDC, {{1}, 1, 63}, {{1}, 1, 63}};
    std::vector<CScan> moreScansThanWritersUse{grayDC};
    for (uint8_t coefficient = 1; moreScansThanWritersUse.size() <= 100; coefficient = coefficient % 63 + 1)
        moreScansThanWritersUse.push_back(
            {{1}, coefficient, coefficient, 1, uint8_t(moreScansThanWritersUse.size() < 64 ? 0x01 : 0x10)});

    const std::string invalid = "ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR";
    const struct {
        const char* What;
        Bytes Stream;
        std::string Error;
    } cases[] = {
        {"a progressive scan", MakeStream(ProgressiveFrameMarker, 32000, 32000, 3, {colourDC}), invalid},
        {"a hundred scans", MakeStream(ProgressiveFrameMarker, 32000, 32000, 3, hundredScans), invalid},
        {"a baseline scan", MakeStream(FrameMarker, 32000, 32000, 1, {{{1}, 0, 63, 100}}), invalid},
        {"an arithmetic scan of a page beyond the store",
         MakeStream(ArithmeticFrameMarker, 32000, 32000, 3, {colourDC}), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE"},
        {"a scan with an eighth of its data", MakeStream(ProgressiveFrameMarker, 1024, 1024, 1, {grayDC}), ""},
        {"scans that refine", MakeStream(ProgressiveFrameMarker, 1024, 1024, 1, refiningScans), ""},
        {"scans that refine past the data", MakeStream(ProgressiveFrameMarker, 1024, 1024, 1, refiningPastTheData),
         invalid},
        {"scans that repeat", MakeStream(ProgressiveFrameMarker, 1024, 1024, 1, repeatingScans),
         "ERR_TSL32_UNSUPPORTED_IMAGE_FILE"},
        {"more scans than writers use", MakeStream(ProgressiveFrameMarker, 1024, 1024, 1, moreScansThanWritersUse),
         "ERR_TSL32_UNSUPPORTED_IMAGE_FILE"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        if (test.Error.empty())
            EXPECT_EQ(Read(test.Stream), Exchanged(DecodeJpeg(test.Stream)).Samples);
        else
            EXPECT_EQ(ErrorKeyOf([&] { Read(test.Stream); }), test.Error);
        EXPECT_TRUE(m_folder.TempFiles().empty());
    }
}

TEST_F(JpegFile, ReadsAHugeBlankPageThatArithmeticCodingHoldsInAFewBytes)
{
    // The coder leaves out the zeros that would end its data, so that a billion pixels take five bytes of it.
    const Bytes file = EncodeBlankArithmeticPage(32000, 32000);
    ASSERT_EQ(file.size() - FindCodedData(file), 7u); // with the end-of-image marker
    const Bytes band = EncodeBlankArithmeticPage(32000, 8);
    EXPECT_EQ(RunSource(Open(file)->CreateReadPipe({0, 8})), Exchanged(DecodeJpeg(band)).Samples);
}

TEST_F(JpegFile, RefusesMoreCoefficientsThanARealPageHas)
{
    // This page has 8.5 million blocks of 128 bytes, and just enough data for them.
    const CScan grayDC{{1}, 0, 0, 140'000};
    EXPECT_EQ(ErrorKeyOf([&] { Read(MakeStream(ProgressiveFrameMarker, 32000, 17000, 1, {grayDC})); }),
              "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");

    // A stream of one scan needs no store.
    const Bytes baseline = MakeStream(FrameMarker, 32000, 17000, 1, {{{1}, 0, 63, 280'000}});
    EXPECT_EQ(RunSource(Open(baseline)->CreateReadPipe({0, 8})), Bytes(32000 * 8, 127));
}

TEST_F(JpegFile, AdmitsTheScansOfEveryWriterOnAPageOfA3At600Dpi)
{
    // Only the headers of the scans matter, so each stream is that of a small page whose frame claims the large one.
    // The data of a stream is weighed against its page first: zeros behind the end of the image, which the decoder
    // never reads, stand in for the data of the rows, a byte for every 16 blocks of the page with full chroma. With no
    // folder for temporary files, a stream of several scans is refused before its first pass, or fails as soon as its
    // first pass outgrows the memory of its store.
    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    for (const Script script : Scripts) {
        for (const int channels : {1, 3}) {
            for (const bool hasFullChroma : {false, channels == 3}) {
                for (const bool isArithmetic : {false, true}) {
                    const Bytes small =
                        Encode(SamplePage(channels, 16, 16), ScansOf(script, channels, isArithmetic, hasFullChroma));
                    Bytes stream = WithPageSize(small, A3Width, A3Height);
                    stream.resize(stream.size() + size_t{A3Width} * A3Height * channels / DCTSIZE2 / 16, 0);
                    const std::string expected = script == Script::Defaults ? "" : "ERR_FILE";
                    EXPECT_EQ(ErrorKeyOf([&] {
                                  Read(stream, {0, 8});
                              }),
                              expected)
                        << ToNumber(script) << ", " << channels << ", " << hasFullChroma << ", " << isArithmetic;
                }
            }
        }
    }
}

TEST_F(JpegFile, RefusesScansThatPassOverTheirPageTooOftenBeforeTheFirstPass)
{
    // The hollow page of the first stream, of 1.8 KB, once took 21 s and 1.5 GB of temporary files to prepare.
    const Bytes commentSegment{0xFF, 0xFE, 0, 5, 'p', 'a', 'd'};
    const Bytes fillBytes{0xFF, 0xFF, 0xFF};
    const auto beforeEachScan = [scanMarker = Bytes{0xFF, ScanMarker}](const Bytes& stream, const Bytes& bytes) {
        Bytes changed;
        for (auto rest = stream.begin(); rest != stream.end();) {
            const auto scan = std::ranges::search(std::ranges::subrange(rest + 1, stream.end()), scanMarker).begin();
            changed.insert(changed.end(), rest, scan);
            if (scan != stream.end())
                changed.insert(changed.end(), bytes.begin(), bytes.end());
            rest = scan;
        }
        return changed;
    };
    const CPixels blank(16, 16, 1, 255);
    const Bytes plain = Encode(blank, EachCoefficientArithmetically());
    const struct {
        const char* What;
        Bytes Stream;
    } cases[] = {
        {"the scans alone", plain},
        {"a comment before each scan", beforeEachScan(plain, commentSegment)},
        {"fill bytes before each scan", beforeEachScan(plain, fillBytes)},
        {"restart markers in the scans", Encode(blank, EachCoefficientArithmetically(1))},
        {"a scan for each coefficient of the luminance",
         Encode(blank, ScansOf(Script::EachLuminanceCoefficient, 1, true))},
    };
    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        EXPECT_EQ(Read(test.Stream), Exchanged(DecodeJpeg(test.Stream)).Samples);
        const Bytes hollow = WithPageSize(test.Stream, HollowSide, HollowSide);
        EXPECT_EQ(ErrorKeyOf([&] { Read(hollow, {0, 8}); }), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
    }
}

TEST_F(JpegFile, CountsTheScansAsTheyBeginWhereTheirHeadersCannotBeFollowed)
{
    // The components share one number. The library tells them apart in a way of its own where a scan names them all,
    // as the two scans of the DC do, and the headers ahead are not followed past those. Each coefficient of the
    // luminance follows in two steps, until there are as many scans as a stream may have, and then one more.
    const auto sharedNumbers = [](int scanCount) {
        const std::vector<jpeg_scan_info> luminance = EachCoefficientInTwoSteps(scanCount - 1);
        std::vector<jpeg_scan_info> script{{3, {0, 1, 2}, 0, 0, 0, 1}, {3, {0, 1, 2}, 0, 0, 1, 0}};
        script.insert(script.end(), luminance.begin() + 1, luminance.end());
        return [script](jpeg_compress_struct& codec) {
            for (jpeg_component_info& component : std::span(codec.comp_info, codec.num_components))
                component.component_id = 1;
            codec.scan_info = script.data();
            codec.num_scans = static_cast<int>(script.size());
        };
    };
    const Bytes file = Encode(SamplePage(3), sharedNumbers(HollowScans));
    EXPECT_EQ(Read(file), Exchanged(DecodeJpeg(file)).Samples);
    EXPECT_EQ(ErrorKeyOf([&] { Read(Encode(SamplePage(3), sharedNumbers(HollowScans + 1))); }),
              "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
}

TEST_F(JpegFile, TakesItsResolutionFromTheDensity)
{
    const auto resolutionOf = [&](int unit, int x, int y) {
        return Open(Encode(SamplePage(1), Density(unit, x, y)))->Layout().Resolution;
    };
    EXPECT_EQ(resolutionOf(1, 204, 98), CResolution(204, 98));
    EXPECT_EQ(resolutionOf(2, 118, 50), CResolution({118 * 254, 100}, 127));
    EXPECT_EQ(resolutionOf(0, 72, 72), DefaultResolution);
    EXPECT_EQ(resolutionOf(1, 0, 72), CResolution(300, 72));
}

TEST_F(JpegFile, RefusesWhatItCannotRead)
{
    EXPECT_EQ(ErrorKeyOf([&] { Open(Encode(SamplePage(4))); }), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");

    Bytes file = Encode(SamplePage(1));
    EXPECT_EQ(ErrorKeyOf([&] {
                  Open({file.begin(), file.begin() + 40});
              }),
              "ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR");

    // A second frame, where the stream should end.
    const size_t frame = FindMarker(file, FrameMarker);
    const Bytes frameHeader(file.begin() + frame, file.begin() + frame + 13);
    file.insert(file.end() - 2, frameHeader.begin(), frameHeader.end());
    EXPECT_EQ(ErrorKeyOf([&] { Read(file); }), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
}

TEST_F(JpegFile, WritesTheStreamThatTheLibraryWrites)
{
    for (const CPixels& page : {SamplePage(1), SamplePage(3), RandomPage(400, 300, 3, 2), SamplePage(3, 1, 1)}) {
        EXPECT_EQ(Write(page, ImageFileFormat::Jpeg), EncodeAsWritten(page));
        EXPECT_EQ(Write(page, ImageFileFormat::Jpeg, {1, 1001}), EncodeAsWritten(page));
    }
}

// How another writer lays a stream out in a TIFF file; the positions are within the stream.
struct CStreamLayout {
    size_t HeaderSize;
    std::vector<size_t> StripStarts;
    int RowsPerStrip;
    size_t GapBytes = 0; // of junk before each strip
    int Photometric = PHOTOMETRIC_YCBCR;
};

// The tags may be changed, or left out with empty fields.
Bytes MakeTiff(CSize size, int channels, const Bytes& stream, const CStreamLayout& layout,
               const CHandMadeTiff::CTags& changes = {})
{
    Bytes data(stream.begin(), stream.begin() + layout.StripStarts.front());
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    for (size_t i = 0; i < layout.StripStarts.size(); ++i) {
        const size_t end = i + 1 < layout.StripStarts.size() ? layout.StripStarts[i + 1] : stream.size();
        data.insert(data.end(), layout.GapBytes, 0x55);
        offsets.push_back(data.size());
        sizes.push_back(end - layout.StripStarts[i]);
        data.insert(data.end(), stream.begin() + layout.StripStarts[i], stream.begin() + end);
    }

    const CHandMadeTiff tiff = CHandMadeTiff(size.cx, size.cy, COMPRESSION_OJPEG, data)
                                   .With({
                                       {TIFFTAG_BITSPERSAMPLE, Shorts(std::vector<uint32_t>(channels, 8))},
                                       {TIFFTAG_PHOTOMETRIC, Shorts({uint32_t(layout.Photometric)})},
                                       {TIFFTAG_STRIPOFFSETS, Longs(offsets)},
                                       {TIFFTAG_SAMPLESPERPIXEL, Shorts({uint32_t(channels)})},
                                       {TIFFTAG_ROWSPERSTRIP, Longs({uint32_t(layout.RowsPerStrip)})},
                                       {TIFFTAG_STRIPBYTECOUNTS, Longs(sizes)},
                                       {TIFFTAG_JPEGPROC, Shorts({JPEGPROC_BASELINE})},
                                       {TIFFTAG_JPEGIFOFFSET, Longs({0})},
                                       {TIFFTAG_JPEGIFBYTECOUNT, Longs({uint32_t(layout.HeaderSize)})},
                                   });
    const uint32_t dataOffset = tiff.ToBytes().size() - data.size();
    for (uint32_t& offset : offsets)
        offset += dataOffset;
    return tiff.With({{TIFFTAG_STRIPOFFSETS, Longs(offsets)}, {TIFFTAG_JPEGIFOFFSET, Longs({dataOffset})}})
        .With(changes)
        .ToBytes();
}

Bytes MakeTiff(const CPixels& page, const Bytes& stream, const CStreamLayout& layout,
               const CHandMadeTiff::CTags& changes = {})
{
    return MakeTiff({page.Width, page.Height}, page.Channels, stream, layout, changes);
}

// libtiff gives colour as it is coded: for each square of four pixels their luminances, then one Cb and one Cr.
CPixels FromSubsampled(const Bytes& squares, int width, int height)
{
    CPixels page(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* const square = &squares[6 * (y / 2 * CeilDiv(width, 2) + x / 2)];
            std::ranges::copy(Bytes{square[y % 2 * 2 + x % 2], square[4], square[5]}, &page.At(x, y));
        }
    }
    return page;
}

using JpegInTiff = JpegFile;

TEST_F(JpegInTiff, IsReadByLibTiff)
{
    for (const int channels : {1, 3}) {
        const CPixels page = SamplePage(channels);
        Write(page, ImageFileFormat::Tiff);
        const CLibTiff tiff = OpenLibTiff(m_folder.Path("new"));
        Bytes strip(TIFFStripSize(tiff.get()));
        ASSERT_EQ(TIFFReadEncodedStrip(tiff.get(), 0, strip.data(), -1), std::ssize(strip));

        const CPixels expected = DecodeJpeg(EncodeAsWritten(page));
        if (channels == 1)
            EXPECT_EQ(strip, expected.Samples);
        else
            EXPECT_LT(MeanDifference(FromSubsampled(strip, page.Width, page.Height), expected), 0.5);
    }
}

TEST_F(JpegInTiff, IsWrittenAsAHeaderAndOneStripThatMakeAStream)
{
    for (const int channels : {1, 3}) {
        const CPixels page = SamplePage(channels);
        const Bytes stream = EncodeAsWritten(page);
        const Bytes file = Write(page, ImageFileFormat::Tiff);

        const CLibTiff tiff = OpenLibTiff(m_folder.Path("new"));
        uint64_t headerOffset = 0;
        uint64_t headerSize = 0;
        TIFFGetField(tiff.get(), TIFFTAG_JPEGIFOFFSET, &headerOffset);
        TIFFGetField(tiff.get(), TIFFTAG_JPEGIFBYTECOUNT, &headerSize);
        EXPECT_EQ(headerSize, FindCodedData(stream));
        EXPECT_EQ(TIFFNumberOfStrips(tiff.get()), 1u);
        EXPECT_EQ(TIFFGetStrileOffset(tiff.get(), 0), headerOffset + headerSize);
        const auto streamBegin = file.begin() + headerOffset;
        EXPECT_EQ(Bytes(streamBegin, streamBegin + headerSize + TIFFGetStrileByteCount(tiff.get(), 0)), stream);

        const CPixels expected = Exchanged(DecodeJpeg(stream));
        EXPECT_EQ(Read(file), expected.Samples);
        EXPECT_EQ(Read(file, {5, 10}), Rows(expected, 5, 10));
    }
}

TEST_F(JpegInTiff, IsReadWhereverItsHeadersStand)
{
    const CPixels page = RandomPage(75, 53, 3, 1);
    const Bytes stream = Encode(page);
    const size_t scan = FindMarker(stream, ScanMarker);
    const size_t data = FindCodedData(stream);
    const CStreamLayout layouts[] = {
        {data, {data}, page.Height, 3},          // apart from the strip
        {scan, {scan}, page.Height, 3},          // that of the scan in the strip
        {data, {0}, page.Height},                // all in the strip
        {stream.size(), {data, data + 100}, 32}, // the whole stream as the header
    };
    for (const CStreamLayout& layout : layouts)
        EXPECT_EQ(Read(MakeTiff(page, stream, layout)), Exchanged(DecodeJpeg(stream)).Samples) << &layout - layouts;
}

// Some writers leave out the tags that the stream repeats or makes plain: its process, the length of its header, or,
// where the header is the whole stream, the place of its one strip.
TEST_F(JpegInTiff, IsReadWithoutTheTagsThatItsStreamMakesPlain)
{
    // As a scanner makes its pages, at a tenth of their size: 2 by 2 chroma, and no whole row of blocks at the end.
    const CPixels page = SamplePage(3, 416, 87);
    const Bytes stream = Encode(page);
    const size_t data = FindCodedData(stream);
    const CStreamLayout whole{stream.size(), {0}, page.Height};
    const CStreamLayout apart{data, {data}, page.Height, 3};
    const CHandMadeTiff::CField none;
    const std::pair<CStreamLayout, CHandMadeTiff::CTags> cases[] = {
        {whole, {}},
        {whole, {{TIFFTAG_STRIPOFFSETS, none}, {TIFFTAG_STRIPBYTECOUNTS, none}}},
        {whole, {{TIFFTAG_JPEGIFBYTECOUNT, none}}},
        {whole, {{TIFFTAG_JPEGPROC, none}}},
        {whole,
         {{TIFFTAG_STRIPOFFSETS, none},
          {TIFFTAG_STRIPBYTECOUNTS, none},
          {TIFFTAG_ROWSPERSTRIP, none},
          {TIFFTAG_JPEGIFBYTECOUNT, none},
          {TIFFTAG_JPEGPROC, none}}},
        {apart, {{TIFFTAG_JPEGIFBYTECOUNT, none}}},
    };
    const Bytes expected = Exchanged(DecodeJpeg(stream)).Samples;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Read(MakeTiff(page, stream, cases[i].first, cases[i].second)) == expected) << "case " << i;
}

TEST_F(JpegInTiff, StartsItsCodingAfreshInEachStrip)
{
    enum class Markers { EndStrips, BeginStrips, Missing, MissingAndNotAnnounced };
    for (const int channels : {1, 3}) {
        const CPixels page = RandomPage(75, 53, channels, 1);
        const int rowsPerStrip = channels == 1 ? 8 : 16;
        const Bytes original = Encode(page, [](jpeg_compress_struct& codec) { codec.restart_in_rows = 1; });
        for (const Markers markers :
             {Markers::EndStrips, Markers::BeginStrips, Markers::Missing, Markers::MissingAndNotAnnounced}) {
            Bytes stream = original;
            if (markers == Markers::MissingAndNotAnnounced)
                stream[FindMarker(stream, RestartIntervalMarker) + 5] = 0;

            std::vector<size_t> starts{FindCodedData(stream)};
            for (int strip = 1; strip * rowsPerStrip < page.Height; ++strip) {
                const size_t marker = FindMarker(stream, JPEG_RST0 + strip - 1);
                starts.push_back(markers == Markers::EndStrips ? marker + 2 : marker);
                if (markers >= Markers::Missing)
                    stream.erase(stream.begin() + marker, stream.begin() + marker + 2);
            }
            const int photometric = channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_YCBCR;
            const Bytes file = MakeTiff(page, stream, {starts.front(), starts, rowsPerStrip, 3, photometric});
            EXPECT_EQ(Read(file), Exchanged(DecodeJpeg(original)).Samples) << channels << ", " << ToNumber(markers);
        }
    }
}

TEST_F(JpegInTiff, TakesItsHeightFromTheDirectoryAndGrayAsLuminance)
{
    const CPixels page = SamplePage(1);
    const Bytes stream = Encode(page);
    const size_t data = FindCodedData(stream);
    for (const int heightInFrame : {8, page.Height, 200}) {
        Bytes changed = stream;
        changed[FindMarker(stream, FrameMarker) + 6] = heightInFrame;
        const Bytes file = MakeTiff(page, changed, {data, {data}, page.Height, 0, PHOTOMETRIC_MINISBLACK});
        EXPECT_EQ(Read(file), Exchanged(DecodeJpeg(stream)).Samples);
    }
}

TEST_F(JpegInTiff, RefusesAStreamOfAnotherWidthOrSampleCount)
{
    const CPixels page = SamplePage(3);
    for (const Bytes& stream : {Encode(SamplePage(3, page.Width + 1)), Encode(SamplePage(1))}) {
        const size_t data = FindCodedData(stream);
        const Bytes file = MakeTiff(page, stream, {data, {data}, page.Height});
        EXPECT_EQ(ErrorKeyOf([&] { Read(file); }), "ERR_TSL32_INVALID_IMAGE_FILE");
    }
}

TEST_F(JpegInTiff, WeighsTheScansAgainstThePageOfTheDirectory)
{
    // The frame claims a band of the page, which the scans may pass over as often as they like; the page they may not.
    const Bytes stream = Encode(CPixels(HollowSide, 16, 1, 255), EachCoefficientArithmetically());
    const size_t data = FindCodedData(stream);
    const CStreamLayout layout{data, {data}, HollowSide, 0, PHOTOMETRIC_MINISBLACK};
    EXPECT_EQ(Read(MakeTiff({HollowSide, 16}, 1, stream, layout)), Exchanged(DecodeJpeg(stream)).Samples);

    setenv("TMPDIR", m_folder.Path("missing").c_str(), 1);
    const Bytes page = MakeTiff({HollowSide, HollowSide}, 1, stream, layout);
    EXPECT_EQ(ErrorKeyOf([&] { Read(page, {0, 8}); }), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
}

} // namespace
