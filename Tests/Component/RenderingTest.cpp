/*
 * Draws, saves, cuts, recolours and transfers the images of prepared documents and compares the
 * results with pictures computed here by plain loops. A typical test makes a page, opens it as a
 * document, asks one of its images for a picture with some changes, and builds the expected
 * picture from the same page. One-channel samples grow with darkness (0 is white, 255 black) while
 * colour samples grow with light, so comparisons between classes go through WithChannels. Margins
 * are allowed where JPEG or resampling may alter samples, and equality is demanded where nothing
 * may. An image belongs to its document, which must outlive its use.
 */
#include "ComponentTest.h"

namespace {

using enum PrepareImageFlags;

using Rendering = CHostTest;

// Bilevel and grey pages both hold one sample a point, so a channel count alone cannot tell these
// two classes apart.
int ChannelsOf(ImageColorClass colorClass)
{
    return colorClass == ImageColorClass::Color ? ColorPixelBytes : 1;
}

// The same picture with the samples of another colour class.
CPixels WithChannels(const CPixels& page, int channels)
{
    // Besides equal counts, only the step between one channel and several is handled; a page of
    // several channels is read as red, green and blue.
    if (page.Channels == channels)
        return page;
    CPixels result(page.Width, page.Height, channels);
    for (int y = 0; y < page.Height; ++y) {
        for (int x = 0; x < page.Width; ++x) {
            // The weights add up to 256, so white gives 255 - 255 = 0 and black gives 255. Pure
            // red gives 77 * 255 / 256 = 76, hence a sample of 179. The other way, the one
            // darkness is subtracted from 255 and repeated in the channels.
            if (channels == 1)
                result.At(x, y) = 255 - (77 * page.At(x, y, 0) + 150 * page.At(x, y, 1) + 29 * page.At(x, y, 2)) / 256;
            else
                std::fill_n(&result.At(x, y), channels, 255 - page.At(x, y));
        }
    }
    return result;
}

// Each pixel is taken from its place in the page.
CPixels Zoomed(const CPixels& page, rational zoom)
{
    // Rounding the size up keeps the last source place inside the page: a width of 203 at 1/2
    // gives 102 columns, and the last, 101, reads column 202.
    CPixels result((zoom * page.Width).Ceil(), (zoom * page.Height).Ceil(), page.Channels);
    // Whole-number division picks the nearest source place at or before the exact one: at 3/2 the
    // places 0 to 5 read 0, 0, 1, 2, 2, 3. No samples are mixed, so a renderer that averages
    // differs from this along edges.
    const auto source = [&](int place) { return place * zoom.Denominator() / zoom.Numerator(); };
    for (int y = 0; y < result.Height; ++y) {
        for (int x = 0; x < result.Width; ++x) {
            for (int channel = 0; channel < page.Channels; ++channel)
                result.At(x, y, channel) = page.At(source(x), source(y), channel);
        }
    }
    return result;
}

// Blocks with even corners, which every way of zooming by 2 renders much alike.
CPixels BlockPage(ImageColorClass colorClass)
{
    const CPixels blocks = colorClass == ImageColorClass::Bilevel ? RandomBilevelPage(5, 3, 0.5, 4)
                                                                  : RandomPage(5, 3, ChannelsOf(colorClass), 4);
    // Five by three blocks of 32 points make 160 by 96, cropped to 150 by 90. Block edges stay on
    // multiples of 32 and the page on even sides, so at 1/2 no block edge falls inside a point.
    return Cropped(Zoomed(blocks, 32), {0, 0, 150, 90});
}

int BitsOf(HBITMAP bitmap)
{
    BITMAP description;
    EXPECT_TRUE(GetObject(bitmap, description));
    return description.bmBitsPixel;
}

// Needs a page of three channels, since the second and third samples are read without a check.
COLORREF ColorAt(const CPixels& page, CPoint point)
{
    return RGB(page.At(point.x, point.y, 0), page.At(point.x, point.y, 1), page.At(point.x, point.y, 2));
}

// The caller gives the width of the result, because it depends on the flags: it is the width of
// the cut box as a rule, but its right edge with KeepColumns.
CPixels TransferredLines(IImage& image, int width, const CArray<CRect>& cut, TransferFlags flags, int dustArea = 0,
                         const CArray<CRectWithValue>& paint = {})
{
    CLinesCollector collector;
    image.TransferRLELines(cut, paint, dustArea, flags, &collector);
    return FromRLE(collector.Lines, width);
}

// The parameter is a place in the list of formats offered for saving, not a format code;
// GetSaveFormat turns it into one.
class SaveFormat : public CHostTest, public testing::WithParamInterface<int> { };

} // namespace

// The upper bound is exclusive, so places 0 to 18 are run. It has to follow the length of the
// list: a twentieth format would go untried until the 19 is raised.
INSTANTIATE_TEST_SUITE_P(All, SaveFormat, testing::Range(0, 19));

TEST_P(SaveFormat, GivesTheRightPictureOfEveryImageAtEveryZoom)
{
    CUnicodeString description;
    CUnicodeString extension;
    FileFormatCode format{};
    TopObject()->GetSaveFormat(GetParam(), description, extension, format);
    const ImageColorClass savedClass = TopObject()->GetImageFormatColorClass(format);
    // The description is the only source for this, so a lossy format whose text lacks the word
    // JPEG would be held to exact equality below.
    const bool isLossless = ToUtf8(description).find("JPEG") == std::string::npos;
    const CUnicodeString name = m_folder.Name("saved.") + extension;

    // A bitmap with a palette is read as colour, whatever the palette holds.
    const FileFormatCode readFormat = format == FileFormatCode::BmpGray ? FileFormatCode::BmpColor : format;

    for (const auto colorClass : {ImageColorClass::Bilevel, ImageColorClass::Gray, ImageColorClass::Color}) {
        const auto document = OpenPrepared(BlockPage(colorClass));
        IImage& image = *document->GetImage(ImageType::Color);
        // Grey and colour pictures are not reduced to bilevel on saving. The request is an
        // assertion, and with no file to read the zooms are skipped.
        if (savedClass == ImageColorClass::Bilevel && colorClass != savedClass) {
            EXPECT_ASSERTION(image.SaveToFile(name, format, nullptr, 0));
            continue;
        }
        for (const rational zoom : {rational(1), rational(1, 2), rational(2)}) {
            SCOPED_TRACE(testing::Message()
                         << ToUtf8(description) << " of class " << ToNumber(colorClass) << " at " << zoom.ToDouble());
            image.SaveToFile(name, format, NewModification({.Zoom = zoom}).Get(), 0);
            const CPixels saved = ReadTiffPage(name);
            // The page is brought to the saved class first and to the channels of the read file
            // afterwards. Both steps are needed: a colour page saved as a grey bitmap may be read
            // back with three channels, which must then hold greys and not the first colours.
            const CPixels expected = WithChannels(Zoomed(BlockPage(colorClass), zoom), ChannelsOf(savedClass));
            EXPECT_LT(MeanDifference(saved, WithChannels(expected, saved.Channels)), JpegDifference);
            // Equality needs a class at least as rich as the image's, which relies on the
            // enumerators rising from bilevel to colour. The file is compared with what the image
            // renders, not with the page, as preparing the document may already have changed
            // samples.
            if (isLossless && zoom == 1 && colorClass <= savedClass) {
                EXPECT_EQ(saved, WithChannels(Render(image), saved.Channels));
            }

            CArray<PageInfoRecord> pages;
            TopObject()->GetImageFilePagesInfo(name, pages);
            ASSERT_EQ(pages.Size(), 1);
            EXPECT_EQ(pages[0].Format, readFormat);
            // The resolution is scaled with the picture, so 300 becomes 150 at 1/2 and 600 at 2.
            // The margin of 1 covers formats such as PNG that store whole points per metre.
            EXPECT_NEAR(pages[0].XResolution, (zoom * 300).Round(), 1);
        }
    }
}

TEST_F(Rendering, ASaveNeverHarmsAFileThatIsBeingReadOrIsReadOnly)
{
    const auto document = OpenPrepared(SmallPage());
    IImage& image = *document->GetImage(ImageType::Bilevel);
    const Bytes original = m_folder.Read("page.tif");
    // The link reaches the open file by another name, so comparing names would not be enough to
    // notice that the target is being read.
    std::filesystem::create_symlink(m_folder.Path("page.tif"), m_folder.Path("link.tif"));
    m_folder.Write("kept.tif", original);
    MakeReadOnly("kept.tif");

    for (const char* const name : {"page.tif", "link.tif", "kept.tif"}) {
        for (const auto format : {FileFormatCode::BmpBilevel, FileFormatCode::JpegGray, FileFormatCode::PcxBilevel,
                                  FileFormatCode::PngBilevel, FileFormatCode::TiffBilevelCcittT6})
            EXPECT_ERROR(image.SaveToFile(m_folder.Name(name), format, nullptr, 0), "ERR_FILE");
        // The bytes are compared after five refused saves in different formats, so a save that
        // empties its target before failing is noticed.
        EXPECT_EQ(m_folder.Read(name), original);
    }
    EXPECT_EQ(Render(image), SmallPage());
}

TEST_F(Rendering, ArgumentsThatBreakTheRulesAreAssertions)
{
    const auto document = OpenPrepared(SmallGrayPage(), AddPreview);
    IImage& image = *document->GetImage(ImageType::Color);
    // The page is 203 points wide, so a right edge of 204 lies just one column outside it.
    const CRect outside{0, 0, 204, 10};
    // Each entry breaks a single rule, so an assertion can come from nothing else: a box beyond
    // the page, a box without width, or a zoom whose denominator is zero or negative.
    const CChanges broken[] = {{.Cut = {outside}},
                               {.Cut = {{5, 5, 5, 9}}},
                               {.Zoom = rational::unreduced(3, 0)},
                               {.Zoom = rational::unreduced(3, -2)},
                               {.Invert = {outside}},
                               {.Paint = {{outside}}},
                               {.DarkZones = {{outside}}},
                               {.LightZones = {{outside}}},
                               {.ErasedWords = {{outside}}},
                               {.DustAreas = {{outside}}}};
    // Measuring, drawing, saving and modifying must each refuse the changes by themselves, as a
    // caller may start with any of the four.
    for (const CChanges& changes : broken) {
        const auto modification = NewModification(changes);
        EXPECT_ASSERTION(image.GetBitmapSize(modification.Get(), BitmapFlags::None));
        EXPECT_ASSERTION(image.DrawBitmap(modification.Get(), BitmapFlags::None, nullptr));
        EXPECT_ASSERTION(image.SaveToFile(m_folder.Name("x"), FileFormatCode::PngGray, modification.Get(), 0));
        EXPECT_ASSERTION(document->Modify(modification.Get()));
    }
    // These boxes lie inside the page, so it is the kind of image that is refused: the colour
    // image takes no dust areas and the preview takes no zones.
    EXPECT_ASSERTION(Render(image, {.DustAreas = {{{0, 0, 9, 9}}}}));
    EXPECT_ASSERTION(Render(*document, ImageType::Preview, {.DarkZones = {{{0, 0, 9, 9}}}}));
    EXPECT_ASSERTION(image.SaveToFile(m_folder.Name("x"), FileFormatCode::PngGray, nullptr, 1));
    EXPECT_ASSERTION(image.CreateBitmapInMemory(nullptr, BitmapFlags::None, nullptr));
    // The box is valid here too, but the page is grey, and its colour image has no run-length
    // lines to give.
    EXPECT_ASSERTION(TransferredLines(image, 9, {{0, 0, 9, 9}}, TransferFlags::None));
    // The refused saves aimed at "x", so its absence shows that the arguments are checked before a
    // file is created.
    EXPECT_THAT(m_folder.Files(), ElementsAre("page.tif"));
}

TEST_F(Rendering, ABitmapItsBandsAndABitmapInMemoryHoldTheSamePicture)
{
    // Each case ends with the expected bits a point. GrayWhenReduced matters only below full size:
    // a bilevel page keeps 1 bit at zoom 1 but takes 4 at 2/3, and without the flag it keeps 1 bit
    // even at 1/3.
    const std::tuple<CPixels, BitmapFlags, rational, int> cases[] = {
        {SmallPage(), BitmapFlags::GrayWhenReduced, 1, 1},      {SmallPage(), BitmapFlags::None, {1, 3}, 1},
        {SmallPage(), BitmapFlags::GrayWhenReduced, {2, 3}, 4}, {SmallGrayPage(), BitmapFlags::HighColor, {3, 2}, 8},
        {SmallColorPage(), BitmapFlags::HighColor, 1, 16},      {SmallColorPage(), BitmapFlags::None, {5, 7}, 24}};
    for (const auto& [page, flags, zoom, bits] : cases) {
        SCOPED_TRACE(bits);
        auto document = OpenPrepared(page);
        IImage& image = *document->GetImage(ImageType::Color);
        const auto modification = NewModification({.Zoom = zoom});
        CBandCollector bands;
        const CBitmapExt bitmap(image.DrawBitmap(modification.Get(), flags, &bands));
        const CPixels drawn = FromSection(bitmap.get());
        EXPECT_EQ(BitsOf(bitmap.get()), bits);
        // The wider margin is for zoomed pictures, as Zoomed copies single points where a renderer
        // may blend several.
        EXPECT_LT(MeanDifference(drawn, Zoomed(page, zoom)), zoom == 1 ? 8 : 25);

        // Bands are 16 rows high and the last takes the rest: 131 rows give (131 + 15) / 16 = 9
        // bands, the ninth covering rows 128 to 130. The assertion also guards the indexes below.
        ASSERT_EQ(std::ssize(bands.Rects), (drawn.Height + 15) / 16);
        for (int i = 0; i < std::ssize(bands.Rects); ++i) {
            EXPECT_EQ(bands.Rects[i], (CRect{0, i * 16, drawn.Width, std::min(i * 16 + 16, drawn.Height)}));
            EXPECT_EQ(FromSection(bands.Bitmaps[i].get()), Cropped(drawn, bands.Rects[i]));
        }

        // The size counts the rows alone, without header or palette. Rows of a device-independent
        // bitmap fill whole groups of 4 bytes, so 203 points of 1 bit take 28 bytes, and 131 rows
        // 3668.
        const int64_t bytes = GetDibStride(drawn.Width, bits) * drawn.Height;
        EXPECT_EQ(image.GetBitmapSize(modification.Get(), flags), bytes);
        KestComPtr<IBitmapInMemory> kept;
        image.CreateBitmapInMemory(modification.Get(), flags, kept.Out());
        // The bitmap in memory has to stand on its own once the document is let go. The image
        // reference must not be used from here on.
        document = nullptr;
        EXPECT_EQ((CSize{kept->GetWidth(), kept->GetHeight()}), drawn.Size());
        EXPECT_EQ(kept->GetBufferSize(), bytes);
        EXPECT_EQ(FromSection(CBitmapExt(kept->CreateBitmap()).get()), drawn);
        EXPECT_THAT(AnnouncedInterfaces(*kept), ElementsAre(IBitmapInMemory::IID));
    }
}

TEST_F(Rendering, CutBoxesLeaveWhiteBetweenThemAndPaintTakesTheNearestColor)
{
    // The result spans the box around both cuts, from 10, 10 to 160, 100, and so measures 150 by
    // 90. Cuts and paint are given in page coordinates, while the points below are places in the
    // result: red at 5, 5 is page point 15, 15, and between at 100, 10 is page point 110, 20,
    // which neither cut holds.
    const CChanges changes{.Cut = {{10, 10, 60, 50}, {80, 50, 160, 100}},
                           .Paint = {{{10, 10, 30, 30}, RGB(255, 0, 0)}, {{80, 50, 99, 70}, RGB(255, 255, 128)}}};
    const CPoint red{5, 5};
    const CPoint yellow{75, 45};
    const CPoint between{100, 10};

    const CPixels bilevel = Render(*OpenPrepared(Inverted(SmallPage())), ImageType::Color, changes);
    EXPECT_EQ(bilevel.Size(), (CSize{150, 90}));
    // A bilevel picture has only black and white to offer: red, with a lightness of 76, becomes
    // black, and the pale yellow, with 240, becomes white.
    EXPECT_TRUE(bilevel.IsBlack(red.x, red.y));
    EXPECT_FALSE(bilevel.IsBlack(yellow.x, yellow.y) || bilevel.IsBlack(between.x, between.y));

    const CPixels gray = Render(*OpenPrepared(SmallGrayPage()), ImageType::Color, changes);
    // This is the lightness of red turned into darkness, as in WithChannels.
    EXPECT_EQ(gray.At(red.x, red.y), 255 - 76);
    EXPECT_EQ(gray.At(between.x, between.y), CPixels::White);

    const CPixels color = Render(*OpenPrepared(SmallColorPage()), ImageType::Color, changes);
    for (const auto& [point, expected] :
         {std::pair(red, RGB(255, 0, 0)), {yellow, RGB(255, 255, 128)}, {between, WhiteColor}}) {
        for (const auto channelOf : {GetRValue, GetGValue, GetBValue})
            EXPECT_NEAR(channelOf(ColorAt(color, point)), channelOf(expected), 6);
    }
    // The loop allows a difference of 6, but the gap between the boxes is filled and not decoded,
    // so it must be exactly white.
    EXPECT_EQ(ColorAt(color, between), WhiteColor);
}

TEST_F(Rendering, WhatDeskewingAddsToAColorPageIsWhite)
{
    for (const double slope : {0.04, -0.04}) {
        SCOPED_TRACE(slope);
        const auto document = OpenPrepared(ScannedPage(SkewedPage(slope), ColorPixelBytes), MeasureSkew);
        // With no measured slope, deskewing would add nothing and the checks below would say
        // nothing about added corners.
        ASSERT_NE(document->GetSkewSlope(), 0);

        // Either way the first line of the page lies below the top left corner, and its first column to the right of
        // it.
        const Bytes white(ColorPixelBytes, 255);
        // The same corner is reached through the whole picture, through a cut of one point and
        // through a zoomed cut, because each could fill it differently.
        EXPECT_EQ(Cropped(Render(*document, ImageType::DeskewedColor), {0, 0, 1, 1}).Samples, white);
        EXPECT_EQ(Render(*document, ImageType::DeskewedColor, {.Cut = {{0, 0, 1, 1}}}).Samples, white);
        const CPixels zoomed = Render(*document, ImageType::DeskewedColor, {.Cut = {{0, 0, 3, 3}}, .Zoom = 2});
        EXPECT_EQ(Cropped(zoomed, {0, 0, 1, 1}).Samples, white);
    }
}

TEST_F(Rendering, ZonesRecolorTheDarkAndTheLightPoints)
{
    const CRect whole = CRect::OfSize(SmallPage().Size());
    const auto zones =
        NewModification({.DarkZones = {{whole, RGB(200, 0, 0)}}, .LightZones = {{whole, RGB(0, 250, 250)}}});
    for (const CPixels& page : {SmallPage(), SmallGrayPage(), SmallColorPage()}) {
        const auto document = OpenPrepared(page);
        // The bilevel picture decides which points count as dark, for grey and colour pages too.
        // As both zones cover the page, the result holds just the two zone colours.
        const CPixels mask = Render(*document);
        CPixels expected(page.Width, page.Height, ColorPixelBytes);
        for (int y = 0; y < page.Height; ++y) {
            for (int x = 0; x < page.Width; ++x)
                std::ranges::copy(mask.IsBlack(x, y) ? Bytes{200, 0, 0} : Bytes{0, 250, 250}, &expected.At(x, y));
        }
        // PNG keeps samples exactly, so equality can be asked for. In grey, the dark colour
        // becomes 255 - 77 * 200 / 256 = 195 and the light one 255 - 179 * 250 / 256 = 81.
        for (const FileFormatCode format : {FileFormatCode::PngColor, FileFormatCode::PngGray}) {
            document->GetImage(ImageType::Color)->SaveToFile(m_folder.Name("zones.png"), format, zones.Get(), 0);
            const CPixels saved = ReadTiffPage(m_folder.Name("zones.png"));
            EXPECT_EQ(saved, WithChannels(expected, saved.Channels));
        }
    }
}

TEST_F(Rendering, WordsAreErasedUpToTheFirstAndTheLastLine)
{
    const CPixels text = Cropped(SmallPage(), {0, 30, 203, 85});
    // The page is cropped through its text so that its first and last rows hold black. Without
    // that, an eraser that misses the border rows would pass.
    ASSERT_NE(Cropped(text, {0, 0, 203, 1}), CPixels(203, 1));
    ASSERT_NE(Cropped(text, {0, 54, 203, 55}), CPixels(203, 1));
    for (const int channels : {1, ColorPixelBytes}) {
        const auto document = OpenPrepared(ScannedPage(text, channels));
        const CPixels paper = ScannedPage(CPixels(text.Width, text.Height), channels);
        const CPixels erased = Render(*document, ImageType::Color, {.ErasedWords = {{BoundsOf(*document)}}});
        // Rows are compared one at a time, since a single row left unerased would vanish in the
        // mean of 55.
        for (int y = 0; y < text.Height; ++y) {
            const CRect line{0, y, text.Width, y + 1};
            EXPECT_LT(MeanDifference(Cropped(erased, line), Cropped(paper, line)), 12) << y;
        }
    }
}

TEST_F(Rendering, ThousandsOfWordsMayCrossOneLine)
{
    // Words 2 points wide stand side by side over 4200 columns, so each row from 5 to 34 is
    // crossed by 2100 boxes. The bars are 4 points wide and are shared by two boxes each: the
    // first, on columns 4 to 7, falls to words 2 and 3.
    constexpr int WordCount = 2100;
    CPixels text(WordCount * 2, 40);
    for (int x = 0; x < text.Width; x += 12)
        text.Fill({x + 4, 10, x + 8, 30}, CPixels::Black);
    CChanges changes;
    for (int i = 0; i < WordCount; ++i)
        changes.ErasedWords.Add({{i * 2, 5, i * 2 + 2, 35}});

    const CPixels erased = Render(*OpenPrepared(ScannedPage(text, 1)), ImageType::Color, changes);
    // Darkness is what the samples measure here, so the largest one belongs to the darkest point
    // left; a bar left standing would exceed the limit.
    EXPECT_LT(std::ranges::max(erased.Samples), 128);
}

TEST_F(Rendering, DustIsRemovedInTheGivenAreasOnly)
{
    const CPixels blank(120, 60);
    // The square lies inside the area but is too large for dust, and the speck on the right is
    // small enough but lies outside the area. Both must survive.
    const CPixels kept = Filled(Filled(blank, {10, 10, 20, 20}, CPixels::Black), {100, 30, 102, 32}, CPixels::Black);
    const CPixels dusty = Filled(kept, {40, 30, 42, 32}, CPixels::Black);
    const CRect area{0, 0, 60, 60};
    // The limit of 4 just takes in the added speck of 2 by 2 points.
    EXPECT_EQ(Render(*OpenPrepared(dusty), ImageType::Bilevel, {.DustAreas = {{area, DustFlags::ExtraFilter, 4}}}),
              kept);
    // With the Inverted flag it is white specks on black that count as dust.
    EXPECT_EQ(
        Render(*OpenPrepared(Inverted(dusty)), ImageType::Bilevel, {.DustAreas = {{area, DustFlags::Inverted, 4}}}),
        Inverted(kept));
}

TEST_F(Rendering, RunLengthLinesAreTransferred)
{
    const CRect cut{50, 20, 170, 125};
    // The lower rows are cleared so that the one black point added at 60, 115, well inside the
    // cut, stands alone. It makes the filtered and unfiltered results differ by that point.
    const CPixels clean = Filled(SmallPage(), {0, 105, 203, 131}, CPixels::White);
    const CPixels page = Filled(clean, {60, 115, 61, 116}, CPixels::Black);
    const auto document = OpenPrepared(page);
    IImage& image = *document->GetImage(ImageType::DeskewedBilevel);

    EXPECT_EQ(TransferredLines(image, cut.Width(), {cut}, TransferFlags::None), Cropped(page, cut));
    // The flag removes the point with a dust area of 0, and a dust area of 1 removes it without
    // the flag.
    EXPECT_EQ(TransferredLines(image, cut.Width(), {cut}, TransferFlags::AlwaysFilterDust), Cropped(clean, cut));
    EXPECT_EQ(TransferredLines(image, cut.Width(), {cut}, TransferFlags::None, 1), Cropped(clean, cut));
    // Paint is laid on after inverting: white paint stays white on the inverted page.
    EXPECT_EQ(TransferredLines(image, cut.Width(), {cut}, TransferFlags::Invert, 0, {{{60, 30, 90, 50}, WhiteColor}}),
              Cropped(Filled(Inverted(page), {60, 30, 90, 50}, CPixels::White), cut));
    // Columns keep their page numbers, so the lines are 170 wide with 50 white points in front.
    // Rows are still counted from the top of the cut.
    EXPECT_EQ(
        TransferredLines(image, cut.right, {cut}, TransferFlags::KeepColumns),
        Cropped(Filled(page, {0, 0, cut.left, page.Height}, CPixels::White), {0, cut.top, cut.right, cut.bottom}));
    EXPECT_ASSERTION(TransferredLines(image, 1, {}, TransferFlags::None));
    EXPECT_ASSERTION(TransferredLines(image, 1, {cut}, TransferFlags::None, -1));
}

TEST_F(Rendering, AnImageIsNotKeptOrDestroyedByItsReferences)
{
    const auto document = OpenPrepared(SmallPage());
    IImage* const image = document->GetImage(ImageType::Bilevel);
    EXPECT_EQ(QueryInterface<IImage>(image), image);
    // These answers are fixed rather than a count. The document alone decides how long the image
    // lives, so the 0 from Release does not mean that it is gone, as the last rendering shows.
    EXPECT_EQ(image->AddRef(), 1);
    EXPECT_EQ(image->Release(), 0);
    EXPECT_EQ(Render(*image), SmallPage());
}
