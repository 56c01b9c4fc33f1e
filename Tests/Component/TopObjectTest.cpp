/*
 * Drives the host's top object: it lists formats and pages, turns files, memory images, callbacks
 * and bitmaps into prepared files, and writes files of many pages. Inputs are made from a few
 * known pages, and results are opened again as documents or read back as bytes. ConvertPages
 * carries the conversions into a Results folder, and PagesOf reads page lists. Byte equality
 * serves to tell a copied file from one prepared anew, and picture margins serve where samples may
 * change. Failures are checked both by their error key and by what they leave on disk.
 */
#include "ComponentTest.h"

#include "GlobalMemory.h"

#include <cstring>
#include <set>

namespace {

using enum PrepareImageFlags;

class TopObjectTest : public CHostTest {
protected:
    CArray<CUnicodeString> ConvertPages(const CUnicodeString& source, IPrepareImageMode* mode) const
    {
        // An existing directory is no error here, so a test may convert several times. It is made
        // before the conversion, which lets a test look into it even when the conversion throws
        // and no names are returned.
        std::filesystem::create_directory(m_folder.Path("Results"));
        CArray<CUnicodeString> names;
        TopObject()->ConvertPagesToFolder(source, m_folder.Name("Results"), mode, names);
        return names;
    }

    // A black-and-white, a grey and a colour page.
    CUnicodeString WriteThreePages() const
    {
        const CUnicodeString name = m_folder.Name("three.tif");
        // The vertical resolution is 299.5, which the page list and the source information must
        // both report as 300; cutting off the fraction would give 299. The first page creates the
        // file, so the appended ones have to follow it.
        WriteTiffPage(name, SmallPage(), ImageColorType::Bitmap, {300, rational(599, 2)});
        AppendTiffPage(name, SmallGrayPage(), ImageColorType::Gray8);
        AppendTiffPage(name, SmallColorPage(), ImageColorType::RGB);
        return name;
    }
};

CArray<PageInfoRecord> PagesOf(const CUnicodeString& name)
{
    // The array starts with five blank records, so a call that added to it instead of replacing
    // its contents would show up in each comparison.
    CArray<PageInfoRecord> pages(5, {});
    TopObject()->GetImageFilePagesInfo(name, pages);
    return pages;
}

Bytes ReadBytes(const CUnicodeString& name)
{
    CFileExt file(name, FileMode::Read);
    Bytes bytes(file.GetLength());
    file.ReadRecord(bytes);
    return bytes;
}

// A bitmap with the header, the palette and the rows of a section, in the other order when it is to be bottom-up.
HGLOBAL Packed(HBITMAP bitmap, bool isTopDown)
{
    DIBSECTION section;
    CPalette palette;
    EXPECT_TRUE(GetObject(bitmap, section));
    // GetDIBColorTable returns the number of entries it filled in: two for a 1-bit section, making
    // 8 bytes, and none for one of 24 bits, where the rows follow the header directly.
    const size_t paletteBytes = GetDIBColorTable(bitmap, palette) * sizeof(RGBQUAD);
    const size_t rowsBytes = size_t(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight;
    // The sign of the height tells the order of the rows: negative means that the top row comes
    // first.
    section.dsBmih.biHeight = isTopDown ? -section.dsBm.bmHeight : section.dsBm.bmHeight;

    // Header, palette and rows lie in one movable block without gaps. The caller owns it and has
    // to free it; the lock here ends on return.
    const HGLOBAL block = GlobalAlloc(sizeof(BITMAPINFOHEADER) + paletteBytes + rowsBytes);
    const CGlobalLock lock(block);
    std::memcpy(lock.Bytes().data(), &section.dsBmih, sizeof(BITMAPINFOHEADER));
    std::memcpy(lock.Bytes().data() + sizeof(BITMAPINFOHEADER), palette.data(), paletteBytes);
    // The section's own rows start at the top, so they can be copied as they lie. For the other
    // order GetDIBits writes them out again.
    if (isTopDown)
        std::memcpy(lock.Bytes().last(rowsBytes).data(), section.dsBm.bmBits, rowsBytes);
    else
        GetDIBits(bitmap, 0, section.dsBm.bmHeight, lock.Bytes().last(rowsBytes));
    return block;
}

} // namespace

TEST_F(TopObjectTest, DescribesEveryFormat)
{
    // The key of each code's description, from 0.
    constexpr std::string_view DescriptionKeys[] = {
        "MSG_IMG_UNKNOWN_IMAGE_FORMAT",
        "MSG_IMG_BMP_BW_UNCOMPRESSED_SAVE_DESCRIPTION",
        "MSG_IMG_BMP_GRAY_UNCOMPRESSED_SAVE_DESCRIPTION",
        "MSG_IMG_BMP_COLOR_UNCOMPRESSED_SAVE_DESCRIPTION",
        "MSG_IMG_DCX_BW_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_DCX_GRAY_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_DCX_COLOR_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_JPEG_GRAY_JFIF_SAVE_DESCRIPTION",
        "MSG_IMG_JPEG_COLOR_JFIF_SAVE_DESCRIPTION",
        "MSG_IMG_PCX_BW_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_PCX_GRAY_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_PCX_COLOR_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_PNG_BW_PNG_SAVE_DESCRIPTION",
        "MSG_IMG_PNG_GRAY_PNG_SAVE_DESCRIPTION",
        "MSG_IMG_PNG_COLOR_PNG_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_BW_UNPACKED_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_BW_CCITT3_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_BW_CCITT3FAX_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_BW_CCITT4_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_BW_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_GRAY_UNPACKED_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_GRAY_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_GRAY_JPEG_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_COLOR_UNPACKED_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_COLOR_PACKBITS_SAVE_DESCRIPTION",
        "MSG_IMG_TIFF_COLOR_JPEG_SAVE_DESCRIPTION",
    };
    const auto top = TopObject();
    std::set<std::string> descriptions;
    std::vector<int> multipageCodes;
    std::string colorClasses;
    // The codes run without a gap from 0 to 25 and serve as indexes into the keys, so a new code
    // needs its key at the matching place and a higher bound here.
    for (int code = 0; code <= 25; ++code) {
        const std::string description = ToUtf8(top->GetImageFormatDescription(FileFormatCode{code}));
        EXPECT_EQ(description, CMessage(DescriptionKeys[code]).Text()) << code;
        // The comparison above would also hold if both sides fell back to the bare key, so the
        // text must not look like one.
        EXPECT_FALSE(description.starts_with("MSG_"));
        // Inserting reports false for a text seen before, so no two formats may share a
        // description.
        EXPECT_TRUE(descriptions.insert(description).second) << description;
        if (code == 0)
            continue;
        // The number of the class picks its letter: 0 is B, 1 is G and 2 is C. As code 0 is left
        // out, the letter of a code stands at place code - 1, so code 7, grey JPEG, is the G at
        // place 6.
        colorClasses += "BGC"[ToNumber(top->GetImageFormatColorClass(FileFormatCode{code}))];
        if (top->IsMultipageImageFormat(FileFormatCode{code}))
            multipageCodes.push_back(code);
    }
    EXPECT_EQ(colorClasses, "BGCBGCGCBGCBGCBBBBBGGGCCC");
    // These are the three DCX codes, 4 to 6, and the TIFF codes, 15 to 25.
    EXPECT_THAT(multipageCodes, ElementsAre(4, 5, 6, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25));

    // 26 is the first number past the last code.
    EXPECT_ASSERTION(top->GetImageFormatDescription(FileFormatCode{26}));
    EXPECT_ASSERTION(top->GetImageFormatColorClass(FileFormatCode::None));
    EXPECT_ASSERTION(top->IsMultipageImageFormat(FileFormatCode{26}));
    EXPECT_EQ(top->GetPrivateTagsMode(), 1);
    EXPECT_THAT(AnnouncedInterfaces(*top), ElementsAre(IPixelry::IID));
}

TEST_F(TopObjectTest, ListsTheFormatsThatAreOpenedAndSaved)
{
    const auto top = TopObject();
    constexpr std::string_view OpenDescriptionKeys[] = {
        "MSG_IMG_BMP_OPEN_DESCRIPTION", "MSG_IMG_DCX_OPEN_DESCRIPTION", "MSG_IMG_JPEG_OPEN_DESCRIPTION",
        "MSG_IMG_PCX_OPEN_DESCRIPTION", "MSG_IMG_PNG_OPEN_DESCRIPTION", "MSG_IMG_TIFF_OPEN_DESCRIPTION",
    };
    CUnicodeString description;
    CArray<CUnicodeString> extensions;
    // Fatal on a mismatch, because the loop indexes the keys by the count that the object reports.
    ASSERT_EQ(top->GetOpenFormatsCount(), std::ssize(OpenDescriptionKeys));
    for (int i = 0; i < top->GetOpenFormatsCount(); ++i) {
        // The extensions are never cleared between calls, and the list checked after the loop
        // holds those of all six formats. GetOpenFormat therefore adds to the array, whereas the
        // description is replaced.
        top->GetOpenFormat(i, description, extensions);
        EXPECT_EQ(ToUtf8(description), CMessage(OpenDescriptionKeys[i]).Text()) << i;
        EXPECT_FALSE(description.empty() || description.starts_with(u"MSG_"));
    }
    EXPECT_ASSERTION(top->GetOpenFormat(6, description, extensions));
    EXPECT_EQ(extensions,
              (CArray<CUnicodeString>{u"bmp", u"dcx", u"jpg", u"jpeg", u"jfif", u"pcx", u"png", u"tif", u"tiff"}));

    std::string saved;
    CUnicodeString extension;
    FileFormatCode format{};
    for (int i = 0; i < top->GetSaveFormatsCount(); ++i) {
        top->GetSaveFormat(i, description, extension, format);
        EXPECT_EQ(description, top->GetImageFormatDescription(format));
        // Each entry joins the code and the extension, so one comparison covers the choice of
        // formats, their order and their extensions.
        saved += std::to_string(ToNumber(format)) + ToUtf8(extension) + ' ';
    }
    EXPECT_ASSERTION(top->GetSaveFormat(-1, description, extension, format));
    // Nineteen of the 25 codes are offered. Codes 4, 5, 6, 11, 17 and 24 have descriptions but are
    // missing from this list. The order matters to callers that hold a place in it, and the length
    // to tests that run through the places.
    EXPECT_EQ(saved, "1bmp 2bmp 3bmp 7jpg 8jpg 9pcx 10pcx 12png 13png 14png 15tif 16tif 18tif 19tif 20tif 21tif 22tif "
                     "23tif 25tif ");
}

TEST_F(TopObjectTest, ListsThePagesOfAFileAndCountsAPreparedFileAsOne)
{
    const auto record = [](ImageColorClass colorClass, FileFormatCode format) {
        return PageInfoRecord{203, 131, 300, 300, colorClass, format};
    };
    EXPECT_THAT(PagesOf(WriteThreePages()),
                ElementsAre(record(ImageColorClass::Bilevel, FileFormatCode::TiffBilevelUncompressed),
                            record(ImageColorClass::Gray, FileFormatCode::TiffGrayUncompressed),
                            record(ImageColorClass::Color, FileFormatCode::TiffColorUncompressed)));
    // The document was prepared from a colour page and with a preview, yet the list shows a single
    // bilevel page: the other pictures in the file are not pages of their own.
    EXPECT_THAT(PagesOf(PreparePage(SmallColorPage(), m_folder.Name("page.tif"), AddPreview)),
                ElementsAre(record(ImageColorClass::Bilevel, FileFormatCode::TiffBilevelCcittT6)));

    EXPECT_ERROR(PagesOf(m_folder.Name("missing.tif")), "ERR_FILE");
    // The content decides and not the extension: 200 letters do not begin like any image, so this
    // is an unrecognized format, unlike a missing file.
    EXPECT_ERROR(PagesOf(m_folder.Write("text.tif", Bytes(200, 'a'))), "ERR_TSL32_UNRECOGNIZED_IMAGE_FORMAT");
}

TEST_F(TopObjectTest, TiffFilesOfKindsThatAreNotReadAreUnsupportedByName)
{
    const CUnicodeString name = m_folder.Name("unread.tif");
    for (const UnreadTiffKind kind : AllUnreadTiffKinds) {
        SCOPED_TRACE(ToNumber(kind));
        WriteUnreadTiff(ToUtf8(name), kind);
        // Written out instead of using EXPECT_ERROR because the file name carried by the error is
        // checked along with its key.
        try {
            PagesOf(name);
            // Reached only when nothing was thrown; without it a file that is read after all would
            // pass unnoticed.
            ADD_FAILURE() << "The file is read.";
        } catch (const CKestException& error) {
            EXPECT_EQ(error.Key(), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
            EXPECT_EQ(CUnicodeString(error.FileName()), name);
        }
        // Conversion has to refuse the file with the same key as listing its pages does.
        EXPECT_ERROR(ConvertPages(name, NewMode(ImposeResolution).Get()), "ERR_TSL32_UNSUPPORTED_IMAGE_FILE");
    }
}

TEST_F(TopObjectTest, PreparesEveryPageIntoAFileThatRemembersItsSource)
{
    const CArray<CUnicodeString> names = ConvertPages(WriteThreePages(), NewMode(ImposeResolution).Get());
    // Fatal, because the loop below uses the place of a name as the index of its page and format,
    // and so also relies on names coming in page order.
    ASSERT_EQ(names.Size(), 3);
    const std::array pages{SmallPage(), SmallGrayPage(), SmallColorPage()};
    const std::array formats{FileFormatCode::TiffBilevelUncompressed, FileFormatCode::TiffGrayUncompressed,
                             FileFormatCode::TiffColorUncompressed};
    for (int i = 0; i < names.Size(); ++i) {
        const auto document = OpenDocument(names[i]);
        // The three pages show one picture in different classes, so their bilevel renderings are
        // all compared with the same page.
        EXPECT_LT(MeanDifference(Render(*document), SmallPage()), 2);
        EXPECT_LT(MeanDifference(Render(*document, ImageType::Color), pages[i]), JpegDifference);
        // Imposing a resolution changes the stated number and not the points: the picture is still
        // compared at its own size, while 300 survives only in the source information.
        EXPECT_EQ(ResolutionOf(*document), (CSize{200, 200}));

        EXPECT_TRUE(document->HasSourceImageInfo());
        ISourceImageInfo* const source = document->GetSourceImageInfo();
        EXPECT_EQ(source->GetXResolution(), 300);
        EXPECT_EQ(source->GetYResolution(), 300);
        EXPECT_EQ(source->GetFileFormatCode(), formats[i]);
        // The source information keeps the resolution and the format of the scan, but neither its
        // file name nor its page number: an empty name and -1 stand for unknown.
        EXPECT_EQ(source->GetFileName(), u"");
        EXPECT_EQ(source->GetPageIndex(), -1);
    }
    // The documents opened in the loop are closed by now, and closing them must not delete the
    // converted files.
    for (const CUnicodeString& name : names)
        EXPECT_TRUE(std::filesystem::exists(ToUtf8(name))) << "the files are the host's";
}

TEST_F(TopObjectTest, LeavesNoResultWhenALaterPageCannotBePrepared)
{
    const CUnicodeString source = m_folder.Name("wide.tif");
    WriteTiffPage(source, SmallPage(), ImageColorType::Bitmap);
    // Only the second page has the greatest width allowed, while the first is an ordinary one. The
    // conversion thus fails after a page that could be prepared, whose result must not stay
    // behind.
    AppendTiffPage(source, CPixels(MaxImageSize, 2), ImageColorType::Bitmap);
    const auto mode = NewMode(ImposeResolution);
    mode->SetResolution(100, 200);
    EXPECT_THAT(ErrorKeyOf([&] { ConvertPages(source, mode.Get()); }), testing::StartsWith("ERR_MORVL_"));
    // The folder itself was made before the failing call, so it exists and has to be empty.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path("Results")));
}

TEST_F(TopObjectTest, CopiesAPreparedFileOnlyWhenItSatisfiesTheMode)
{
    const CUnicodeString source =
        PreparePage(SmallColorPage(), m_folder.Name("page.tif"), MeasureSkew | AddPreview | ImposeResolution);
    // A file prepared anew would differ in its bytes, so equality with the source means that it
    // was taken over as it is.
    const auto isCopied = [&](const KestComPtr<IPrepareImageMode>& mode) {
        return ReadBytes(ConvertPages(source, mode.Get()).First()) == ReadBytes(source);
    };
    // These requests are already met by the source. Asking for less than it holds, down to nothing
    // at all, is met too.
    for (const PrepareImageFlags flags : {None, MeasureSkew, AddPreview, ImposeResolution, Deskew})
        EXPECT_TRUE(isCopied(NewMode(flags))) << ToNumber(flags);
    // Each of these flags asks for something that the source was not prepared with, and one is
    // enough to have the file prepared again.
    for (const PrepareImageFlags flags :
         {UseBlackSquares, MeasureDust, Invert, Mirror, FilterDust, ExtraFilter, BilevelOnly})
        EXPECT_FALSE(isCopied(NewMode(flags))) << ToNumber(flags);
    EXPECT_FALSE(isCopied(NewMode(None, ImageRotation::Down)));

    const auto mode = NewMode(AddPreview);
    // The source has its preview, but one made for the box of the default mode; a different box
    // makes it unfit.
    mode->SetPreviewSize({120, 120});
    EXPECT_FALSE(isCopied(mode));
    // The preview flag is replaced here, so the odd preview size set above no longer plays a part
    // and the resolution alone decides.
    mode->SetAllAttributes(ImposeResolution);
    // The source states 200 both ways. In each pair one axis agrees and the other does not, so a
    // check of a single axis would miss one of them.
    for (const CSize resolution : {CSize{100, 200}, CSize{200, 100}}) {
        mode->SetResolution(resolution.cx, resolution.cy);
        EXPECT_FALSE(isCopied(mode)) << resolution.cx;
    }

    // A preview as large as its page is what any box that holds the page gives.
    const auto wide = NewMode(AddPreview);
    wide->SetPreviewSize({1000, 1000});
    const CUnicodeString whole = ConvertPages(source, wide.Get()).First();
    // The box of 1000 by 1000 does not enlarge the preview, which stays at 203 by 131.
    EXPECT_EQ(BoundsOf(*OpenDocument(whole), ImageType::Preview).Size(), SmallPage().Size());
    // Judged by the box alone, this preview would look too small each time and the file would be
    // prepared over and over.
    EXPECT_EQ(ReadBytes(ConvertPages(whole, wide.Get()).First()), ReadBytes(whole));
}

TEST_F(TopObjectTest, AppliesEverySettingOfTheMode)
{
    const CUnicodeString source = m_folder.Name("scan.tif");
    // The scan is the skewed page turned left and inverted. The mode undoes both by inverting and
    // turning right, which leaves the skew and the paper tones to the settings under test.
    const CPixels scan = Inverted(ScannedPage(Turned(SkewedPage(0.03), ImageRotation::Left), 1));
    WriteTiffPage(source, scan, ImageColorType::Gray8);
    const auto prepare = [&](PrepareImageFlags flags) {
        return OpenDocument(ConvertPages(source, NewMode(flags | Invert, ImageRotation::Right).Get()).First());
    };

    // Deskew is not asked for, so the slope is measured and reported while the bilevel picture
    // stays skewed.
    const auto measured = prepare(MeasureSkew | LimitResolution | AddPreview);
    EXPECT_LT(MeanDifference(Render(*measured), SkewedPage(0.03)), 2);
    EXPECT_TRUE(measured->IsSkewReliable());
    EXPECT_NEAR(measured->GetSkewSlope().ToDouble(), 0.03, 0.002);
    // LimitResolution scales the colour image, so its size goes with the 150 points per inch; the
    // bilevel picture above is still compared at full size.
    EXPECT_EQ(BoundsOf(*measured, ImageType::Color).Size(), (CSize{450, 320}));
    EXPECT_EQ(ResolutionOf(*measured, ImageType::Color), (CSize{150, 150}));
    EXPECT_EQ(BoundsOf(*measured, ImageType::Preview).Width(), 100);

    const auto deskewed = prepare(MeasureSkew | Deskew | BilevelOnly);
    // The stored page is already straight, so no slope may remain that would turn it a second
    // time.
    EXPECT_EQ(deskewed->GetSkewSlope(), 0);
    // With BilevelOnly the colour image still exists but shows the bilevel picture. It must equal
    // what the first document gives when it is deskewed on demand.
    EXPECT_EQ(Render(*deskewed, ImageType::Color), Render(*measured, ImageType::DeskewedBilevel));
    // No preview was requested, and the answer is a null pointer and not an error, so callers have
    // to check it.
    EXPECT_EQ(deskewed->GetImage(ImageType::Preview), nullptr);
}

TEST_F(TopObjectTest, PreparesMemoryImagesOfEveryKindFromBuffersAndCallbacks)
{
    const std::pair<ImageColorType, CPixels> cases[] = {{ImageColorType::RLE, SmallPage()},
                                                        {ImageColorType::Bitmap, SmallPage()},
                                                        {ImageColorType::Gray8, SmallGrayPage()},
                                                        {ImageColorType::RGB, SmallColorPage()}};
    const auto mode = NewMode(None, ImageRotation::Right);
    for (const auto& [type, page] : cases) {
        SCOPED_TRACE(ToNumber(type));
        const CMemoryPage memory(page, type);
        // 997 is a prime, so the pieces do not keep step with the rows and the reader has to join
        // rows that are split between two pieces.
        CChunkSource chunks(memory.Data, 997);
        TopObject()->PrepareMemoryImageToFile(&memory.Description, m_folder.Name("a"), mode.Get(), memory.Data.data());
        TopObject()->PrepareCallbackImageToFile(&memory.Description, m_folder.Name("b"), mode.Get(), &chunks);

        // The way in which the samples arrive must leave no trace: the two files agree byte for
        // byte.
        EXPECT_EQ(m_folder.Read("a"), m_folder.Read("b"));
        EXPECT_LT(MeanDifference(Render(*OpenDocument(m_folder.Name("a")), ImageType::Color),
                                 Turned(page, ImageRotation::Right)),
                  JpegDifference);
    }
}

TEST_F(TopObjectTest, RefusesACallbackThatGivesTooFewOrTooManyLines)
{
    for (const ImageColorType type : {ImageColorType::RLE, ImageColorType::Bitmap, ImageColorType::RGB}) {
        // The data hold 131 lines whatever is announced. With 130 one line is left over, with 132
        // one is missing, and with 1 nearly all of them are too many.
        for (const int announcedHeight : {1, 130, 132}) {
            CMemoryPage memory(type == ImageColorType::RGB ? SmallColorPage() : SmallPage(), type);
            // Changed after the page was built, so that the data and the description disagree.
            memory.Description.Height = announcedHeight;
            CChunkSource chunks(memory.Data, 4096);
            EXPECT_ERROR(TopObject()->PrepareCallbackImageToFile(&memory.Description, m_folder.Name("page.tif"),
                                                                 NewMode(MeasureSkew | AddPreview).Get(), &chunks),
                         "ERR_IMG_INVALID_MEMORY_IMAGE");
        }
    }
}

TEST_F(TopObjectTest, PreparesBitmapsWhicheverRowComesFirst)
{
    for (const CPixels& page : {SmallPage(), SmallGrayPage(), SmallColorPage()}) {
        // The document stays open through the loop and so needs a file name of its own, as
        // page.tif is written again for each bitmap.
        const auto drawn = OpenPrepared(page, None, "drawn.tif");
        const CBitmapExt section(drawn->GetImage(ImageType::Color)->DrawBitmap(nullptr, BitmapFlags::None, nullptr));
        // The same picture is given as a bitmap handle, as a block with the top row first and as a
        // block with the bottom row first. All three pass through one parameter of type HANDLE.
        const std::array<HANDLE, 3> bitmaps{section.get(), Packed(section.get(), true), Packed(section.get(), false)};
        for (const HANDLE bitmap : bitmaps) {
            TopObject()->PrepareBitmapToFile(bitmap, m_folder.Name("page.tif"), 240, 240, NewMode().Get());
            const auto document = OpenDocument(m_folder.Name("page.tif"));
            EXPECT_EQ(ResolutionOf(*document), (CSize{240, 240}));
            EXPECT_LT(MeanDifference(Render(*document), SmallPage()), 2);
            // Only the bilevel page keeps its class. The grey one comes back as colour, because
            // its bitmap carries its greys in a palette.
            EXPECT_EQ(document->GetImage(ImageType::Color)->GetColorClass(),
                      page == SmallPage() ? ImageColorClass::Bilevel : ImageColorClass::Color);

            KestComPtr<IImageDocument> light;
            // A light document takes bilevel bitmaps only and keeps the points unchanged, so its
            // rendering must equal the page; for the others the call is an assertion.
            if (page == SmallPage()) {
                TopObject()->CreateLightDocumentFromBitmap(bitmap, 240, light.Out());
                EXPECT_EQ(Render(*light), page);
            } else {
                EXPECT_ASSERTION(TopObject()->CreateLightDocumentFromBitmap(bitmap, 240, light.Out()));
            }
        }
        // A horizontal resolution of 0 is against the rules, even when the vertical one is not.
        EXPECT_ASSERTION(TopObject()->PrepareBitmapToFile(section.get(), m_folder.Name("x"), 0, 9, NewMode().Get()));
        // The calls above leave the blocks with their caller, so the two packed ones are freed
        // here. The first handle belongs to the section object and must not be freed with them.
        EXPECT_TRUE(GlobalFree(bitmaps[1]) && GlobalFree(bitmaps[2]));
    }
}

TEST_F(TopObjectTest, WritesImagesAsThePagesOfOneFile)
{
    const CUnicodeString name = m_folder.Name("book.tif");
    KestComPtr<IMultipageImageWriter> writer;
    // PNG holds a single picture, so a writer of many pages refuses its code at once.
    EXPECT_ASSERTION(TopObject()->CreateMultipageImageWriter(name, FileFormatCode::PngBilevel, writer.Out()));
    TopObject()->CreateMultipageImageWriter(name, FileFormatCode::TiffBilevelCcittT6, writer.Out());
    EXPECT_THAT(AnnouncedInterfaces(*writer), ElementsAre(IMultipageImageWriter::IID));
    EXPECT_ASSERTION(writer->AddPage(nullptr));
    // Creating a writer touches no file, and neither does a refused page; the file appears with
    // the first page written.
    EXPECT_THAT(m_folder.Files(), IsEmpty());

    const std::array pages{SmallPage(), Turned(SmallPage(), ImageRotation::Left), Inverted(SmallPage())};
    for (const CPixels& page : pages) {
        CMemoryPage memory(page, ImageColorType::RLE);
        // The temporary document lives until the end of the whole statement, which keeps its image
        // valid during the call. Storing the image pointer for later would leave it without an
        // owner.
        writer->AddPage(NewLightDocument(memory)->GetImage(ImageType::Bilevel));

        // The lines were encoded for the full width of the page, so they run past the announced 20
        // points and the image is invalid.
        memory.Description.Width = 20;
        EXPECT_ERROR(writer->AddPage(NewLightDocument(memory)->GetImage(ImageType::Bilevel)),
                     "ERR_IMG_INVALID_MEMORY_IMAGE");
    }
    // Three good pages and three refused ones were given in turn. Exactly three directories show
    // that a refusal adds nothing and does not stop the writer from going on.
    ASSERT_EQ(ReadTiffDirectories(ToUtf8(name)).size(), pages.size());
    for (int i = 0; i < std::ssize(pages); ++i)
        EXPECT_EQ(ReadTiffPage(name, i), pages[i]);
}

TEST_F(TopObjectTest, AWriterAppendsToWhatItsFileHoldsByThen)
{
    const CUnicodeString name = m_folder.Name("book.tif");
    KestComPtr<IMultipageImageWriter> writer;
    KestComPtr<IMultipageImageWriter> otherWriter;
    TopObject()->CreateMultipageImageWriter(name, FileFormatCode::TiffBilevelCcittT6, writer.Out());
    // Both writers are created before either has written, so neither knows of the other's pages.
    TopObject()->CreateMultipageImageWriter(name, FileFormatCode::TiffBilevelPackBits, otherWriter.Out());

    std::vector<CPixels> expected;
    // Compares the whole file after each turn and not just the new pages, so damage to earlier
    // pages is found. The two writers add pages that are inverses of each other, which makes a
    // wrong order visible.
    const auto addPages = [&](IMultipageImageWriter& to, int count, const CPixels& page) {
        CMemoryPage memory(page, ImageColorType::RLE);
        for (int i = 0; i < count; ++i) {
            to.AddPage(NewLightDocument(memory)->GetImage(ImageType::Bilevel));
            expected.push_back(page);
        }
        // A fatal assertion leaves only this lambda, so the later turns still run after a failure.
        ASSERT_EQ(ReadTiffDirectories(ToUtf8(name)).size(), expected.size());
        for (int i = 0; i < std::ssize(expected); ++i)
            EXPECT_EQ(ReadTiffPage(name, i), expected[i]);
    };
    addPages(*writer, 4, SmallPage());

    // The other writer replaces the file, and then the two take turns.
    expected.clear();
    // The first page of a writer starts the file anew, and its later ones are added to whatever
    // the file holds then. The counts after the four turns are therefore 4, 2, 4 and 6.
    addPages(*otherWriter, 2, Inverted(SmallPage()));
    addPages(*writer, 2, SmallPage());
    addPages(*otherWriter, 2, Inverted(SmallPage()));
}
