/*
 * Tests what a document does with rectangles of its page: detecting text colours, measuring and
 * removing dust, making sub-documents and exporting areas. Pages are drawn as CPixels and opened
 * as documents, and the results are compared with the same operation done directly on the pixels.
 * ColoredPage and SprinkleDust put known colours and specks on a page of text, so the right
 * answers are known beforehand.
 */
#include "ComponentTest.h"

namespace {

using enum PrepareImageFlags;

using Areas = CHostTest;

// The detection tells 16 levels apart, and JPEG mixes the colour of a thin stroke with that around it.
MATCHER_P(IsColorNear, expected, "")
{
    constexpr int Tolerance = 40;
    return std::ranges::all_of(std::array{GetRValue, GetGValue, GetBValue}, [&](auto channelOf) {
        // Each channel has to be near by itself: for a red of 170, anything from 130 to 210.
        return std::abs(channelOf(arg) - channelOf(expected)) <= Tolerance;
    });
}

struct CWord {
    CRect Rect;
    COLORREF Text;
    COLORREF Background;
    uint32_t Flags = 0;
};

// Gives the text within each word's rectangle that word's colours.
CPixels ColoredPage(const CPixels& text, std::span<const CWord> words)
{
    CPixels page = ScannedPage(text, ColorPixelBytes);
    for (const CWord& word : words) {
        for (int y = word.Rect.top; y < word.Rect.bottom; ++y) {
            for (int x = word.Rect.left; x < word.Rect.right; ++x) {
                // Ink is looked up in the bilevel text and not in the page, whose pixels are being
                // overwritten. Where rectangles overlap, the later word wins.
                const COLORREF color = text.IsBlack(x, y) ? word.Text : word.Background;
                std::ranges::copy(std::array{GetRValue(color), GetGValue(color), GetBValue(color)}, &page.At(x, y));
            }
        }
    }
    return page;
}

// Specks of that size on a grid, wherever they touch no text.
void SprinkleDust(CPixels& page, const CRect& area, int size)
{
    // The margin of 4 keeps the frame checked around a speck within the area. Specks of size 2
    // have 9 free rows and 15 free columns between them.
    for (int y = area.top + 4; y + size + 4 < area.bottom; y += 11) {
        for (int x = area.left + 4; x + size + 4 < area.right; x += 17) {
            // The speck and 2 pixels around it must be blank, so it joins no letter and stays a
            // mark of size times size pixels.
            const CPixels around = Cropped(page, {x - 2, y - 2, x + size + 2, y + size + 2});
            if (around == CPixels(around.Width, around.Height))
                page.Fill({x, y, x + size, y + size}, CPixels::Black);
        }
    }
}

} // namespace

TEST_F(Areas, TheColorsOfWordsAreDetectedOnASkewedPage)
{
    // The first word lies lower on the page than the second, so the results have to follow the
    // order of the list and not the position.
    const std::array<CWord, 3> words{{{{500, 400, 800, 550}, RGB(170, 20, 30), RGB(250, 240, 150)},
                                      {{100, 80, 400, 230}, RGB(20, 40, 160), RGB(200, 240, 210)},
                                      {{100, 380, 400, 560}, RGB(240, 240, 230), RGB(20, 70, 40), LightOnDark}}};
    const auto document = OpenPrepared(ColoredPage(SkewedPage(0.04), words), MeasureSkew);
    ASSERT_NE(document->GetSkewSlope(), 0);

    CArray<CRectWithValue> rects;
    for (const CWord& word : words) {
        // The inset keeps the converted rectangle inside the word's colours: across 300 pixels a
        // slope of 0.04 drifts by 12, well below 40.
        CRect rect{word.Rect.left + 40, word.Rect.top + 40, word.Rect.right - 40, word.Rect.bottom - 40};
        document->ConvertRect(ImageType::Color, ImageType::DeskewedBilevel, &rect);
        rects.Add({rect, word.Flags});
    }
    // A rectangle too small to hold text must give UnknownColor at its own index and leave the
    // results of its neighbours in place.
    rects.InsertAt({{0, 0, 2, 2}}, 1);

    // Starts with nine entries, to show that the call replaces the contents instead of adding to
    // them.
    CArray<COLORREF> text(9, 0);
    CArray<COLORREF> background;
    document->DetectTextColors(rects, &text, &background);
    EXPECT_THAT(text, ElementsAre(IsColorNear(words[0].Text), UnknownColor, IsColorNear(words[1].Text),
                                  IsColorNear(words[2].Text)));
    EXPECT_THAT(background, ElementsAre(IsColorNear(words[0].Background), UnknownColor,
                                        IsColorNear(words[1].Background), IsColorNear(words[2].Background)));

    EXPECT_ASSERTION(document->DetectTextColors({}, &text, &background));
    EXPECT_ASSERTION(document->DetectTextColors({{{-1, 0, 9, 9}}}, &text, &background));
}

TEST_F(Areas, GrayWordsOnAColorPageAreGray)
{
    const std::array<CWord, 2> words{{{{10, 10, 190, 60}, RGB(60, 60, 60), RGB(230, 230, 230)},
                                      {{10, 60, 190, 110}, RGB(250, 250, 250), RGB(0, 0, 0), LightOnDark}}};
    const auto document = OpenPrepared(ColoredPage(SmallPage(), words));
    CArray<COLORREF> text;
    CArray<COLORREF> background;
    document->DetectTextColors({{words[0].Rect}, {words[1].Rect, LightOnDark}}, &text, &background);
    // The channels must be exactly equal, unlike the tolerant match below: a grey word may not
    // come out with a tint.
    for (const COLORREF color : {text[0], text[1], background[0], background[1]}) {
        EXPECT_EQ(GetGValue(color), GetRValue(color)) << std::hex << color;
        EXPECT_EQ(GetBValue(color), GetRValue(color)) << std::hex << color;
    }
    EXPECT_THAT(text, ElementsAre(IsColorNear(words[0].Text), IsColorNear(words[1].Text)));
    EXPECT_THAT(background, ElementsAre(IsColorNear(words[0].Background), IsColorNear(words[1].Background)));
}

TEST_F(Areas, WordsAreGrayOnAGrayPageAndBlackOnWhiteOnABilevelOne)
{
    const CArray<CRectWithValue> words{{{10, 10, 190, 60}}, {{10, 60, 190, 110}, LightOnDark}};
    CArray<COLORREF> text;
    CArray<COLORREF> background;
    OpenPrepared(SmallGrayPage())->DetectTextColors(words, &text, &background);
    EXPECT_THAT(text, ElementsAre(IsColorNear(RGB(50, 50, 50)), IsColorNear(RGB(238, 238, 238))));
    // The flag swaps the roles of ink and paper. The paper is the background of the first word and
    // the text of the second, so these two are exactly the same colour.
    EXPECT_THAT(background, ElementsAre(text[1], IsColorNear(text[0])));

    OpenPrepared(SmallPage())->DetectTextColors(words, &text, &background);
    EXPECT_THAT(text, ElementsAre(BlackColor, WhiteColor));
    EXPECT_THAT(background, ElementsAre(WhiteColor, BlackColor));
}

TEST_F(Areas, DustIsMeasuredWhereItIsAskedFor)
{
    // The dust ends at column 450. At slope 0.03 the 640 rows drift by about 19 columns, so after
    // deskewing it still lies within the left area up to 500 and outside the one that starts at
    // 520.
    const CRect dusty{0, 0, 450, 640};
    for (const double slope : {0.0, 0.03}) {
        CPixels page = SkewedPage(slope);
        SprinkleDust(page, dusty, 2);
        const auto document = OpenPrepared(page, MeasureSkew | MeasureDust);
        const CRect whole = BoundsOf(*document);
        const CRect left{0, 0, 500, whole.bottom};

        // A speck has 2 by 2 pixels, so a result of 4 or more means that the specks were seen.
        EXPECT_GE(document->ProcessAreas({whole}, {}, DustFlags::None), 4);
        EXPECT_GE(document->ProcessAreas({left}, {}, DustFlags::None), 4);
        EXPECT_LT(document->ProcessAreas({{520, 0, whole.right, whole.bottom}}, {}, DustFlags::None), 4);
        // The second list takes areas out of the first, which leaves the part without dust.
        EXPECT_LT(document->ProcessAreas({whole}, {left}, DustFlags::None), 4);
        EXPECT_ASSERTION(document->ProcessAreas({}, {}, DustFlags::None));
        EXPECT_ASSERTION(document->ProcessAreas({whole}, {left, {0, 0, 5000, 5}}, DustFlags::None));

        const CMemoryPage negative(Inverted(page), ImageColorType::RLE);
        EXPECT_GE(NewLightDocument(negative)->ProcessAreas({dusty}, {}, DustFlags::Inverted), 4);
    }
}

TEST_F(Areas, DustOfAnUnknownSizeIsMeasuredAndThenRemoved)
{
    const CPixels clean = SkewedPage(0);
    CPixels page = clean;
    SprinkleDust(page, CRect::OfSize(page.Size()), 2);
    const auto document = OpenPrepared(page);
    // The document was prepared without MeasureDust, so the size of the specks has to be found
    // when the changes are carried out.
    const CChanges changes{.DustAreas = {{BoundsOf(*document), DustFlags::None, MeasuredDustArea}}};
    // The changes are tried first in a rendering and then as an edit. Equality with the page
    // before the sprinkling also shows that no piece of a letter has gone with the dust.
    EXPECT_EQ(Render(*document, ImageType::DeskewedBilevel, changes), clean);
    document->Modify(NewModification(changes).Get());
    EXPECT_EQ(Render(*document), clean);
}

TEST_F(Areas, ASubDocumentHoldsItsAreasPaintedTurnedAndMirrored)
{
    const CRect first{20, 10, 120, 60};
    const CRect second{20, 60, 180, 110};
    const CRect painted{30, 20, 50, 100};
    // The two areas form an L; the rectangle filled with white lies in their union but in neither
    // of them. Both fills come after the inversion, which would otherwise turn the white corner
    // black and the painted strip white.
    const CPixels expected =
        Cropped(Filled(Filled(Inverted(SmallPage()), {120, 10, 180, 60}, CPixels::White), painted, CPixels::Black),
                UnionRect(first, second));

    const CMemoryPage memory(SmallPage(), ImageColorType::RLE);
    for (const auto& parent : {OpenPrepared(SmallPage()), NewLightDocument(memory)}) {
        for (const ImageRotation rotation : AllRotations) {
            const auto subDocument =
                NewSubDocument(*parent, {first, second}, rotation, SubDocumentFlags::Invert | SubDocumentFlags::Mirror,
                               {{painted, BlackColor}});
            // The turn comes before the mirror; with a quarter turn the other order would give a
            // different page.
            EXPECT_EQ(Render(*subDocument, ImageType::Color), Mirrored(Turned(expected, rotation)));
            EXPECT_EQ(subDocument->HasSourceImageInfo(), parent->HasSourceImageInfo());
            EXPECT_FALSE(subDocument->IsReadOnly());

            std::pair<TransformFlags, ImageRotation> transformation;
            subDocument->GetTransformation(&transformation.first, &transformation.second);
            EXPECT_EQ(transformation, std::pair(TransformFlags::Invert | TransformFlags::Mirror, rotation));

            CRect rect = BoundsOf(*subDocument);
            subDocument->ConvertRectToParent(ImageType::Bilevel, ImageType::Bilevel, &rect);
            EXPECT_EQ(rect, UnionRect(first, second));
        }
        EXPECT_ASSERTION(NewSubDocument(*parent, {}));
        EXPECT_ASSERTION(NewSubDocument(*parent, {first}, ImageRotation{7}));
        EXPECT_ASSERTION(NewSubDocument(*parent, {first}, {}, {}, {{painted, RGB(9, 9, 9)}}));
    }
}

TEST_F(Areas, ASubDocumentKeepsItsParentAliveUnlessItIsUnlinked)
{
    auto parent = OpenPrepared(SmallPage());
    const auto unlinked = NewSubDocument(*parent, {{20, 10, 120, 60}}, {}, SubDocumentFlags::Unlinked);
    parent->ChangeResolution(200);
    const auto linked = NewSubDocument(*parent, {{20, 10, 120, 60}}, ImageRotation::Right);
    parent = nullptr;

    CPoint point{5, 7};
    EXPECT_ASSERTION(unlinked->ConvertPointToParent(ImageType::Bilevel, ImageType::Bilevel, &point));
    linked->ConvertPointToParent(ImageType::Bilevel, ImageType::Bilevel, &point);
    // The right turn puts the area's bottom edge on the left. A point 5 from the left and 7 from
    // the top is thus 5 above that edge and 7 from the area's left side: y is 60 - 5 = 55 and x is
    // 20 + 7 = 27.
    EXPECT_EQ(point, (CPoint{27, 55}));
    EXPECT_EQ(Render(*linked), Turned(Render(*unlinked), ImageRotation::Right));
    EXPECT_ASSERTION(linked->Save());
}

TEST_F(Areas, ASubDocumentMeasuresItsSkewOrTakesItsParents)
{
    const auto parent = OpenPrepared(SkewedPage(0.04), MeasureSkew);
    const auto slopeOf = [&](const CRect& area, SubDocumentFlags flags) {
        return NewSubDocument(*parent, {area}, ImageRotation::None, flags)->GetSkewSlope();
    };
    EXPECT_NEAR(slopeOf({50, 50, 880, 620}, SubDocumentFlags::None).ToDouble(), 0.04, 0.003);
    // So small an area takes over the parent's slope with KeepSkew, and a mirror reverses its
    // sign.
    EXPECT_EQ(slopeOf({300, 300, 360, 340}, SubDocumentFlags::KeepSkew), parent->GetSkewSlope());
    EXPECT_EQ(slopeOf({300, 300, 360, 340}, SubDocumentFlags::KeepSkew | SubDocumentFlags::Mirror),
              -parent->GetSkewSlope());
}

TEST_F(Areas, AreasAreExportedIntoAPreparedFile)
{
    const CRect area{20, 10, 180, 110};
    const CRect painted{30, 20, 90, 100};
    for (const CPixels& page : {SmallPage(), SmallGrayPage(), SmallColorPage()}) {
        const auto document = OpenPrepared(page);
        const auto mode = NewMode(AddPreview, ImageRotation::Left);
        document->ExportAreas(m_folder.Name("area.tif"), {area}, {{painted, WhiteColor}}, mode.Get());

        const auto exported = OpenDocument(m_folder.Name("area.tif"));
        const auto expected = [&](const CPixels& image) {
            // White is sample 0 in a one-channel image and 255 in a colour one.
            return Turned(Cropped(Filled(image, painted, image.Channels == 1 ? 0 : 255), area), ImageRotation::Left);
        };
        EXPECT_EQ(Render(*exported), expected(Render(*document)));
        // The colour image passes through JPEG, so it is compared by its mean difference, while
        // the bilevel one above has to match exactly.
        EXPECT_LT(MeanDifference(Render(*exported, ImageType::Color), expected(page)), JpegDifference);
        EXPECT_NE(exported->GetImage(ImageType::Preview), nullptr);
        EXPECT_EQ(exported->GetSourceImageInfo()->GetXResolution(), 300);

        const Bytes original = m_folder.Read("page.tif");
        // The target exists already; the refused export must leave its bytes as they were.
        EXPECT_ERROR(document->ExportAreas(m_folder.Name("page.tif"), {area}, {}, mode.Get()), "ERR_FILE");
        EXPECT_EQ(m_folder.Read("page.tif"), original);
    }
}

TEST_F(Areas, AreasThatSkewCorrectionHasAddedAroundThePageAreEmpty)
{
    const auto document = OpenPrepared(ScannedPage(SkewedPage(0.05), 1), MeasureSkew);
    const CRect whole = BoundsOf(*document);
    for (const CRect& corner :
         {CRect{0, 0, 4, 4}, CRect{whole.right - 4, whole.bottom - 4, whole.right, whole.bottom}}) {
        EXPECT_EQ(Render(*NewSubDocument(*document, {corner})), CPixels(4, 4));
        EXPECT_EQ(document->ProcessAreas({corner}, {}, DustFlags::None), 0);
    }
}
