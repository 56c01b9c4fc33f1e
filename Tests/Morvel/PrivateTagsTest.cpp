#include "PrivateTags.h"

#include "ByteOrder.h"
#include "PageFiles.h"
#include "PageFixtures.h"
#include "Scratch.h"
#include "StoredRecords.h"

#include <gtest/gtest.h>

namespace {

using enum CParametersRecord::Field;

Bytes TextBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

CKestImageParameters SampleParameters()
{
    return {ImageParametersFlags::Skew | ImageParametersFlags::Dust, {'a'}, false, rational(-37, 2000), 120, 7};
}

Bytes StoredSampleParameters()
{
    return MakeParametersRecord(
        {{Flags, 0x11}, {Text, 'a'}, {Reliable, 0}, {Numerator, -37}, {Denominator, 2000}, {Line, 120}, {Dust, 7}});
}

class PrivateTags : public testing::Test {
protected:
    PrivateTags() { WriteFirstPage(); }

    void WriteFirstPage(const CResolution& resolution = DefaultResolution)
    {
        WriteTiffPage(m_name, CPixels(8, 8), ImageColorType::RLE, resolution);
    }

    void AppendPage() { AppendTiffPage(m_name, CPixels(8, 8), ImageColorType::Gray8); }

    void AppendPreview()
    {
        AppendPage();
        MarkPreviewPage(m_name);
    }

    std::pair<bool, CKestImageParameters> ReadStored(const Bytes& stored, TiffFieldType type = TiffFieldType::RawBytes)
    {
        SetTiffTag(m_name, type, ParametersTag, stored);
        CKestImageParameters parameters;
        parameters.DustArea = 1234;
        const bool isAccepted = ReadParametersTag(*CImageFile::Open(m_name), parameters);
        return {isAccepted, parameters};
    }

    bool IsPrepared(ParametersRecord record = ParametersRecord::Optional) const
    {
        const CImageFilePages pages = OpenImageFilePages(m_name);
        return IsPreparedImageFile(*pages.First, pages.SecondOrFirst(), record);
    }

    CScratchFolder m_folder;
    CUnicodeString m_name = m_folder.Name("page.tif");
};

} // namespace

TEST_F(PrivateTags, AreStoredByteForByteAndReadBack)
{
    AppendPage();
    const SourceImageInfoRecord source{{204, rational(197, 2)}, FileFormatCode::PngGray, {'n'}, 3};
    WritePrivateTiffTags(m_name, SampleParameters(), &source);

    const std::map<uint32_t, Bytes> expected{
        {SourceTag,
         WithFields(
             Bytes(68),
             {{0, RecordVersion}, {4, 68}, {8, 204}, {12, 1}, {16, 197}, {20, 2}, {24, 13}, {28, 'n'}, {64, 3}})},
        {MarkerTag, TextBytes({"VornexBinarCopyPage", 20})},
        {ParametersTag, StoredSampleParameters()}};
    EXPECT_EQ(ReadTiffDirectories(m_folder.Path("page.tif")).at(0).PrivateTags, expected);

    const auto page = CImageFile::Open(m_name);
    CKestImageParameters parameters;
    SourceImageInfoRecord readSource;
    EXPECT_TRUE(ReadParametersTag(*page, parameters));
    EXPECT_TRUE(ReadSourceInfoTag(*page, readSource));
    EXPECT_EQ(parameters, SampleParameters());
    EXPECT_EQ(readSource, source);
}

TEST_F(PrivateTags, UnsoundParametersGiveTheDefaults)
{
    const std::pair refused{false, CKestImageParameters()};
    const CRecordFields faults{{Version, 501},     {Size, 95},        {Denominator, 0},       {Denominator, -2000},
                               {Numerator, -2001}, {Numerator, 2001}, {Numerator, INT32_MIN}, {Line, 0}};
    for (const auto& fault : faults)
        EXPECT_EQ(ReadStored(WithFields(StoredSampleParameters(), {fault})), refused) << fault.first;
    EXPECT_EQ(ReadStored(StoredSampleParameters(), TiffFieldType::Long), refused);
    EXPECT_EQ(ReadStored(Bytes(95, 'x'), TiffFieldType::Ascii), refused);
}

TEST_F(PrivateTags, AnOlderRecordGivesItsFlagsAlone)
{
    CKestImageParameters expected;
    expected.Flags = SampleParameters().Flags;
    EXPECT_EQ(ReadStored(WithFields(StoredSampleParameters(), {{Version, 400}})), std::pair(false, expected));
}

TEST_F(PrivateTags, ARecordOfAnotherSizeIsReadAndWrittenInOurs)
{
    for (const int size : {92, 200}) {
        Bytes stored = StoredSampleParameters();
        stored.resize(size);
        std::fill_n(stored.begin() + Text, CParametersRecord::TextBytes, 'x');
        const auto [isAccepted, parameters] = ReadStored(WithFields(stored, {{Size, size}}));
        EXPECT_TRUE(isAccepted);
        EXPECT_EQ(parameters.DustArea, size > 92 ? 7 : -1);
        EXPECT_EQ(parameters.SourceInformation.data(), std::string(63, 'x'));

        WritePrivateTiffTags(m_name, parameters, nullptr);
        const Bytes written = ReadTiffDirectories(m_folder.Path("page.tif")).at(0).PrivateTags.at(ParametersTag);
        EXPECT_EQ(std::ssize(written), CParametersRecord::RecordBytes);
        EXPECT_EQ(LoadInteger<int32_t>(written, Size), CParametersRecord::RecordBytes);
    }
}

TEST_F(PrivateTags, ASourceRecordMayHoldAnyResolutionButNoLaterVersion)
{
    SourceImageInfoRecord source;
    EXPECT_FALSE(ReadSourceInfoTag(*CImageFile::Open(m_name), source));
    SetTiffTag(m_name, TiffFieldType::RawBytes, SourceTag, WithFields(Bytes(68, 'x'), {{0, 501}, {4, 68}}));
    EXPECT_FALSE(ReadSourceInfoTag(*CImageFile::Open(m_name), source));
    EXPECT_EQ(source, SourceImageInfoRecord());

    SetTiffTag(m_name, TiffFieldType::RawBytes, SourceTag,
               WithFields(Bytes(68, 'x'), {{0, 400}, {4, 68}, {8, -5}, {12, 0}}));
    EXPECT_TRUE(ReadSourceInfoTag(*CImageFile::Open(m_name), source));
    EXPECT_EQ(source.Resolution.X.Numerator(), -5);
    EXPECT_EQ(source.FileName.data(), std::string(35, 'x'));
}

TEST_F(PrivateTags, ASinglePageWithSquarePixelsAndAPreviewAtMostIsPrepared)
{
    EXPECT_TRUE(IsPrepared());
    EXPECT_FALSE(IsPrepared(ParametersRecord::Required));
    AppendPreview();
    WritePrivateTiffTags(m_name, {}, nullptr);
    EXPECT_TRUE(IsPrepared(ParametersRecord::Required));
    AppendPreview();
    EXPECT_FALSE(IsPrepared());

    WriteFirstPage({300, 200});
    EXPECT_FALSE(IsPrepared());
}

TEST_F(PrivateTags, TwoMainPagesArePreparedByTheMarker)
{
    const std::tuple<uint16_t, TiffFieldType, const char*, bool> cases[] = {
        {MarkerTag, TiffFieldType::Ascii, "VornexBinarCopyPage", true},
        {MarkerTag, TiffFieldType::RawBytes, "VornexBinarCopyPage", true},
        {32940, TiffFieldType::Ascii, "VornexBinarCopyPage", true},
        {32941, TiffFieldType::Ascii, "VornexBinarCopyPage", false},
        {MarkerTag, TiffFieldType::Ascii, "vornexBinarCopyPage", false},
        {MarkerTag, TiffFieldType::RawBytes, "VornexBinarCopyPages", false},
        {MarkerTag, TiffFieldType::Long, "VornexBinarCopyPages", false},
    };
    for (const auto& [tag, type, text, isPrepared] : cases) {
        WriteFirstPage();
        AppendPage();
        SetTiffTag(m_name, type, tag, TextBytes(text));
        EXPECT_EQ(IsPrepared(), isPrepared) << tag << text;
        AppendPage();
        EXPECT_FALSE(IsPrepared()) << "with a third main page";
    }
}
