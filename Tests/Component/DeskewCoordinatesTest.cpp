// The conversions between the images of a deskewed page, against the pixels of those images. A page of single dots is
// stored with a skew in its page record, its sheared and deskewed images are rendered, and every dot is looked for in
// each of them. The dots are matched by what a shear keeps, never by a formula: the vertical shear moves whole columns
// and the horizontal one whole rows, so along a column, or a row, the dots keep their order.

#include "ComponentTest.h"

#include "Misses.h"
#include "StoredRecords.h"

#include <map>
#include <numeric>
#include <optional>
#include <sstream>

namespace {

using enum ImageType;

// A dot wherever x + DotStride * y is a multiple of DotPeriod: four in every row and every column of the page, at
// least 15 pixels apart, and 11 apart on a grey twin of half the size.
constexpr int PageSide = 1000;
constexpr int DotPeriod = 250;
constexpr int DotStride = 57;

// A grey twin as large as the black-and-white page, and one of half its resolution, as a limited resolution makes.
constexpr std::array TwinReductions{1, 2};

// How far a dot of the grey twin may lie from where its black-and-white dot, scaled to the twin, is found: the shears
// of a smaller page round on their own, by a pixel.
constexpr int TwinTolerance = 2;

// How far from its sample a pixel of a grey page coded again as JPEG may lie, at an edge of black and white.
constexpr int JpegTolerance = 200;

// The misplaced dots that a message shows.
constexpr int ShownMisses = 4;

CPixels DotPage()
{
    CPixels page(PageSide, PageSide);
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            if ((x + DotStride * y) % DotPeriod == 0)
                page.At(x, y) = CPixels::Black;
        }
    }
    return page;
}

// Every dark pixel, row by row.
std::vector<CPoint> FindDots(const CPixels& image)
{
    std::vector<CPoint> dots;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (image.IsBlack(x, y))
                dots.push_back({x, y});
        }
    }
    return dots;
}

// A grey page smaller by the reduction, dark at those dots of the black-and-white page that fall on its pixels.
CPixels GreyTwin(const CPixels& bilevel, int reduction)
{
    CPixels twin(bilevel.Width / reduction, bilevel.Height / reduction);
    for (const CPoint dot : FindDots(bilevel)) {
        // Where the reduction does not divide the page, its last pixels have no place on the twin.
        const CPoint place{dot.x / reduction, dot.y / reduction};
        if (dot.x % reduction == 0 && dot.y % reduction == 0 && place.x < twin.Width && place.y < twin.Height)
            twin.At(place.x, place.y) = CPixels::Black;
    }
    return twin;
}

// The most black runs in a line of the page, each dot being one.
int LongestLine(const CPixels& page)
{
    std::vector<int> runs(page.Height);
    for (const CPoint dot : FindDots(page))
        ++runs[dot.y];
    return std::ranges::max(runs);
}

// Which dot lies on each pixel of an image.
class CDotMap {
public:
    CDotMap(CSize size, const std::vector<CPoint>& dots)
        : m_size(size)
        , m_dots(int64_t{size.cx} * size.cy, -1)
    {
        for (size_t i = 0; i < dots.size(); ++i)
            m_dots[int64_t{dots[i].y} * size.cx + dots[i].x] = static_cast<int>(i);
    }

    // The one dot within that distance across and down, if there is exactly one.
    std::optional<int> Near(CPoint point, int distance) const
    {
        std::optional<int> found;
        for (int y = point.y - distance; y <= point.y + distance; ++y) {
            for (int x = point.x - distance; x <= point.x + distance; ++x) {
                if (!CRect::OfSize(m_size).Contains(CPoint{x, y}) || m_dots[int64_t{y} * m_size.cx + x] < 0)
                    continue;
                if (found)
                    return std::nullopt;
                found = m_dots[int64_t{y} * m_size.cx + x];
            }
        }
        return found;
    }

private:
    CSize m_size;
    std::vector<int> m_dots;
};

enum class Along { Columns, Rows };

// The dots of an image that come from the given ones by a shear along columns or along rows, in the order of those.
// None when the two images do not have the same dots in each column or row.
std::optional<std::vector<CPoint>> MatchAlong(Along along, const std::vector<CPoint>& from, std::vector<CPoint> found)
{
    const auto key = [along](CPoint point) {
        return along == Along::Columns ? std::pair(point.x, point.y) : std::pair(point.y, point.x);
    };
    if (found.size() != from.size())
        return std::nullopt;
    std::vector<size_t> order(from.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&](size_t i) { return key(from[i]); });
    std::ranges::sort(found, {}, key);

    std::vector<CPoint> matched(from.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (key(from[order[i]]).first != key(found[i]).first)
            return std::nullopt;
        matched[order[i]] = found[i];
    }
    return matched;
}

// The same dots, where they are found in one image.
struct CDots {
    ImageType Type;
    std::vector<CPoint> Points;
};

// A dot that a conversion does not bring to where it is found.
template<class Converted>
std::string DescribeMiss(CPoint from, const Converted& converted, CPoint found)
{
    return testing::PrintToString(from) + " becomes " + testing::PrintToString(converted) + ", found at "
           + testing::PrintToString(found);
}

std::string Describe(const char* conversion, const CDots& from, const CDots& to)
{
    std::ostringstream text;
    text << conversion << " from " << ToNumber(from.Type) << " to " << ToNumber(to.Type) << ", misplaced dots of "
         << from.Points.size() << ":";
    return text.str();
}

// Each dot's point lands on its pixel, and its pixel as a rectangle comes to cover that pixel.
void ExpectDotsLand(IImageDocument& document, const CDots& from, const CDots& to)
{
    CMisses pointMisses(ShownMisses);
    CMisses rectMisses(ShownMisses);
    for (size_t i = 0; i < from.Points.size(); ++i) {
        const CPoint source = from.Points[i];
        const CPoint found = to.Points[i];
        CPoint point = source;
        document.ConvertPoint(from.Type, to.Type, &point);
        pointMisses.Expect(point == found, [&] { return DescribeMiss(source, point, found); });
        CRect rect{source.x, source.y, source.x + 1, source.y + 1};
        document.ConvertRect(from.Type, to.Type, &rect);
        rectMisses.Expect(rect.Contains(found), [&] { return DescribeMiss(source, rect, found); });
    }
    EXPECT_EQ(pointMisses.Count(), 0) << Describe("ConvertPoint", from, to) << pointMisses.Examples();
    EXPECT_EQ(rectMisses.Count(), 0) << Describe("ConvertRect", from, to) << rectMisses.Examples();
}

void ExpectDotsLandBothWays(IImageDocument& document, const CDots& first, const CDots& second)
{
    ExpectDotsLand(document, first, second);
    ExpectDotsLand(document, second, first);
}

// A prepared file written directly: the dots, a grey twin smaller by the reduction, and the skew in the page record.
class DeskewedDots : public CHostTest, public testing::WithParamInterface<rational> {
protected:
    // The twin may be blank.
    KestComPtr<IImageDocument> OpenWithTwin(int reduction, bool hasDots = true) const
    {
        const CUnicodeString name = m_folder.Name("dots" + std::to_string(reduction) + ".tif");
        const rational resolution = DefaultResolution.X / reduction;
        const CPixels twin = GreyTwin(hasDots ? m_page : CPixels(m_page.Width, m_page.Height), reduction);
        WriteTiffPage(name, m_page, ImageColorType::Bitmap);
        AppendTiffPage(name, twin, ImageColorType::Gray8, {resolution, resolution});
        SetTiffTag(name, TiffFieldType::Ascii, MarkerTag, {CopyPageMarker.begin(), CopyPageMarker.end()});
        const CKestImageParameters skew{
            .Flags = ImageParametersFlags::Skew, .Tangent = GetParam(), .LongestLine = LongestLine(m_page)};
        SetTiffTag(name, TiffFieldType::RawBytes, ParametersTag, StoreParametersRecord(skew));
        return OpenDocument(name);
    }

    CPixels m_page = DotPage();
};

} // namespace

// Both terms odd in 1/125, 3/125, -7/75 and -1/125; numerator 1 with an even denominator in 1/100, -1/60 and 1/16.
INSTANTIATE_TEST_SUITE_P(Slopes, DeskewedDots,
                         testing::Values(rational(0), rational(27, 2000), rational(-9, 400), rational(17, 400),
                                         rational(-117, 2000), rational(1, 125), rational(3, 125), rational(-7, 75),
                                         rational(-1, 125), rational(1, 100), rational(-1, 60), rational(1, 16),
                                         rational(-1, 250)));

TEST_P(DeskewedDots, LandOnThePixelWhereTheyAreFound)
{
    SCOPED_TRACE(testing::Message() << "slope " << GetParam().Numerator() << "/" << GetParam().Denominator());
    const auto document = OpenWithTwin(1);
    ASSERT_EQ(document->GetSkewSlope(), GetParam());

    const CDots bilevel{Bilevel, FindDots(Render(*document, Bilevel))};
    ASSERT_EQ(bilevel.Points, FindDots(m_page));
    const auto sheared = MatchAlong(Along::Columns, bilevel.Points, FindDots(Render(*document, ShearedBilevel)));
    ASSERT_TRUE(sheared) << "the vertical shear keeps the dots of every column";
    const auto deskewed = MatchAlong(Along::Rows, *sheared, FindDots(Render(*document, DeskewedBilevel)));
    ASSERT_TRUE(deskewed) << "the horizontal shear keeps the dots of every row";

    const CDots shearedDots{ShearedBilevel, *sheared};
    const CDots deskewedDots{DeskewedBilevel, *deskewed};
    ExpectDotsLandBothWays(*document, bilevel, shearedDots);
    ExpectDotsLandBothWays(*document, shearedDots, deskewedDots);
    ExpectDotsLandBothWays(*document, bilevel, deskewedDots);

    // A grey dot is matched to the deskewed black-and-white dot that it twins, scaled to the grey page.
    const CDotMap onBilevel(m_page.Size(), bilevel.Points);
    for (const int reduction : TwinReductions) {
        SCOPED_TRACE(testing::Message() << "grey twin reduced " << reduction << " times");
        const auto twinDocument = reduction == 1 ? document : OpenWithTwin(reduction);
        const CDots grey{Color, FindDots(Render(*twinDocument, Color))};
        ASSERT_EQ(grey.Points, FindDots(GreyTwin(m_page, reduction)));
        const std::vector<CPoint> found = FindDots(Render(*twinDocument, DeskewedColor));
        const CDotMap onDeskewed(SizeOf(*twinDocument->GetImage(DeskewedColor)), found);
        ASSERT_EQ(found.size(), grey.Points.size());

        CDots greyDeskewed{DeskewedColor, {}};
        for (const CPoint dot : grey.Points) {
            const std::optional<int> twin = onBilevel.Near({dot.x * reduction, dot.y * reduction}, 0);
            ASSERT_TRUE(twin) << testing::PrintToString(dot);
            const CPoint expected = (*deskewed)[*twin];
            const std::optional<int> match =
                onDeskewed.Near({expected.x / reduction, expected.y / reduction}, TwinTolerance);
            ASSERT_TRUE(match) << "no single dot near where " << testing::PrintToString(dot) << " should be";
            greyDeskewed.Points.push_back(found[*match]);
        }

        ExpectDotsLandBothWays(*twinDocument, grey, greyDeskewed);
    }
}

namespace {

// Lists and rectangles that lie on the page or reach its edges: up to 60 pixels a side.
class CRandomRects {
public:
    explicit CRandomRects(unsigned seed)
        : m_random(seed)
    {
    }

    CRect Within(const CRect& bounds)
    {
        const int width = 1 + Below(std::min(60, bounds.Width()));
        const int height = 1 + Below(std::min(60, bounds.Height()));
        const int left = bounds.left + Below(bounds.Width() - width + 1);
        const int top = bounds.top + Below(bounds.Height() - height + 1);
        return {left, top, left + width, top + height};
    }

    // One to three rectangles, the first of the first few lists in a corner of the page.
    CArray<CRect> ListWithin(const CRect& bounds)
    {
        CArray<CRect> rects;
        for (int count = 1 + Below(3); count > 0; --count)
            rects.Add(Within(bounds));
        if (const int corner = m_lists++; corner < 4) {
            CRect& first = rects.First();
            first.Offset(corner % 2 == 0 ? bounds.left - first.left : bounds.right - first.right,
                         corner < 2 ? bounds.top - first.top : bounds.bottom - first.bottom);
        }
        return rects;
    }

private:
    int Below(int limit) { return static_cast<int>(m_random() % limit); }

    std::mt19937 m_random;
    int m_lists = 0;
};

// Rows of pixels, each from its first pixel to its last.
class CRowSpans {
public:
    void Add(CPoint pixel)
    {
        auto [span, isNew] = m_rows.try_emplace(pixel.y, pixel.x, pixel.x + 1);
        if (!isNew)
            span->second = {std::min(span->second.first, pixel.x), std::max(span->second.second, pixel.x + 1)};
    }

    // The bands of the rows clipped to the bounds, those that continue each other with the same span as one.
    CArray<CRect> Bands(const CRect& bounds) const
    {
        CArray<CRect> bands;
        for (const auto& [y, span] : m_rows) {
            const CRect row = IntersectRect({span.first, y, span.second, y + 1}, bounds);
            if (row.IsEmpty())
                continue;
            if (!bands.IsEmpty() && bands.Last().bottom == y && bands.Last().left == row.left
                && bands.Last().right == row.right)
                ++bands.Last().bottom;
            else
                bands.Add(row);
        }
        return bands;
    }

    // Every pixel of each row, first to last.
    template<class Visit>
    void ForEachPixel(Visit visit) const
    {
        for (const auto& [y, span] : m_rows) {
            for (int x = span.first; x < span.second; ++x)
                visit(CPoint{x, y});
        }
    }

private:
    std::map<int, std::pair<int, int>> m_rows;
};

// The region of a list: each row from the first pixel of its rectangles to the last.
CRowSpans RegionOf(const CArray<CRect>& rects)
{
    CRowSpans region;
    for (const CRect& rect : rects) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            region.Add({rect.left, y});
            region.Add({rect.right - 1, y});
        }
    }
    return region;
}

CPoint Converted(IImageDocument& document, ImageType from, ImageType to, CPoint point)
{
    document.ConvertPoint(from, to, &point);
    return point;
}

// Where the pixels of a list land, by the conversion of each pixel as a point. An enlargement of the grey page onto the
// black-and-white one gives a pixel all those whose points go back onto it. That holds at the whole ratios of the twins
// here: at another, a span scales with both its ends rounded down, which may start and end a pixel before those.
CArray<CRect> LandingOf(IImageDocument& document, ImageType from, ImageType to, const CArray<CRect>& rects)
{
    const CRect target = BoundsOf(document, to);
    CRowSpans landing;
    const bool isEnlarged = from == Color && to == Bilevel && target.right > BoundsOf(document, from).right;
    if (!isEnlarged) {
        RegionOf(rects).ForEachPixel([&](CPoint pixel) { landing.Add(Converted(document, from, to, pixel)); });
        return landing.Bands(target);
    }
    const CArray<CRect> source = RegionOf(rects).Bands(BoundsOf(document, from));
    CRect bounds;
    for (const CRect& band : source)
        bounds = UnionRect(bounds, band);
    const CSize page = SizeOf(*document.GetImage(from));
    const CRect near =
        IntersectRect({bounds.left * target.right / page.cx - 2, bounds.top * target.bottom / page.cy - 2,
                       bounds.right * target.right / page.cx + 2, bounds.bottom * target.bottom / page.cy + 2},
                      target);
    for (int y = near.top; y < near.bottom; ++y) {
        for (int x = near.left; x < near.right; ++x) {
            const CPoint back = Converted(document, to, from, {x, y});
            if (std::ranges::any_of(source, [&](const CRect& band) { return band.Contains(back); }))
                landing.Add({x, y});
        }
    }
    return landing.Bands(target);
}

// The bounds of where the pixels of a rectangle land, clipped to the target.
CRect BoundsOfLanding(IImageDocument& document, ImageType from, ImageType to, const CRect& rect)
{
    CRect bounds;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const CPoint landed = Converted(document, from, to, {x, y});
            bounds = UnionRect(bounds, {landed.x, landed.y, landed.x + 1, landed.y + 1});
        }
    }
    return IntersectRect(bounds, BoundsOf(document, to));
}

} // namespace

// Every edge of the tree, either way: the shears, the deskewing of the grey page, and its scaling from and to the
// black-and-white page at half the size.
TEST_P(DeskewedDots, AListBecomesExactlyThePixelsWhereItsPixelsLand)
{
    const std::pair<ImageType, ImageType> edges[] = {
        {Bilevel, ShearedBilevel}, {ShearedBilevel, DeskewedBilevel}, {Color, DeskewedColor}, {Bilevel, Color}};
    CRandomRects random(7);
    for (const int reduction : TwinReductions) {
        const auto document = OpenWithTwin(reduction);
        for (const auto& [first, second] : edges) {
            for (const auto& [from, to] : {std::pair(first, second), std::pair(second, first)}) {
                if (from == Bilevel && to == Color && reduction == 1)
                    continue;
                for (int trial = 0; trial < 16; ++trial) {
                    CArray<CRect> rects = random.ListWithin(BoundsOf(*document, from));
                    const CArray<CRect> expected = LandingOf(*document, from, to, rects);
                    const CArray<CRect> given = rects;
                    document->ConvertRects(from, to, &rects);
                    EXPECT_EQ(rects, expected) << "twin reduced " << reduction << " times, from " << ToNumber(from)
                                               << " to " << ToNumber(to) << ": " << testing::PrintToString(given);
                }
            }
        }
    }
}

// Along both shears of a page, between the shears of both pages and across a reduction, but not across the
// enlargement, where a pixel's point is one of several pixels.
TEST_P(DeskewedDots, ARectangleBecomesTheBoundsOfWherePixelsLand)
{
    const std::pair<ImageType, ImageType> paths[] = {{Bilevel, DeskewedBilevel},       {DeskewedBilevel, Bilevel},
                                                     {Color, DeskewedColor},           {DeskewedColor, Color},
                                                     {ShearedBilevel, DeskewedColor},  {DeskewedBilevel, DeskewedColor},
                                                     {DeskewedColor, DeskewedBilevel}, {DeskewedColor, ShearedBilevel}};
    CRandomRects random(11);
    for (const int reduction : TwinReductions) {
        const auto document = OpenWithTwin(reduction);
        for (const auto& [from, to] : paths) {
            if (reduction > 1 && (from == DeskewedColor || from == Color) && to != DeskewedColor && to != Color)
                continue;
            for (int trial = 0; trial < 16; ++trial) {
                const CRect given = random.Within(BoundsOf(*document, from));
                CRect rect = given;
                document->ConvertRect(from, to, &rect);
                EXPECT_EQ(rect, BoundsOfLanding(*document, from, to, given))
                    << "twin reduced " << reduction << " times, from " << ToNumber(from) << " to " << ToNumber(to)
                    << ": " << testing::PrintToString(given);
            }
        }
    }
}

// Boxes on the deskewed page, one in each cell of a grid, so that what they land on stays apart. Those of the middle
// column are inverted, and they lie in rows of their own, as a list of them becomes one region; the others are painted
// black. The pixels that change on the black-and-white page are exactly those where the pixels of a box land, and
// each changes as its box says. The grey page is blank and coded again as JPEG, which softens the corners of what is
// drawn on it by less than four fifths of the way from white to black.
TEST_P(DeskewedDots, AnEditChangesExactlyThePixelsUnderItsBoxes)
{
    constexpr int Cells = 5;
    for (const int reduction : TwinReductions) {
        SCOPED_TRACE(testing::Message() << "grey twin reduced " << reduction << " times");
        const auto document = OpenWithTwin(reduction, false);
        const CRect deskewed = BoundsOf(*document, DeskewedBilevel);
        CRandomRects random(reduction);
        CChanges changes;
        for (int cell = 0; cell < Cells * Cells; ++cell) {
            const int left = deskewed.right * (cell % Cells) / Cells;
            const int top = deskewed.bottom * (cell / Cells) / Cells;
            const CRect box = random.Within(
                {left + 3, top + 3, left + deskewed.right / Cells - 3, top + deskewed.bottom / Cells - 3});
            if (cell % Cells == Cells / 2)
                changes.Invert.Add(box);
            else
                changes.Paint.Add({box, BlackColor});
        }

        std::map<ImageType, CPixels> expected;
        for (const ImageType type : {Bilevel, Color}) {
            CPixels& page = expected[type] = Render(*document, type);
            const auto land = [&](const CRect& box, const std::function<uint8_t(uint8_t)>& change) {
                CRowSpans pixels;
                for (int y = box.top; y < box.bottom; ++y) {
                    for (int x = box.left; x < box.right; ++x)
                        pixels.Add(Converted(*document, DeskewedBilevel, type, {x, y}));
                }
                for (const CRect& band : pixels.Bands(CRect::OfSize(page.Size()))) {
                    for (int y = band.top; y < band.bottom; ++y) {
                        for (int x = band.left; x < band.right; ++x)
                            page.At(x, y) = change(page.At(x, y));
                    }
                }
            };
            for (const CRect& box : changes.Invert)
                land(box, [](uint8_t sample) { return static_cast<uint8_t>(CPixels::Black - sample); });
            for (const CRectWithValue& box : changes.Paint)
                land(box.Rect, [](uint8_t) { return CPixels::Black; });
        }

        document->Modify(NewModification(changes).Get());
        for (const auto& [type, page] : expected) {
            const CPixels edited = Render(*document, type);
            ASSERT_EQ(edited.Size(), page.Size());
            CMisses misses;
            const int tolerance = type == Bilevel ? 0 : JpegTolerance;
            for (int y = 0; y < page.Height; ++y) {
                for (int x = 0; x < page.Width; ++x) {
                    misses.Expect(std::abs(edited.At(x, y) - page.At(x, y)) <= tolerance, [&] {
                        return testing::PrintToString(CPoint{x, y}) + " is " + std::to_string(edited.At(x, y))
                               + ", not " + std::to_string(page.At(x, y));
                    });
                }
            }
            EXPECT_EQ(misses.Count(), 0) << "pixels of image " << ToNumber(type) << ":" << misses.Examples();
        }
    }
}

namespace {

// A page of random pixels at an extreme of the geometry, with a grey twin of the given size or none.
struct CExtremePage {
    rational Tangent;
    CSize Page;
    CSize Twin;
};

void PrintTo(const CExtremePage& extreme, std::ostream* stream)
{
    *stream << "tangent " << extreme.Tangent.Numerator() << "/" << extreme.Tangent.Denominator() << ", page "
            << testing::PrintToString(extreme.Page) << ", twin " << testing::PrintToString(extreme.Twin);
}

class ExtremeDeskewedPage : public CHostTest, public testing::WithParamInterface<CExtremePage> {
protected:
    KestComPtr<IImageDocument> Open() const
    {
        const CExtremePage extreme = GetParam();
        const CUnicodeString name = m_folder.Name("extreme.tif");
        const CPixels page = RandomBilevelPage(extreme.Page.cx, extreme.Page.cy, 0.3, 5);
        WriteTiffPage(name, page, ImageColorType::Bitmap);
        if (HasTwin()) {
            AppendTiffPage(name, RandomPage(extreme.Twin.cx, extreme.Twin.cy, 1, 5), ImageColorType::Gray8);
            SetTiffTag(name, TiffFieldType::Ascii, MarkerTag, {CopyPageMarker.begin(), CopyPageMarker.end()});
        }
        const CKestImageParameters skew{
            .Flags = ImageParametersFlags::Skew, .Tangent = extreme.Tangent, .LongestLine = LongestLine(page)};
        SetTiffTag(name, TiffFieldType::RawBytes, ParametersTag, StoreParametersRecord(skew));
        return OpenDocument(name);
    }

    bool HasTwin() const { return GetParam().Twin.cx > 0; }

    // A page without a twin shows itself as the grey page too.
    ImageType Shown(ImageType type) const
    {
        if (HasTwin())
            return type;
        return type == Color ? Bilevel : type == DeskewedColor ? DeskewedBilevel : type;
    }
};

// The edges of the tree between two images, in their order.
std::vector<std::pair<ImageType, ImageType>> EdgesBetween(ImageType from, ImageType to)
{
    constexpr std::array MadeFrom{Bilevel, Bilevel, Bilevel, ShearedBilevel, Color, Color};
    std::vector<std::pair<ImageType, ImageType>> climbed;
    std::vector<std::pair<ImageType, ImageType>> descended;
    while (from != to) {
        if (from > to) {
            climbed.emplace_back(from, MadeFrom[ToNumber(from)]);
            from = MadeFrom[ToNumber(from)];
        } else {
            descended.emplace_back(MadeFrom[ToNumber(to)], to);
            to = MadeFrom[ToNumber(to)];
        }
    }
    climbed.insert(climbed.end(), descended.rbegin(), descended.rend());
    return climbed;
}

// A path that scales the grey page up onto the black-and-white page gives a pixel several.
bool IsEnlarging(const std::vector<std::pair<ImageType, ImageType>>& edges)
{
    return std::ranges::find(edges, std::pair(Color, Bilevel)) != edges.end();
}

} // namespace

// A tangent of 1 either way, one of nearly 1, one too small to move a pixel, pages of one pixel across or down, and
// grey twins that are no whole fraction of the page.
INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeDeskewedPage,
                         testing::Values(CExtremePage{1, {61, 47}, {30, 23}}, CExtremePage{-1, {61, 47}, {20, 15}},
                                         CExtremePage{{999, 1000}, {53, 41}, {26, 20}},
                                         CExtremePage{{-13, 17}, {53, 41}, {26, 20}},
                                         CExtremePage{{1, 32767}, {401, 50}, {200, 25}},
                                         CExtremePage{{1, 16}, {1, 97}, {1, 48}},
                                         CExtremePage{{-5, 7}, {97, 1}, {32, 1}}, CExtremePage{{-1, 2}, {5, 3}, {1, 1}},
                                         CExtremePage{{-7, 75}, {1, 97}, {}}, CExtremePage{1, {9, 1}, {}}));

// Along every path that scales nothing up, a list becomes, edge after edge, where its pixels land, each row from its
// first pixel to its last; and a rectangle the bounds of where its pixels land.
TEST_P(ExtremeDeskewedPage, ListsAndRectanglesLandAlongEveryPath)
{
    const auto document = Open();
    ASSERT_EQ(document->GetSkewSlope(), GetParam().Tangent);
    CRandomRects random(3);
    CMisses misses(ShownMisses);
    for (const ImageType from : AllImageTypes) {
        for (const ImageType to : AllImageTypes) {
            const auto edges = EdgesBetween(Shown(from), Shown(to));
            if (from == Preview || to == Preview || IsEnlarging(edges))
                continue;
            for (int trial = 0; trial < 12; ++trial) {
                const CArray<CRect> given = random.ListWithin(BoundsOf(*document, from));
                CRowSpans landing = RegionOf(given);
                for (const auto& [first, second] : edges) {
                    CRowSpans next;
                    landing.ForEachPixel([&](CPoint pixel) { next.Add(Converted(*document, first, second, pixel)); });
                    landing = std::move(next);
                }
                CArray<CRect> rects = given;
                document->ConvertRects(from, to, &rects);
                CRect rect = given.First();
                document->ConvertRect(from, to, &rect);
                const auto describe = [&] {
                    return "from " + std::to_string(ToNumber(from)) + " to " + std::to_string(ToNumber(to)) + " "
                           + testing::PrintToString(given);
                };
                misses.Expect(rects == landing.Bands(BoundsOf(*document, to)), describe);
                misses.Expect(rect == BoundsOfLanding(*document, from, to, given.First()), describe);
            }
        }
    }
    EXPECT_EQ(misses.Count(), 0) << "lists and rectangles that land elsewhere:" << misses.Examples();
}
