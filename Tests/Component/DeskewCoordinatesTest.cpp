// The conversions between the images of a deskewed page, against the pixels of those images. A page of single dots is
// stored with a skew in its page record, its sheared and deskewed images are rendered, and every dot is looked for in
// each of them. The dots are matched by what a shear keeps, never by a formula: the vertical shear moves whole columns
// and the horizontal one whole rows, so along a column, or a row, the dots keep their order.

#include "ComponentTest.h"

#include "Misses.h"
#include "StoredRecords.h"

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
        if (dot.x % reduction == 0 && dot.y % reduction == 0)
            twin.At(dot.x / reduction, dot.y / reduction) = CPixels::Black;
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
    KestComPtr<IImageDocument> OpenWithTwin(int reduction) const
    {
        const CUnicodeString name = m_folder.Name("dots" + std::to_string(reduction) + ".tif");
        const rational resolution = DefaultResolution.X / reduction;
        WriteTiffPage(name, m_page, ImageColorType::Bitmap);
        AppendTiffPage(name, GreyTwin(m_page, reduction), ImageColorType::Gray8, {resolution, resolution});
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
