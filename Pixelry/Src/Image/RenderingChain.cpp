/*
 * Builds a pipeline that reads one region of an image, applies a modification to it and can scale
 * the result into a file. The constructor adds the read pump, and each later call appends pumps in
 * the order in which the lines pass them, while m_layout follows the form of the lines at the end
 * of the pipe. The lines flow only in Run. Rectangles arrive in the image's coordinates and are
 * moved to the region's origin before a pump gets them.
 */
#include "RenderingChain.h"

#include "ColorFormulas.h"
#include "FileFormats.h"
#include "ImageDocumentCommon.h"
#include "PumpFactories.h"

namespace {

// The soft edge of a stroke is erased with it.
constexpr int ErasedWordRadiusPixels = 2;

constexpr int MinPcxSidePixels = 2;

// The nearest RGB colour that lines of that type can hold.
COLORREF FitColor(COLORREF color, ImageColorType lineType)
{
    const uint8_t luminance = Luminance(GetRValue(color), GetGValue(color), GetBValue(color));
    // The limit is 127, so a luminance of 127 becomes black and one of 128 white.
    if (IsBilevelColorType(lineType))
        return luminance > UINT8_MAX / 2 ? WhiteColor : BlackColor;
    return IsGrayColorType(lineType) ? RGB(luminance, luminance, luminance) : color;
}

// Those that have none are measured together.
int GetLeastDustArea(const CImage& image, std::span<const CRectWithTwoValues> areas, bool isInverted)
{
    // Starts at the maximum so that any given area is less. With areas of 12 and 5 and one to be
    // measured that yields 8, the result is 5.
    int least = std::numeric_limits<int>::max();
    CArray<CRect> unmeasured;
    for (const CRectWithTwoValues& area : areas) {
        if (area.DustArea == MeasuredDustArea)
            unmeasured.Add(area.Rect);
        else
            least = std::min(least, area.DustArea);
    }
    if (unmeasured.IsEmpty())
        return least;
    return std::min(least, image.Owner().GetAreasDustArea(unmeasured, {}, image.Role(), isInverted));
}

} // namespace

// Each of the last three members is initialised from the one before it, so they must be declared
// in this order.
CRenderingChain::CRenderingChain(const CImage& image, const CRect& region, ImageColorType lineType)
    : m_image(image)
    , m_region(region)
    , m_pipeLine(NewPipeLine())
    , m_pipe(AddPipe(*m_pipeLine))
    , m_layout(image.AppendReadPump(region, m_pipe, lineType))
{
}

CRenderingChain& CRenderingChain::operator<<(std::unique_ptr<CPump> pump)
{
    m_pipe << std::move(pump);
    return *this;
}

void CRenderingChain::AppendModificationPumps(const CModificationLists& lists)
{
    // The boxes are in unscaled pixels, so the modification must be appended before anything that
    // changes the size.
    Assert(lists.Region() == m_region && m_layout.Size() == m_region.Size());
    CArray<ColorZone> zones = CollectColorZones(lists);
    const bool isBilevel = IsBilevelColorType(m_layout.ColorType);

    m_pipe << CreateCutBoxesPump(m_layout, ToRegion(lists.CutBoxes));
    // On black-and-white lines a zone is simply filled as a box. Other lines get their zones at
    // the end, where only the dark or the light points change. Painting comes before inverting, so
    // a painted box within an invert box is inverted too.
    AppendPaintPump(lists.PaintBoxes, isBilevel ? zones : std::span<const ColorZone>());
    m_pipe << CreateInvertBoxesPump(m_layout, ToRegion(lists.InvertBoxes));
    // List G has an effect on black-and-white lines only.
    if (isBilevel)
        AppendDustFilter(lists.KeepThoseInCut(lists.ListG));
    else
        AppendColorZonesPump(std::move(zones));
}

void CRenderingChain::AppendFileWriter(const CUnicodeString& fileName, FileFormatCode format, rational zoom)
{
    Assert(IsValidFileFormat(format) && m_file == nullptr);
    m_pipe << CreateUniformScalePump(m_layout, GetFileFormatColorType(format), zoom);

    const CPageEncoding encoding = GetFileFormatParameters(format);
    // The size is tested after scaling, so a picture 10 pixels high at a zoom of 1/10 is refused.
    // No file has been created at that point.
    if (encoding.Format == ImageFileFormat::Pcx && std::min(m_layout.Width, m_layout.Height) < MinPcxSidePixels)
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    m_file = CImageFile::Create(fileName, m_layout, encoding);
    m_pipe << m_file->CreateWritePump();
}

void CRenderingChain::Run()
{
    RunAndAssertPipeLine(*m_pipeLine);
}

CRect CRenderingChain::ToRegion(CRect rect) const
{
    // In a region that starts at (100, 50), the point (120, 60) becomes (20, 10).
    rect.Offset(-m_region.left, -m_region.top);
    return rect;
}

CArray<CRect> CRenderingChain::ToRegion(std::span<const CRect> rects) const
{
    CArray<CRect> moved(rects);
    OffsetRects(moved, -m_region.left, -m_region.top);
    return moved;
}

// The zones of lists F, D and E in the coordinates of the lines, with RGB colours that those can hold.
CArray<ColorZone> CRenderingChain::CollectColorZones(const CModificationLists& lists) const
{
    CArray<ColorZone> zones;
    const auto addZone = [&](const CRect& rect, ZonePoints points, COLORREF color, int radius) {
        zones.Add({CRegion(ToRegion(rect)), points, FitColor(color, m_layout.ColorType), radius});
    };

    // Words outside the cut are dropped first, so their backgrounds need not be detected, and with
    // none left the owner is not asked at all.
    if (const CArray<CRectWithValue> words = lists.KeepThoseInCut(lists.ListF); !words.IsEmpty()) {
        // The owner works on the whole image, so the words go to it in image coordinates. Its
        // answers are matched to them by index.
        const CArray<COLORREF> backgrounds = m_image.Owner().DetectAreaColors(words, m_image.Role()).Background;
        Assert(backgrounds.Size() == words.Size());
        for (int i = 0; i < words.Size(); ++i) {
            const ZonePoints text = (words[i].Value & LightOnDark) != 0 ? ZonePoints::Light : ZonePoints::Dark;
            addZone(words[i].Rect, text, backgrounds[i], ErasedWordRadiusPixels);
        }
    }
    for (const auto& [rect, color] : lists.ListD)
        addZone(rect, ZonePoints::Dark, color, 0);
    for (const auto& [rect, color] : lists.ListE)
        addZone(rect, ZonePoints::Light, color, 0);
    return zones;
}

void CRenderingChain::AppendPaintPump(std::span<const CRectWithValue> boxes, std::span<const ColorZone> filledZones)
{
    CArray<CRect> rects;
    CArray<COLORREF> colors;
    for (const auto& [rect, color] : boxes) {
        rects.Add(ToRegion(rect));
        colors.Add(FitColor(color, m_layout.ColorType));
    }
    // The zones were moved to the region and given a fitting colour when they were collected, so
    // neither is done again.
    for (const ColorZone& zone : filledZones) {
        rects.Add(GetRectsUnion(zone.Rectangles));
        colors.Add(zone.Color);
    }
    m_pipe << CreatePaintBoxesPump(m_layout, rects, colors);
}

void CRenderingChain::AppendColorZonesPump(CArray<ColorZone> zones)
{
    if (zones.IsEmpty())
        return;
    // The zones hold RGB colours up to here, because FitColor works on those.
    if (m_layout.ColorType == ImageColorType::YCC) {
        for (ColorZone& zone : zones)
            zone.Color = RGBToYCCColor(zone.Color);
    }

    const int channels = GetColorTypeBitsAndSamples(m_layout.ColorType).SamplesPerPixel;
    // What counts is the type of the image, not of the lines: a black-and-white image rendered in
    // grey needs no mask. Any other image gets its mask from the black-and-white counterpart,
    // through the second input.
    if (IsBilevelColorType(m_image.GetLineColorType()))
        m_pipe.Emplace<CChangeBWPointsPump>(zones, m_layout.Width, channels);
    else
        AddMaskPipe().AttachInput(1, m_pipe.Emplace<CChangeColorPointPump>(zones, m_layout.Width, channels));
}

// A pipe with the same region of the image's black-and-white counterpart, at the size of the lines.
CPipe& CRenderingChain::AddMaskPipe()
{
    const CImage& counterpart = m_image.GetBilevelCounterpart();
    Assert(counterpart.GetLineColorType() == ImageColorType::RLE);
    const CRect mapped = MapOutwards(m_region, m_image.Layout().Size(), counterpart.Layout().Size());

    CPipe& pipe = AddPipe(*m_pipeLine);
    CPageLayout mask = counterpart.AppendReadPump(mapped, pipe, ImageColorType::RLE);
    // Rounding outwards can change the two sides by different ratios, so each has its own factor.
    // A region 10 wide that maps to 8 columns is scaled by 10/8, which gives the width of the
    // lines again.
    pipe << CreateScalePump(mask, ImageColorType::RLE, rational(m_region.Width(), mapped.Width()),
                            rational(m_region.Height(), mapped.Height()));
    Assert(mask.Size() == m_layout.Size());
    return pipe;
}

// One filter serves all areas, with the flags that all of them have.
void CRenderingChain::AppendDustFilter(std::span<const CRectWithTwoValues> areas)
{
    if (areas.empty())
        return;

    CArray<CRect> included;
    // Starts with every flag set, and each area removes those it lacks. Inverted with ExtraFilter
    // in one area and Inverted alone in another leave Inverted.
    DustFlags flags = ~DustFlags::None;
    for (const CRectWithTwoValues& area : areas) {
        included.Add(ToRegion(area.Rect));
        flags &= area.Flags;
    }
    const bool isInverted = HasAny(flags, DustFlags::Inverted);

    // The lines are inverted for the filter and once more behind it, so they leave with their
    // original polarity.
    if (isInverted)
        m_pipe << CreateInvertPump(m_layout);
    if (HasAny(flags, DustFlags::ExtraFilter))
        m_pipe << CreateNullFilterPump(m_layout);
    m_pipe << CreateAreaDustFilterPump(m_layout, GetLeastDustArea(m_image, areas, isInverted), included, {});
    if (isInverted)
        m_pipe << CreateInvertPump(m_layout);
}

void WriteModifiedImage(const CImage& image, const CModificationLists& lists, ImageColorType lineType,
                        const CUnicodeString& fileName, FileFormatCode format)
{
    // The region must be that of the same lists, which AppendModificationPumps asserts.
    CRenderingChain chain(image, lists.Region(), lineType);
    chain.AppendModificationPumps(lists);
    chain.AppendFileWriter(fileName, format, lists.Zoom);
    chain.Run();
}

CRect MapOutwards(const CRect& rect, CSize from, CSize to)
{
    const rational xRatio(to.cx, from.cx);
    const rational yRatio(to.cy, from.cy);
    // From a width of 300 to one of 200, columns 10 to 20 become 6 to 14: 6.67 is rounded down and
    // 13.33 up, so the result covers the whole source. The ratios are exact fractions, so an edge
    // that maps to a whole pixel is not moved.
    return {(rect.left * xRatio).Floor(), (rect.top * yRatio).Floor(), (rect.right * xRatio).Ceil(),
            (rect.bottom * yRatio).Ceil()};
}
