// The detection of the text and background colours of words. They are measured on the grey or colour page, with the
// black-and-white copy as the mask that tells text from background.

#include "ColorFormulas.h"
#include "DebugOptions.h"
#include "FileSystem.h"
#include "ImageDocumentCommon.h"
#include "PumpFactories.h"
#include "RenderingChain.h"
#include "StandardPumps.h"
#include "TextBackgroundColorPump.h"

using enum ImageType;

namespace {

// Copies lines into bitmap files, when the debug option asks for that.
class CDebugImageFiles {
public:
    // The file gets the lines as they are at the end of the pipe when this is called, so the place
    // of the call among the pumps decides what it shows.
    void AddBranch(CPipeLine& pipeLine, CPipe& pipe, const CPageLayout& layout, ImageColorType storedType,
                   std::u16string_view name)
    {
        if (!DebugOptions::WriteDebugImageFiles.Get())
            return;
        const CPageEncoding bitmap{ImageFileFormat::Bmp, ImageCompression::None,
                                   GetColorTypeBitsAndSamples(storedType)};
        const CUnicodeString path = UnicodeFileSystem::Merge(UnicodeFileSystem::GetTempFolder(), CUnicodeString(name));

        // The name is a fixed one in a folder that others share, so we write only to a file that we have made.
        UnicodeFileSystem::CreateAnew(path);
        CImageFile& file = *m_files.Add(CImageFile::Create(path, layout, bitmap));
        AddPipe(pipeLine).Append(pipe.Emplace<CBranchPump>(), 1) << file.CreateWritePump();
    }

private:
    // The write pumps work on these files, so this object must outlive the pipe line.
    // MeasureColors declares it first for that reason.
    CArray<std::unique_ptr<CImageFile>> m_files;
};

// The colours for words that are not measured: white on black if the word is flagged so, else
// black on white. Both lists follow the order of the words.
CAreaColors BlackOnWhite(std::span<const CRectWithValue> words)
{
    CAreaColors colors;
    for (const CRectWithValue& word : words) {
        const bool isLightOnDark = (word.Value & LightOnDark) != 0;
        colors.Text.Add(isLightOnDark ? WhiteColor : BlackColor);
        colors.Background.Add(isLightOnDark ? BlackColor : WhiteColor);
    }
    return colors;
}

COLORREF ToRGBColor(COLORREF channels, ImageColorType type)
{
    if (type != ImageColorType::YCC)
        return channels;
    // The second and third channels are signed but travel in unsigned bytes: 246 has to be read as
    // -10.
    const auto [red, green, blue] = YCCToRGB(GetRValue(channels), static_cast<int8_t>(GetGValue(channels)),
                                             static_cast<int8_t>(GetBValue(channels)));
    return RGB(red, green, blue);
}

// A pipe with the share of black in each pixel of the colour page's region.
CPipe& AddMaskPipe(CPipeLine& pipeLine, const CImage& page, const CRect& region, CDebugImageFiles& debugFiles)
{
    const CImage& copy = page.GetBilevelCounterpart();
    // The copy may differ from the page in resolution, so the region is mapped to its pixels, and
    // the scale pump brings the mask back to the region's size. A region 200 wide that maps to 400
    // is scaled by 1/2.
    const CRect mapped = MapOutwards(region, page.Layout().Size(), copy.Layout().Size());

    CPipe& pipe = AddPipe(pipeLine);
    CPageLayout mask = copy.AppendReadPump(mapped, pipe, ImageColorType::RLE);
    debugFiles.AddBranch(pipeLine, pipe, mask, ImageColorType::RLE, u"bwDebugWord.bmp");
    pipe << CreateScalePump(mask, ImageColorType::Gray8, rational(region.Width(), mapped.Width()),
                            rational(region.Height(), mapped.Height()));
    // The detector takes the colours and the mask together, so both must have the same size.
    Assert(mask.Size() == region.Size());
    debugFiles.AddBranch(pipeLine, pipe, mask, ImageColorType::Gray8, u"grayDebugWord.bmp");
    return pipe;
}

// The words are those of the page, and none is empty.
CArray<CZoneColors> MeasureColors(const CImage& page, std::span<const CRectWithValue> words)
{
    // One region around all the words lets a single run over the page measure them all.
    CRect region;
    for (const CRectWithValue& word : words)
        region = UnionRect(region, word.Rect);
    CArray<CRegion> zones;
    CArray<uint32_t> zoneFlags;
    for (const CRectWithValue& word : words) {
        // The pipe delivers the region only, so the zones count from its corner: a word at column
        // 110 of a region that starts at 100 lies at 10.
        zones.Add(CRegion(word.Rect)).Offset(-region.left, -region.top);
        zoneFlags.Add(word.Value);
    }

    const ImageColorType type = page.GetLineColorType();
    CDebugImageFiles debugFiles;
    const auto pipeLine = NewPipeLine();
    CPipe& pipe = AddPipe(*pipeLine);
    debugFiles.AddBranch(*pipeLine, pipe, page.AppendReadPump(region, pipe, type), ImageColorType::RGB,
                         u"colorDebugWord.bmp");
    auto& detector = pipe.Emplace<CTextBackgroundColorPump>(zones, zoneFlags, region.Width(),
                                                            GetColorTypeBitsAndSamples(type).SamplesPerPixel);
    // The mask is the detector's second input, beside the colour lines of its own pipe.
    AddMaskPipe(*pipeLine, page, region, debugFiles).AttachInput(1, detector);
    // The zone colours can be read only after the run. Zone and word numbers agree, so the result
    // keeps the order of the words.
    RunAndCheckPipeLine(*pipeLine);

    CArray<CZoneColors> colors;
    for (int zone = 0; zone < zones.Size(); ++zone) {
        const auto [text, background] = detector.GetZoneColors(zone);
        colors.Add({ToRGBColor(text, type), ToRGBColor(background, type)});
    }
    return colors;
}

} // namespace

CAreaColors CImageDocumentCommon::DetectAreaColors(std::span<const CRectWithValue> words, ImageType type)
{
    const CImage& page = Image(Color);
    // A bilevel page has no colours to measure, so the word flags alone decide.
    if (DebugOptions::DontDetectTextBackgroundColors.Get() || IsBilevelColorType(page.GetLineColorType()))
        return BlackOnWhite(words);

    // Words that clip to nothing are left out, as MeasureColors takes no empty ones, and
    // wordIndexes keeps the places of the others. If the second of three words is off the page, it
    // holds 0 and 2, and the second measured colours go to entry 2.
    CArray<CRectWithValue> pageWords;
    CArray<int> wordIndexes;
    for (int i = 0; i < std::ssize(words); ++i) {
        CRectWithValue word = words[i];
        ConvertRectImpl(type, Color, word.Rect, Clipping::Clip);
        if (!word.Rect.IsEmpty()) {
            pageWords.Add(word);
            wordIndexes.Add(i);
        }
    }

    // Words that are not measured keep this value, so the result still has one entry for each
    // word.
    const CArray<COLORREF> unknown(std::ssize(words), UnknownColor);
    CAreaColors colors{unknown, unknown};
    const CArray<CZoneColors> measured = pageWords.IsEmpty() ? CArray<CZoneColors>() : MeasureColors(page, pageWords);
    for (int i = 0; i < measured.Size(); ++i) {
        colors.Text[wordIndexes[i]] = measured[i].Text;
        colors.Background[wordIndexes[i]] = measured[i].Background;
    }
    return colors;
}
