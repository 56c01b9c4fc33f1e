/*
 * Checks the conversions of points, rectangles and lists between the images of a document, and
 * between a sub-document and its parent, against what rendered pixels show. The tolerant tests
 * find a black mark in two images with CSighting and let ExpectMarkIsFound convert one sighting
 * into the other. The exact tests go pixel by pixel over small bilevel pages after chains of
 * edits, undo and redo, or compare a colour page with the bilevel page that lies on it. Random
 * rectangles come from a generator with its default seed, so a failure repeats.
 */
#include "ComponentTest.h"

#include "Misses.h"

#include <numbers>

namespace {

using enum PrepareImageFlags;

// A black square in a clearing of the text, far from the middle of the page.
constexpr int MarkSize = 36;
constexpr CPoint MarkCenter{700, 170};

// The right and bottom sides take what the halving leaves, so the width is exactly the size: size
// 5 around 10 runs from 8 to 13, and size 4 from 8 to 12. CenterOf gives 10 again for both.
CRect SquareAround(CPoint center, int size)
{
    return {center.x - size / 2, center.y - size / 2, center.x + size - size / 2, center.y + size - size / 2};
}

CPixels MarkedPage(double slope)
{
    CPixels page = SkewedPage(slope);
    // The clearing is 108 pixels wide, more than the 72 that CSighting looks at in the end, so the
    // text around it is not taken for a part of the mark. It has to be filled before the mark,
    // which it would otherwise wipe out.
    page.Fill(SquareAround(MarkCenter, MarkSize * 3), CPixels::White);
    page.Fill(SquareAround(MarkCenter, MarkSize), CPixels::Black);
    return ScannedPage(page, ColorPixelBytes);
}

// One-channel samples grow with the ink and colour samples with the light, so IsBlack has the
// opposite sense in a colour image. Pixels off the image are not ink, which lets callers search
// rectangles that reach over its edge.
bool IsInk(const CPixels& image, int x, int y)
{
    return image.Contains(x, y) && image.IsBlack(x, y) == (image.Channels == 1);
}

// The bounding rectangle of the ink within the rectangle, and how many pixels it has.
std::pair<CRect, int> InkWithin(const CPixels& image, const CRect& rect)
{
    CRect bounds;
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (IsInk(image, x, y)) {
                // The union with the empty start has to be the pixel itself, or the bounds would
                // reach to the corner of the image. Without ink they stay empty and the count is
                // 0.
                bounds = UnionRect(bounds, {x, y, x + 1, y + 1});
                ++count;
            }
        }
    }
    return {bounds, count};
}

CPoint CenterOf(const CRect& rect)
{
    // Halves round down: a mark from 30 to 37 has its centre at 33.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Where the mark is seen in one image of a document.
struct CSighting {
    ImageType Type;
    CRect Mark;

    // Looks through the whole image for the square of the mark's size that holds the most ink.
    CSighting(IImageDocument& document, ImageType type)
        : Type(type)
    {
        const CPixels image = Render(document, type);
        // Scales the mark to the image: with half the resolution of the bilevel image it is 18
        // pixels wide.
        const int size = MarkSize * ResolutionOf(document, type).cx / ResolutionOf(document).cx;
        std::pair<CRect, int> best;
        // Steps of a third of the mark, 12 pixels for 36, put a grid point within 6 pixels of its
        // centre on both axes, so the window there holds most of its ink. In a tiny preview a
        // third can be 0, and the step of 1 keeps the loop moving.
        for (int y = 0; y < image.Height; y += std::max(size / 3, 1)) {
            for (int x = 0; x < image.Width; x += std::max(size / 3, 1)) {
                // Windows around blank pixels are skipped, as one that fits the mark has ink at
                // its centre.
                if (!IsInk(image, x, y))
                    continue;
                if (const auto ink = InkWithin(image, SquareAround({x, y}, size)); ink.second > best.second)
                    best = ink;
            }
        }
        // The best window was centred on a grid point and may cut off a side of the mark. One
        // twice as large, around the centre of the ink found, takes in the whole mark and still
        // ends inside the clearing.
        Mark = InkWithin(image, SquareAround(CenterOf(best.first), size * 2)).first;
    }
};

// Every step of a conversion rounds, so it may be off by a few pixels of the coarser of its two images.
int Tolerance(const CSighting& from, const CSighting& to)
{
    // Whole divisions, from left to right. From a preview mark of 4 pixels to one of 36, a preview
    // pixel stands for 9, and the tolerance is 2 + 9 * 3 / 2 = 15. Between other images a mark of
    // 36 allows 2 + 3 = 5. In a preview the mark must have been found, since its width is a
    // divisor.
    return from.Type == ImageType::Preview ? 2 + to.Mark.Width() / from.Mark.Width() * 3 / 2 : 2 + to.Mark.Width() / 12;
}

using CPointConversion = void (IImageDocument::*)(ImageType, ImageType, CPoint*);
using CRectConversion = void (IImageDocument::*)(ImageType, ImageType, CRect*);
using CRectsConversion = void (IImageDocument::*)(ImageType, ImageType, CArray<CRect>*);

// Names one direction of conversion by its three methods, so that a single check serves within a
// document, to the parent and from it.
struct CConversions {
    CPointConversion Point;
    CRectConversion Rect;
    CRectsConversion Rects;
};

constexpr CConversions WithinDocument{&IImageDocument::ConvertPoint, &IImageDocument::ConvertRect,
                                      &IImageDocument::ConvertRects};
constexpr CConversions ToParent{&IImageDocument::ConvertPointToParent, &IImageDocument::ConvertRectToParent,
                                &IImageDocument::ConvertRectsToParent};
constexpr CConversions FromParent{&IImageDocument::ConvertPointFromParent, &IImageDocument::ConvertRectFromParent,
                                  &IImageDocument::ConvertRectsFromParent};

// Converts one sighting as its centre, as a rectangle and as a list of one, and expects all three
// results at the other sighting.
void ExpectMarkIsFound(IImageDocument& document, const CConversions& convert, const CSighting& from,
                       const CSighting& to)
{
    SCOPED_TRACE(testing::Message() << "from " << ToNumber(from.Type) << " to " << ToNumber(to.Type));
    CPoint point = CenterOf(from.Mark);
    CRect rect = from.Mark;
    CArray<CRect> rects{from.Mark};
    (document.*convert.Point)(from.Type, to.Type, &point);
    (document.*convert.Rect)(from.Type, to.Type, &rect);
    (document.*convert.Rects)(from.Type, to.Type, &rects);

    // A list may come back as several bands, so their union stands for the whole mark.
    CRect bounds;
    for (const CRect& band : rects)
        bounds = UnionRect(bounds, band);
    const int tolerance = Tolerance(from, to);
    const CPoint expected = CenterOf(to.Mark);
    for (const CPoint center : {point, CenterOf(rect), CenterOf(bounds)}) {
        EXPECT_NEAR(center.x, expected.x, tolerance);
        EXPECT_NEAR(center.y, expected.y, tolerance);
    }
    for (const CRect& converted : {rect, bounds}) {
        // Both sides of a width can be off, so it gets twice the tolerance of a point.
        EXPECT_NEAR(converted.Width(), to.Mark.Width(), 2 * tolerance);
        EXPECT_NEAR(converted.Height(), to.Mark.Height(), 2 * tolerance);
    }
}

std::vector<CSighting> FindMark(IImageDocument& document)
{
    std::vector<CSighting> sightings;
    // Keeps the order of AllImageTypes, so the bilevel image comes first if it is there; images
    // that the document lacks are left out.
    for (const ImageType type : AllImageTypes) {
        if (document.GetImage(type) != nullptr)
            sightings.emplace_back(document, type);
    }
    return sightings;
}

// Of a colour page: its slope, and whether it has half the resolution of its black-and-white copy.
class SkewedColorPage : public CHostTest, public testing::WithParamInterface<std::pair<double, bool>> {
protected:
    void SetUp() override
    {
        const auto [slope, isHalved] = GetParam();
        // AddPreview supplies the sixth image, and LimitResolution gives the colour image its half
        // resolution.
        m_document = OpenPrepared(MarkedPage(slope), MeasureSkew | AddPreview | FlagIf(isHalved, LimitResolution));
        // A failure here keeps the test body from running on a page whose skew was misread.
        ASSERT_NEAR(m_document->GetSkewSlope().ToDouble(), slope, 0.003);
    }

    KestComPtr<IImageDocument> m_document;
};

// Black where a colour page is darker than middle grey.
CPixels Thresholded(const CPixels& color)
{
    CPixels bilevel(color.Width, color.Height);
    for (int y = 0; y < color.Height; ++y) {
        for (int x = 0; x < color.Width; ++x) {
            // The weights add up to 256, so a grey of 128 gives 128 and becomes white, while 127
            // becomes black.
            const int luminance = (77 * color.At(x, y, 0) + 150 * color.At(x, y, 1) + 29 * color.At(x, y, 2)) / 256;
            bilevel.At(x, y) = luminance < 128 ? CPixels::Black : CPixels::White;
        }
    }
    return bilevel;
}

// Of a colour page that is all black and white, and as large as its black-and-white copy, at an angle in degrees.
class DeskewedColorPage : public CHostTest, public testing::WithParamInterface<double> {
protected:
    DeskewedColorPage()
    {
        // The page is drawn in one channel and then copied into three with the samples reversed,
        // as ink is high in the one and low in the other. It does not go through ScannedPage, so
        // the samples stay at the extremes and Thresholded can restore the page without loss.
        CPixels page = SkewedPage(m_slope);
        page.Fill(SquareAround(MarkCenter, MarkSize * 3), CPixels::White);
        page.Fill(SquareAround(MarkCenter, MarkSize), CPixels::Black);
        m_page = CPixels(page.Width, page.Height, ColorPixelBytes);
        for (size_t i = 0; i < page.Samples.size(); ++i)
            std::fill_n(&m_page.Samples[i * ColorPixelBytes], ColorPixelBytes, 255 - page.Samples[i]);
    }

    // Initialised before the constructor's body, which draws the page with it. 1.2 degrees give a
    // slope of about 0.021 and 4.6 degrees about 0.080.
    double m_slope = std::tan(GetParam() * std::numbers::pi / 180);
    CPixels m_page;
};

using CEditStep = std::function<void(IImageDocument&)>;

// Captures the factor, so that a series of edits can be written down as a list and run later on
// the document under test.
CEditStep Zoom(rational factor)
{
    return [factor](IImageDocument& document) { document.Modify(NewModification({.Zoom = factor}).Get()); };
}

CEditStep Turn(ImageRotation rotation, TransformFlags flags)
{
    return [=](IImageDocument& document) { document.Transform(rotation, flags); };
}

// Margins of odd widths, so that the corner of the page moves on both axes.
void CutMargins(IImageDocument& document)
{
    // The corner moves 2 to the right and 1 down, and the page gets 3 narrower and 4 lower: 31 by
    // 25 becomes 28 by 21.
    const CRect page = BoundsOf(document);
    document.Modify(NewModification({.Cut = {{page.left + 2, page.top + 1, page.right - 1, page.bottom - 3}}}).Get());
}

// Bars and gaps of 1 to 6 pixels across, and of 1 to 5 down, so that the edges of the ink lie at many offsets from the
// corners of an area and from the cells of a reduction.
CPixels RulersPage()
{
    // The vertical bars begin at x 103, 105, 109, 115, 123 and 133, and the last ends at 139; the
    // horizontal ones lie between y 66 and 91. Both sets fall inside the area from (100, 61) to
    // (161, 110) that the zoom test makes its sub-documents from.
    CPixels page(200, 160);
    for (int width = 1, x = 103; width <= 6; x += 2 * width, ++width)
        page.Fill({x, 64, x + width, 84}, CPixels::Black);
    for (int height = 1, y = 66; height <= 5; y += 2 * height, ++height)
        page.Fill({148, y, 158, y + height}, CPixels::Black);
    return page;
}

// What the pixels of a page within a rectangle hold.
struct CShades {
    bool Ink = false;
    bool Paper = false;

    // Merges what several pixels hold; both flags are set for a rectangle that crosses an edge of
    // the ink.
    CShades& operator|=(const CShades& other)
    {
        Ink |= other.Ink;
        Paper |= other.Paper;
        return *this;
    }
};

// Expects a one-channel page. An empty rectangle holds neither shade, so a pixel that converts to
// nothing fails whether it is black or white.
CShades ShadesWithin(const CPixels& page, const CRect& rect)
{
    CShades shades;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            (page.IsBlack(x, y) ? shades.Ink : shades.Paper) = true;
    }
    return shades;
}

bool Shows(const CShades& shades, bool isBlack)
{
    return isBlack ? shades.Ink : shades.Paper;
}

// Includes the right and bottom sides, unlike a test for pixels, because a point converts as a
// corner. Mirrored in a width of 100, the left edge of pixel 5 becomes 95, which is the right side
// of the pixel from 94 to 95.
bool LiesOnOrIn(CPoint point, const CRect& rect)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

template<class Converted>
std::string DescribePixel(CPoint pixel, const char* conversion, const Converted& converted)
{
    return testing::PrintToString(pixel) + " " + conversion + " " + testing::PrintToString(converted);
}

// A pixel as a rectangle, as a list of one and as a point, converted to the parent or from it.
struct CConvertedPixel {
    CRect Rect;
    CArray<CRect> Rects;
    CPoint Point;
};

enum class Toward { Parent, SubDocument };

// The point starts as the top left corner of the pixel, so it can be checked against the converted
// rectangle afterwards.
CConvertedPixel ConvertPixel(IImageDocument& subDocument, CPoint pixel, Toward toward)
{
    constexpr ImageType Bilevel = ImageType::Bilevel;
    CConvertedPixel converted{{pixel.x, pixel.y, pixel.x + 1, pixel.y + 1}, {}, pixel};
    converted.Rects = {converted.Rect};
    if (toward == Toward::Parent) {
        subDocument.ConvertRectToParent(Bilevel, Bilevel, &converted.Rect);
        subDocument.ConvertRectsToParent(Bilevel, Bilevel, &converted.Rects);
        subDocument.ConvertPointToParent(Bilevel, Bilevel, &converted.Point);
    } else {
        subDocument.ConvertRectFromParent(Bilevel, Bilevel, &converted.Rect);
        subDocument.ConvertRectsFromParent(Bilevel, Bilevel, &converted.Rects);
        subDocument.ConvertPointFromParent(Bilevel, Bilevel, &converted.Point);
    }
    return converted;
}

// The conversions tell which pixels of the parent each pixel of a sub-document is made of, and the pages must agree:
// a reduction makes a pixel black when some of its pixels are black and white when some are white, and an enlargement
// copies one of them. That holds to the pixel after cuts, turns and reductions by whole factors, and after a zoom by
// another factor when it is the last one or when a whole reduction follows that takes its pixels back to whole pixels
// of the parent (three halves and then a third). Other series of zooms may move a pixel by a fraction of the parent's.
void ExpectPixelsComeFromWhereTheConversionsSay(IImageDocument& subDocument, const CPixels& parent)
{
    constexpr ImageType Bilevel = ImageType::Bilevel;
    const CPixels page = Render(subDocument);
    CMisses faults;

    // Gathered from the parent's side: every pixel of the page that a pixel of the parent converts into.
    std::vector<CShades> fromParent(page.Samples.size());
    // The bounds of the sub-document, taken to the parent, give the part of the parent to walk
    // through; its pixels are then converted back one by one.
    CRect area = BoundsOf(subDocument, Bilevel);
    subDocument.ConvertRectToParent(Bilevel, Bilevel, &area);
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const auto [rect, rects, point] = ConvertPixel(subDocument, {x, y}, Toward::SubDocument);
            faults.Expect(rects == CArray<CRect>{rect}, [&] {
                return DescribePixel({x, y}, "in a list from the parent", rects);
            });
            // A point is not clipped to the page, as the rectangle is.
            faults.Expect(LiesOnOrIn(point, rect) || !LiesOnOrIn(point, CRect::OfSize(page.Size())), [&] {
                return DescribePixel({x, y}, "from the parent off its rectangle", point);
            });
            const CShades shades = ShadesWithin(parent, {x, y, x + 1, y + 1});
            // Marks the shade of this parent pixel on the page pixels it lands on. The index
            // relies on the rectangle being clipped to the page. A page pixel that nothing lands
            // on keeps neither shade and fails below.
            for (int row = rect.top; row < rect.bottom; ++row) {
                for (int column = rect.left; column < rect.right; ++column)
                    fromParent[size_t(row) * page.Width + column] |= shades;
            }
        }
    }

    // Now from the page's side: the parent pixels that a page pixel converts to must include its
    // shade, and so must those gathered above. On an edge of the ink a reduced pixel may come from
    // both shades, so it is enough that its own is among them.
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            const auto [rect, rects, point] = ConvertPixel(subDocument, {x, y}, Toward::Parent);
            const bool isBlack = page.IsBlack(x, y);
            faults.Expect(Shows(ShadesWithin(parent, rect), isBlack), [&] {
                return DescribePixel({x, y}, "to the parent", rect);
            });
            faults.Expect(Shows(fromParent[size_t(y) * page.Width + x], isBlack), [&] {
                return DescribePixel({x, y}, "from the parent", rect);
            });
            faults.Expect(rects == CArray<CRect>{rect}, [&] {
                return DescribePixel({x, y}, "in a list to the parent", rects);
            });
            faults.Expect(LiesOnOrIn(point, rect), [&] {
                return DescribePixel({x, y}, "to the parent off its rectangle", point);
            });
        }
    }
    // One expectation for the whole page, so a wrong conversion gives a single message with
    // examples and not one for each pixel.
    EXPECT_EQ(faults.Count(), 0) << "the first:" << faults.Examples();
}

// The rotation and the flags that a sub-document is made with.
class SubDocumentPlacement : public CHostTest,
                             public testing::WithParamInterface<std::tuple<ImageRotation, SubDocumentFlags>> { };

using Coordinates = CHostTest;

} // namespace

INSTANTIATE_TEST_SUITE_P(Slopes, SkewedColorPage,
                         testing::Values(std::pair(0.055, false), std::pair(-0.055, false), std::pair(0.02, true),
                                         std::pair(-0.035, true)));
INSTANTIATE_TEST_SUITE_P(Degrees, DeskewedColorPage, testing::Values(-4.6, -3.84, 1.2, 3.84, 4.6));
// Four rotations, with and without a mirror, make eight placements.
INSTANTIATE_TEST_SUITE_P(Placements, SubDocumentPlacement,
                         testing::Combine(testing::ValuesIn(AllRotations),
                                          testing::Values(SubDocumentFlags::None, SubDocumentFlags::Mirror)));

TEST_P(SkewedColorPage, AMarkIsFoundWhereTheConversionsSayInAllSixImages)
{
    const std::vector<CSighting> sightings = FindMark(*m_document);
    // The full set has to be there before the first sighting is read as the bilevel one, in which
    // the mark lies exactly where it was drawn.
    ASSERT_EQ(sightings.size(), AllImageTypes.size());
    EXPECT_EQ(CenterOf(sightings[0].Mark), MarkCenter);
    // 36 pairs, among them each image with itself.
    for (const CSighting& from : sightings) {
        for (const CSighting& to : sightings)
            ExpectMarkIsFound(*m_document, WithinDocument, from, to);
    }
}

TEST_P(SkewedColorPage, AMarkIsFoundWhereTheConversionsSayInATurnedSubDocument)
{
    const std::vector<CSighting> inParent = FindMark(*m_document);
    for (const ImageRotation rotation : AllRotations) {
        // With KeepSkew the sub-document takes over the parent's slope, and with Mirror alone it
        // measures its own, so both ways to a deskewed image are compared.
        for (const SubDocumentFlags flags : {SubDocumentFlags::KeepSkew, SubDocumentFlags::Mirror}) {
            SCOPED_TRACE(testing::Message() << "rotation " << ToNumber(rotation) << ", flags " << ToNumber(flags));
            const auto subDocument = NewSubDocument(*m_document, {{450, 70, 860, 380}}, rotation, flags);
            for (const ImageType type : {ImageType::Bilevel, ImageType::DeskewedBilevel}) {
                const CSighting inner(*subDocument, type);
                for (const CSighting& outer : inParent) {
                    ExpectMarkIsFound(*subDocument, ToParent, inner, outer);
                    ExpectMarkIsFound(*subDocument, FromParent, outer, inner);
                }
            }
        }
    }
}

TEST_P(SkewedColorPage, AnyRectangleOfTheDeskewedViewIsThatPartOfTheWholeView)
{
    const CPixels whole = Render(*m_document, ImageType::DeskewedColor);
    const int right = whole.Width;
    const int bottom = whole.Height;
    std::vector<CRect> rects{{0, 0, 1, 1},
                             {right - 1, 0, right, 1},
                             {0, bottom - 1, 1, bottom},
                             {0, 0, right, 1},
                             {0, bottom - 1, right, bottom},
                             {right - 1, bottom - 1, right, bottom},
                             {0, 0, 1, bottom},
                             {right - 1, 0, right, bottom},
                             {1, 0, right, bottom},
                             {0, 0, 40, 30},
                             {right - 40, 0, right, 30},
                             {0, bottom - 30, 40, bottom},
                             {0, 0, right, bottom - 1},
                             {right - 40, bottom - 30, right, bottom}};
    // The sizes are drawn from what is left beyond the corner: left is at most right - 1, so the
    // divisor is at least 1 and the rectangle ends at the page's edge at the latest.
    std::minstd_rand random;
    for (int i = 0; i < 8; ++i) {
        const int left = random() % right;
        const int top = random() % bottom;
        rects.push_back(
            {left, top, left + 1 + int(random() % (right - left)), top + 1 + int(random() % (bottom - top))});
    }
    // A rendering with a cut must give the same pixels as a crop of the full one, also along the
    // borders, where the list has single pixels, rows and columns.
    for (const CRect& rect : rects)
        EXPECT_EQ(Render(*m_document, ImageType::DeskewedColor, {.Cut = {rect}}), Cropped(whole, rect))
            << testing::PrintToString(rect);
}

TEST_P(SkewedColorPage, TheDeskewedImagesHaveNoSkewLeft)
{
    for (const ImageType type : {ImageType::DeskewedBilevel, ImageType::DeskewedColor}) {
        const CPixels view = Render(*m_document, type);
        // The view is stored as a page of its own and measured afresh. It needs the resolution of
        // its own image, as the colour one can have half that of the bilevel one.
        const CUnicodeString name =
            PreparePage(view, m_folder.Name("view.tif"), MeasureSkew | BilevelOnly, ResolutionOf(*m_document, type));
        EXPECT_NEAR(OpenDocument(name)->GetSkewSlope().ToDouble(), 0, 0.004) << ToNumber(type);
    }
}

TEST_F(Coordinates, ASubDocumentThatIsTransformedStillFindsItsPlaceInItsParent)
{
    // 7 by 3 pixels, so that a lost quarter turn shows in the shape, and away from the middle of
    // the area, so that a lost mirror shows in the place.
    const CRect mark{30, 25, 37, 28};
    const auto parent = OpenPrepared(Filled(CPixels(100, 80), mark, CPixels::Black));
    for (const ImageRotation first : AllRotations) {
        const auto subDocument = NewSubDocument(*parent, {{20, 10, 90, 60}}, first, SubDocumentFlags::Mirror);
        for (const ImageRotation rotation : AllRotations) {
            for (const TransformFlags flags : {TransformFlags::None, TransformFlags::Mirror}) {
                // The transformations pile up on the same sub-document, so later rounds test
                // combinations of turns and mirrors, eight for each of the first rotations.
                subDocument->Transform(rotation, flags);
                CRect rect = InkWithin(Render(*subDocument), BoundsOf(*subDocument)).first;
                subDocument->ConvertRectToParent(ImageType::Bilevel, ImageType::Bilevel, &rect);
                EXPECT_EQ(rect, mark);
            }
        }
    }
}

// The cuts lie at odd places around the mark, also on a page that is zoomed, so that its corner lies between pixels
// of the parent.
TEST_F(Coordinates, ASubDocumentThatIsCutOrZoomedStillFindsItsPlaceInItsParent)
{
    // The sides and the distances to the area's edges are even, so halving loses nothing: 10 and
    // 14 pixels from the corner (20, 10) become 5 and 7, and 8 by 4 pixels become 4 by 2.
    const CRect mark{30, 24, 38, 28};
    const auto parent = OpenPrepared(Filled(CPixels(100, 80), mark, CPixels::Black));
    const auto inkOf = [](IImageDocument& document) {
        return InkWithin(Render(document), BoundsOf(document, ImageType::Bilevel)).first;
    };
    const auto cutAround = [&](IImageDocument& document) {
        const CRect ink = inkOf(document);
        // Four different margins, so that sides that get mixed up are noticed.
        const CRect around{ink.left - 3, ink.top - 5, ink.right + 7, ink.bottom + 1};
        // An earlier cut can leave less than these margins ask for. The side of 1 pixel has 2
        // after the doubling, and the quarter turn brings it to the left or the right, where 3 or
        // 7 are wanted.
        document.Modify(NewModification({.Cut = {IntersectRect(around, BoundsOf(document))}}).Get());
    };
    const CEditStep turn = Turn(ImageRotation::Right, TransformFlags::Mirror);
    const CEditStep edits[] = {Zoom({1, 2}), cutAround, Zoom(2), turn, cutAround, Zoom(2), cutAround};
    for (const ImageRotation rotation : AllRotations) {
        SCOPED_TRACE(testing::Message() << "rotation " << ToNumber(rotation));
        const auto subDocument = NewSubDocument(*parent, {{20, 10, 90, 60}}, rotation, SubDocumentFlags::Mirror);
        // Has to be there before the first edit, as the edits are undone through its manager.
        CEditingSession session(*subDocument);
        const auto expectMarkFound = [&](const std::string& step) {
            SCOPED_TRACE(step);
            const CRect ink = inkOf(*subDocument);
            CRect rect = ink;
            CPoint point = CenterOf(ink);
            subDocument->ConvertRectToParent(ImageType::Bilevel, ImageType::Bilevel, &rect);
            subDocument->ConvertPointToParent(ImageType::Bilevel, ImageType::Bilevel, &point);
            EXPECT_EQ(rect, mark);
            EXPECT_EQ(point, CenterOf(mark));

            // And back: the mark in the parent must give exactly the ink that the sub-document
            // shows now.
            rect = mark;
            point = CenterOf(mark);
            subDocument->ConvertRectFromParent(ImageType::Bilevel, ImageType::Bilevel, &rect);
            subDocument->ConvertPointFromParent(ImageType::Bilevel, ImageType::Bilevel, &point);
            EXPECT_EQ(rect, ink);
            EXPECT_EQ(point, CenterOf(ink));
        };
        for (size_t i = 0; i < std::size(edits); ++i) {
            edits[i](*subDocument);
            expectMarkFound("after edit " + std::to_string(i));
        }
        // Runs from the last edit down to 0, testing the unsigned index before it is lowered.
        // After the final undo the sub-document is as it was made.
        for (size_t i = std::size(edits); i-- > 0;) {
            session.Manager.Undo();
            expectMarkFound("after the undo of edit " + std::to_string(i));
        }
    }
}

// A zoom rounds the size of the page up at the edge away from its corner, and that edge may be any of the four in the
// parent. The area is 61 by 49 pixels, one more than a multiple of 12, so that no zoom of it comes out in whole pixels
// and a third or a quarter leaves most of a pixel over. Two of the placements reverse no axis until they are turned.
TEST_P(SubDocumentPlacement, AZoomLeavesTheCornerOfTheSubDocumentWhereItLiesInItsParent)
{
    const auto [rotation, flags] = GetParam();
    const auto parent = OpenPrepared(RulersPage());
    const CPixels parentPage = Render(*parent);
    // In these series a factor that is no whole reduction is followed at once by one that makes it
    // whole: two thirds and a half give a third, three halves and a third give a half, and so do
    // five halves and a fifth. The exact check would not hold for an arbitrary series.
    const std::pair<const char*, std::vector<CEditStep>> series[] = {
        {"halve, cut, a third, turn, cut",
         {Zoom({1, 2}), CutMargins, Zoom({1, 3}), Turn(ImageRotation::Right, TransformFlags::Mirror), CutMargins}},
        {"turn, a quarter, cut, halve",
         {Turn(ImageRotation::Left, TransformFlags::None), Zoom({1, 4}), CutMargins, Zoom({1, 2})}},
        {"two thirds, halve, cut, turn",
         {Zoom({2, 3}), Zoom({1, 2}), CutMargins, Turn(ImageRotation::Left, TransformFlags::Mirror)}},
        {"three halves, a third, turn, cut",
         {Zoom({3, 2}), Zoom({1, 3}), Turn(ImageRotation::Down, TransformFlags::None), CutMargins}},
        {"five halves, a fifth, cut, turn",
         {Zoom({5, 2}), Zoom({1, 5}), CutMargins, Turn(ImageRotation::None, TransformFlags::Mirror)}},
    };
    for (const auto& [name, edits] : series) {
        SCOPED_TRACE(name);
        // Halved, the 61 by 49 pixels give 31 by 25, and a quarter gives 16 by 13, which stand for
        // 64 by 52 pixels of the parent and so reach 3 past the area on both axes.
        const auto subDocument = NewSubDocument(*parent, {{100, 61, 161, 110}}, rotation, flags);
        CEditingSession session(*subDocument);
        const auto expectPixelsFound = [&](const std::string& step) {
            SCOPED_TRACE(step);
            ExpectPixelsComeFromWhereTheConversionsSay(*subDocument, parentPage);
        };
        expectPixelsFound("as made");
        for (size_t i = 0; i < edits.size(); ++i) {
            edits[i](*subDocument);
            expectPixelsFound("after edit " + std::to_string(i));
        }
        for (size_t i = edits.size(); i-- > 0;) {
            session.Manager.Undo();
            expectPixelsFound("after the undo of edit " + std::to_string(i));
        }
        // The loop above has undone the whole series, so the redo starts from the sub-document as
        // made and passes through the same states again.
        for (size_t i = 0; i < edits.size(); ++i) {
            session.Manager.Redo();
            expectPixelsFound("after the redo of edit " + std::to_string(i));
        }
    }
}

TEST_F(Coordinates, AListBecomesTheBandsOfItsUnionAndMustLieInItsImage)
{
    const auto document = OpenPrepared(ScannedPage(TextPage(200, 120), 1), LimitResolution);
    // In the colour image, which is half as large, these are 0 to 20 on both axes, and 10 to 40 by
    // 10 to 30. The union is split at the rows 10 and 20, where its outline changes, so the
    // overlap is covered once.
    CArray<CRect> rects{{0, 0, 40, 40}, {20, 20, 80, 60}};
    document->ConvertRects(ImageType::DeskewedBilevel, ImageType::Color, &rects);
    EXPECT_THAT(rects, ElementsAre(CRect{0, 0, 20, 10}, CRect{0, 10, 40, 20}, CRect{10, 20, 40, 30}));

    // An empty rectangle comes back as it was, even at column 500 of an image that is 200 wide.
    CRect empty{500, 5, 500, 9};
    document->ConvertRect(ImageType::Bilevel, ImageType::Color, &empty);
    EXPECT_EQ(empty, (CRect{500, 5, 500, 9}));

    // One column too many, as the colour image is 100 pixels wide.
    CRect outside{0, 0, 101, 10};
    rects = {outside};
    CPoint point;
    EXPECT_ASSERTION(document->ConvertRect(ImageType::Color, ImageType::Bilevel, &outside));
    EXPECT_ASSERTION(document->ConvertRects(ImageType::Color, ImageType::Bilevel, &rects));
    EXPECT_ASSERTION(document->ConvertPoint(ImageType::Color, ImageType{-1}, &point));
    // The page was prepared without a preview, and in the next line the document has no parent.
    EXPECT_ASSERTION(document->ConvertPoint(ImageType::Color, ImageType::Preview, &point));
    EXPECT_ASSERTION(document->ConvertPointToParent(ImageType::Color, ImageType::Color, &point));
}

TEST_P(DeskewedColorPage, LiesOnTheDeskewedBlackAndWhitePageToThePixel)
{
    const auto document = OpenPrepared(m_page, MeasureSkew);
    ASSERT_NEAR(document->GetSkewSlope().ToDouble(), m_slope, 0.003);
    // The two pages must agree before deskewing, or a difference after it would say nothing about
    // the deskewing.
    ASSERT_EQ(Thresholded(Render(*document, ImageType::Color)), Render(*document, ImageType::Bilevel));
    EXPECT_EQ(Thresholded(Render(*document, ImageType::DeskewedColor)), Render(*document, ImageType::DeskewedBilevel));
}

// The two pages lie on each other when deskewed, so what holds between the black-and-white ones holds exactly here.
TEST_P(DeskewedColorPage, ConvertsAsTheBlackAndWhitePageDoes)
{
    const auto document = OpenPrepared(m_page, MeasureSkew);
    const CRect page = BoundsOf(*document, ImageType::Color);
    const CRect deskewed = BoundsOf(*document, ImageType::DeskewedColor);
    ASSERT_EQ(page, BoundsOf(*document, ImageType::Bilevel));
    ASSERT_EQ(deskewed, BoundsOf(*document, ImageType::DeskewedBilevel));

    std::minstd_rand random;
    // Gives the mark, the whole image, its first and last pixel, and 20 random rectangles. The
    // calls share one generator, so the second goes on where the first has stopped.
    const auto someRects = [&](const CRect& bounds) {
        std::vector<CRect> rects{SquareAround(MarkCenter, MarkSize),
                                 bounds,
                                 {0, 0, 1, 1},
                                 {bounds.right - 1, bounds.bottom - 1, bounds.right, bounds.bottom}};
        for (int i = 0; i < 20; ++i) {
            const int left = random() % bounds.right;
            const int top = random() % bounds.bottom;
            rects.push_back({left, top, left + 1 + int(random() % (bounds.right - left)),
                             top + 1 + int(random() % (bounds.bottom - top))});
        }
        return rects;
    };
    // Runs the same conversion between the colour images and between the bilevel ones, and expects
    // equal results for the corner of the rectangle, the rectangle and a list.
    const auto expectAlike = [&](ImageType from, ImageType to, ImageType bilevelFrom, ImageType bilevelTo,
                                 const CRect& rect) {
        SCOPED_TRACE(testing::Message() << "from " << ToNumber(from) << " to " << ToNumber(to) << ", "
                                        << testing::PrintToString(rect));
        CPoint point = rect.TopLeft();
        CPoint bilevelPoint = point;
        document->ConvertPoint(from, to, &point);
        document->ConvertPoint(bilevelFrom, bilevelTo, &bilevelPoint);
        EXPECT_EQ(point, bilevelPoint);

        CRect converted = rect;
        CRect bilevelConverted = rect;
        document->ConvertRect(from, to, &converted);
        document->ConvertRect(bilevelFrom, bilevelTo, &bilevelConverted);
        EXPECT_EQ(converted, bilevelConverted);

        // The mark as a second entry makes the list a union of two, which may overlap or lie
        // apart.
        CArray<CRect> list{rect, SquareAround(MarkCenter, MarkSize)};
        CArray<CRect> bilevelList = list;
        document->ConvertRects(from, to, &list);
        document->ConvertRects(bilevelFrom, bilevelTo, &bilevelList);
        EXPECT_EQ(list, bilevelList);
    };
    for (const CRect& rect : someRects(page))
        expectAlike(ImageType::Color, ImageType::DeskewedColor, ImageType::Bilevel, ImageType::DeskewedBilevel, rect);
    for (const CRect& rect : someRects(deskewed))
        expectAlike(ImageType::DeskewedColor, ImageType::Color, ImageType::DeskewedBilevel, ImageType::Bilevel, rect);
}

// Across a reduction a pixel goes where its point goes, so a rectangle reaches one past the point of its last pixel,
// and a list holds every pixel that its pixels land on. Thin rules and underlines keep a pixel.
TEST_P(SkewedColorPage, ARectangleAcrossAReductionHoldsThePixelsWhereItsPixelsLand)
{
    using enum ImageType;
    if (GetParam().second) {
        // Pixel 5 goes to 2, and one past that is 3. The last pixel of the square is 20, which
        // goes to 10, so the square ends at 11; halving its end of 21 would give 10 and lose that
        // pixel.
        CRect rule{5, 0, 6, 1};
        CRect square{10, 10, 21, 21};
        m_document->ConvertRect(Bilevel, Color, &rule);
        m_document->ConvertRect(Bilevel, Color, &square);
        EXPECT_EQ(rule, (CRect{2, 0, 3, 1}));
        EXPECT_EQ(square, (CRect{5, 5, 11, 11}));
    }

    std::minstd_rand random;
    const std::pair<ImageType, ImageType> paths[] = {
        {Bilevel, Color}, {Color, Preview}, {Bilevel, Preview}, {DeskewedBilevel, Color}, {DeskewedBilevel, Preview}};
    for (const auto& [from, to] : paths) {
        const CRect source = BoundsOf(*m_document, from);
        const CRect target = BoundsOf(*m_document, to);
        for (int trial = 0; trial < 30; ++trial) {
            const int width = 1 + int(random() % 12);
            const int height = 1 + int(random() % 12);
            // Leaves room for the width, so the rectangle lies within the source image.
            const int left = int(random() % (source.right - width + 1));
            const int top = int(random() % (source.bottom - height + 1));
            const CRect given{left, top, left + width, top + height};
            SCOPED_TRACE(testing::Message() << "from " << ToNumber(from) << " to " << ToNumber(to) << ", "
                                            << testing::PrintToString(given));
            CRect landing;
            std::vector<CPoint> landed;
            // Converts the pixels one at a time: landing becomes the smallest rectangle around the
            // places they go to, and landed keeps the places themselves.
            for (int y = given.top; y < given.bottom; ++y) {
                for (int x = given.left; x < given.right; ++x) {
                    CPoint point{x, y};
                    m_document->ConvertPoint(from, to, &point);
                    landing = UnionRect(landing, {point.x, point.y, point.x + 1, point.y + 1});
                    landed.push_back(point);
                }
            }
            CRect rect = given;
            CArray<CRect> rects{given};
            m_document->ConvertRect(from, to, &rect);
            m_document->ConvertRects(from, to, &rects);
            // Corners of a deskewed image can lie off the scanned page, so landings may fall
            // outside the target and are clipped to it.
            EXPECT_EQ(rect, IntersectRect(landing, target));
            CMisses misses;
            // A pixel that landed outside the target need not be in a band. The others must be,
            // while the bands may hold more than the landed pixels.
            for (const CPoint point : landed) {
                misses.Expect(
                    !target.Contains(point)
                        || std::ranges::any_of(rects, [&](const CRect& band) { return band.Contains(point); }),
                    [&] { return testing::PrintToString(point); });
            }
            EXPECT_EQ(misses.Count(), 0) << "pixels outside " << testing::PrintToString(rects) << ":"
                                         << misses.Examples();
        }
    }
}
