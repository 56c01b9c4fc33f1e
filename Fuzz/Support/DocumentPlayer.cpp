/*
 * Turns a stream of choices into calls on a document and checks each answer against a bound or
 * against another call. Play picks a member function by number and runs it inside Attempt, so that
 * an excused failure ends that one call and not the input. The functions work on the back of
 * m_documents: CreateSubDocument pushes onto it and CloseSubDocument pops, which changes the
 * target of every later call. Edits need the session that Open makes for documents that are not
 * light. A check that fails ends the process through ReportFinding.
 */
#include "DocumentPlayer.h"

#include "Arguments.h"
#include "PrivateTags.h"

using enum ImageType;

namespace {

// The image must exist, since the pointer is not checked. Types that come from ChooseType meet
// this as long as the document has a bilevel image.
CRect BoundsOf(IImageDocument& document, ImageType type)
{
    return CRect::OfSize(SizeOf(*document.GetImage(type)));
}

// Counts the padding of the rows too: a row of 4 bytes with only 3 in use counts as 4, so 18 rows
// give 72.
int GetPixelBytes(const CBitmapExt& bitmap)
{
    BITMAP description;
    Expect(GetObject(bitmap.get(), description));
    return description.bmWidthBytes * description.bmHeight;
}

void ExpectInside(std::span<const CRect> rects, const CRect& bounds)
{
    // An empty rectangle passes wherever it lies.
    for (const CRect& rect : rects)
        Expect(rect.IsEmpty() || bounds.Contains(rect));
}

} // namespace

void DrawAllImages(IImageDocument& document, Excuse excuse)
{
    for (int type = 0; type < ImageTypeCount; ++type) {
        // Each image has an attempt of its own, so that an excused failure on one type does not
        // keep the next ones from being drawn.
        Attempt(excuse, [&] {
            IImage* const image = document.GetImage(ImageType{type});
            if (image != nullptr && IsAffordable(SizeOf(*image)))
                Expect(CBitmapExt(image->DrawBitmap(nullptr, BitmapFlags::None, nullptr)) != nullptr);
        });
    }
}

void ExpectPreparedFile(const CUnicodeString& fileName)
{
    // The catch is needed although callers run inside Attempt: under Excuse::DamagedImage that
    // would excuse a file that does not open, while here the file has just been written and must
    // open.
    try {
        const auto document = OpenDocument(fileName);
        Expect(document->HasBinarizedCopy());
        DrawAllImages(*document.Get(), Excuse::Limits);
    } catch (const CKestException& failure) {
        // Names the place that the exception carries, not this one.
        ReportFinding(failure.what(), failure.Location());
    }
}

// Choices and folder are held by reference and must outlive the player.
CDocumentPlayer::CDocumentPlayer(IImageDocument& document, CChoices& choices, const CScratchFolder& folder,
                                 Excuse excuse)
    : m_choices(choices)
    , m_folder(folder)
    , m_excuse(excuse)
{
    // This entry stays at the bottom of the stack, so Current() always has something to return.
    Open(document, nullptr);
}

// One number chooses among both tables: with 11 readings and 6 edits it runs from 0 to 16, where
// 10 is CloseSubDocument, 11 is ChangeResolution and 16 is Save. Adding or moving an entry changes
// what a stored input does.
void CDocumentPlayer::Play(int callCount)
{
    using Player = CDocumentPlayer;
    constexpr std::array Readings{&Player::Ask,
                                  &Player::DrawBitmap,
                                  &Player::SaveImage,
                                  &Player::AddPage,
                                  &Player::TransferLines,
                                  &Player::MeasureAreas,
                                  &Player::ExportAreas,
                                  &Player::Convert,
                                  &Player::ConvertWithParent,
                                  &Player::CreateSubDocument,
                                  &Player::CloseSubDocument};
    constexpr std::array Edits{
        &Player::ChangeResolution, &Player::Transform, &Player::Modify, &Player::Undo, &Player::Redo, &Player::Save};

    // An edit that is drawn for a light document does nothing, but still counts as a call.
    for (; callCount > 0 && !m_choices.IsUsedUp(); --callCount) {
        const size_t call = m_choices.Between(0, Readings.size() + Edits.size() - 1);
        if (call < Readings.size())
            Attempt(m_excuse, std::bind_front(Readings[call], this));
        else if (Current().Session != nullptr)
            Attempt(m_excuse, std::bind_front(Edits[call - Readings.size()], this));
    }
}

void CDocumentPlayer::Open(IImageDocument& document, IImageDocument* parent)
{
    // Only a light document has one image for all types.
    const bool isLight = document.GetImage(Bilevel) == document.GetImage(Color);
    // The missing session is what marks a light document for Play, which then skips the edits.
    m_documents.push_back({&document, parent, isLight ? nullptr : std::make_unique<CEditingSession>(document)});
}

ImageType CDocumentPlayer::ChooseType(IImageDocument& document)
{
    // A type that the document lacks falls back to Bilevel, so callers may dereference the image
    // without a check.
    const ImageType type = m_choices.UpTo(Preview);
    return document.GetImage(type) != nullptr ? type : Bilevel;
}

IImage& CDocumentPlayer::ChooseImage()
{
    return *Document().GetImage(ChooseType(Document()));
}

// MeasureAreas, ExportAreas and CreateSubDocument all take their areas from this window, so their
// rectangles are in the coordinates of the deskewed bilevel image.
CRect CDocumentPlayer::ChooseDeskewedWindow()
{
    return ChooseWindow(m_choices, *Document().GetImage(DeskewedBilevel));
}

// Draws a full set of changes first and then drops those that do not go with the image: dust areas
// unless it is bilevel, and zones and erased words on the preview. The choices are used up alike
// in either case.
KestComPtr<IImageModification> CDocumentPlayer::ChooseRendering(ImageType type)
{
    IImage& image = *Document().GetImage(type);
    CChanges changes = ChooseChanges(m_choices, image);
    if (image.GetColorClass() != ImageColorClass::Bilevel)
        changes.DustAreas = {};
    if (type == Preview)
        changes.DarkZones = changes.LightZones = changes.ErasedWords = {};
    return NewModification(changes);
}

FileFormatCode CDocumentPlayer::ChooseSaveFormat(IImage& image)
{
    // The same string takes both texts, because only the format matters here.
    const auto top = TopObject();
    CUnicodeString text;
    FileFormatCode format{};
    top->GetSaveFormat(m_choices.Between(0, top->GetSaveFormatsCount() - 1), text, text, format);
    // A bilevel image goes with any format, and other images with any format that is not bilevel.
    // A gray image that draws a bilevel format is saved as gray TIFF instead.
    const bool fits = image.GetColorClass() == ImageColorClass::Bilevel
                      || top->GetImageFormatColorClass(format) != ImageColorClass::Bilevel;
    return fits ? format : FileFormatCode::TiffGrayPackBits;
}

void CDocumentPlayer::DrawBitmap()
{
    const ImageType type = ChooseType(Document());
    IImage& image = *Document().GetImage(type);
    const auto modification = ChooseRendering(type);
    const BitmapFlags flags = m_choices.SomeOf(BitmapFlags::GrayWhenReduced | BitmapFlags::HighColor);

    CBitmapExt bitmap;
    // Both ways to a bitmap get the same changes and flags, so the one size check at the end holds
    // for either.
    if (m_choices.YesOrNo()) {
        KestComPtr<IBitmapInMemory> pixels;
        image.CreateBitmapInMemory(modification.Get(), flags, pixels.Out());
        bitmap.reset(pixels->CreateBitmap());
    } else {
        CBandCollector bands;
        bitmap.reset(image.DrawBitmap(modification.Get(), flags, m_choices.YesOrNo() ? &bands : nullptr));
    }
    Expect(GetPixelBytes(bitmap) == image.GetBitmapSize(modification.Get(), flags));
}

void CDocumentPlayer::SaveImage()
{
    const ImageType type = ChooseType(Document());
    IImage& image = *Document().GetImage(type);
    const FileFormatCode format = ChooseSaveFormat(image);
    image.SaveToFile(m_folder.Name("saved"), format, ChooseRendering(type).Get(), 0);

    // Reads the saved file back, which must hold exactly one page.
    CArray<PageInfoRecord> pages;
    TopObject()->GetImageFilePagesInfo(m_folder.Name("saved"), pages);
    Expect(pages.Size() == 1);
}

void CDocumentPlayer::AddPage()
{
    IImage& image = ChooseImage();
    // The writer is made once and then kept, even when a sub-document is opened or closed. Its
    // format is chosen for the image that comes first, and later pages of any color class go to
    // the same writer.
    if (m_writer.Get() == nullptr) {
        const FileFormatCode format = ChooseSaveFormat(image);
        if (!TopObject()->IsMultipageImageFormat(format))
            return;
        TopObject()->CreateMultipageImageWriter(m_folder.Name("pages"), format, m_writer.Out());
    }
    // The size is checked only now, so an image that is too large still leaves a writer for the
    // next call.
    if (IsAffordable(SizeOf(image)))
        m_writer->AddPage(&image);
}

void CDocumentPlayer::TransferLines()
{
    constexpr int UsualDustArea = 30;
    IImage& image = ChooseImage();
    // Only a bilevel image is transferred, and for others the call ends without a check.
    if (image.GetColorClass() != ImageColorClass::Bilevel)
        return;
    const CRect window = ChooseWindow(m_choices, image);
    const auto cutBoxes = ChooseRects(m_choices, window, 1);
    const auto paintBoxes = ChooseRects(m_choices, window, RectValues::BlackOrWhite);
    const int dustArea = m_choices.Usually(0, UsualDustArea, INT32_MAX);
    const TransferFlags flags =
        m_choices.SomeOf(TransferFlags::Invert | TransferFlags::AlwaysFilterDust | TransferFlags::KeepColumns);
    CLinesCollector collector;
    image.TransferRLELines(cutBoxes, paintBoxes, dustArea, flags, &collector);

    // The lines must cover the smallest rectangle around all cut boxes, so this is what the
    // decoded height is compared with.
    CRect region;
    for (const CRect& box : cutBoxes)
        region = UnionRect(region, box);
    const int width = HasAll(flags, TransferFlags::KeepColumns) ? region.right : region.Width();
    Expect(FromRLE(collector.Lines, width).Height == region.Height());
}

void CDocumentPlayer::MeasureAreas()
{
    const CRect window = ChooseDeskewedWindow();
    // Detects text colors or processes areas, never both. Neither result is checked, so only a
    // failure can tell that something is wrong.
    if (m_choices.YesOrNo()) {
        CArray<COLORREF> textColors;
        CArray<COLORREF> backgroundColors;
        Document().DetectTextColors(ChooseRects(m_choices, window, RectValues::WordFlags, 1), &textColors,
                                    &backgroundColors);
        return;
    }
    const auto areas = ChooseRects(m_choices, window, 1);
    const auto excluded = ChooseRects(m_choices, window);
    Document().ProcessAreas(areas, excluded, m_choices.SomeOf(DustFlags::Inverted | DustFlags::ExtraFilter));
}

void CDocumentPlayer::ExportAreas()
{
    const CRect window = ChooseDeskewedWindow();
    const auto areas = ChooseRects(m_choices, window, 1);
    const auto paintBoxes = ChooseRects(m_choices, window, RectValues::Colors);
    Document().ExportAreas(m_folder.Name("areas"), areas, paintBoxes, ChooseMode(m_choices, window.Size()).Get());
    // The exported file is opened again, and a failure to do so is not excused here.
    ExpectPreparedFile(m_folder.Name("areas"));
}

void CDocumentPlayer::Convert()
{
    const ImageType from = ChooseType(Document());
    const ImageType to = ChooseType(Document());
    const CRect bounds = BoundsOf(Document(), from);
    CPoint point = ChoosePoint(m_choices, bounds);
    CRect rect = ChooseRect(m_choices, bounds);
    auto rects = ChooseRects(m_choices, bounds);
    Document().ConvertPoint(from, to, &point);
    Document().ConvertRect(from, to, &rect);
    Document().ConvertRects(from, to, &rects);
    // The single rectangle joins the others, so that one check covers both ways of converting. The
    // point is converted without a check.
    rects.Add(rect);
    ExpectInside(rects, BoundsOf(Document(), to));
}

void CDocumentPlayer::ConvertWithParent()
{
    // The first document has no parent, nor has a sub-document that was made with Unlinked.
    IImageDocument* const parent = Current().Parent;
    if (parent == nullptr)
        return;
    const ImageType own = ChooseType(Document());
    // The parent may have other images than the sub-document, so its type is chosen from its own.
    const ImageType parents = ChooseType(*parent);
    const CRect ownBounds = BoundsOf(Document(), own);
    const CRect parentBounds = BoundsOf(*parent, parents);

    CPoint point = ChoosePoint(m_choices, ownBounds);
    Document().ConvertPointToParent(own, parents, &point);
    point = ChoosePoint(m_choices, parentBounds);
    Document().ConvertPointFromParent(parents, own, &point);

    auto rects = ChooseRects(m_choices, ownBounds);
    Document().ConvertRectsToParent(own, parents, &rects);
    ExpectInside(rects, parentBounds);
    rects = ChooseRects(m_choices, parentBounds);
    Document().ConvertRectsFromParent(parents, own, &rects);
    ExpectInside(rects, ownBounds);

    // A single rectangle of the parent must meet the sub-document, as one that came from there does.
    CRect rect = ChooseRect(m_choices, ownBounds);
    // The way back starts from a rectangle that was itself converted to the parent's bilevel
    // image, and not from one chosen at random.
    CRect roundTrip = rect;
    Document().ConvertRectToParent(own, parents, &rect);
    Document().ConvertRectToParent(own, Bilevel, &roundTrip);
    Document().ConvertRectFromParent(Bilevel, own, &roundTrip);
}

void CDocumentPlayer::CreateSubDocument()
{
    using enum SubDocumentFlags;
    const CRect window = ChooseDeskewedWindow();
    const auto areas = ChooseRects(m_choices, window, 1);
    const auto paintBoxes = ChooseRects(m_choices, window, RectValues::BlackOrWhite);
    const SubDocumentFlags flags = m_choices.SomeOf(Invert | Mirror | KeepSkew | Unlinked);
    const auto subDocument = NewSubDocument(Document(), areas, m_choices.UpTo(ImageRotation::Down), flags, paintBoxes);
    // The parent is a plain pointer, but the entry just below in m_documents holds that document,
    // and entries leave from the top only. So it lives as long as its sub-document is open.
    Open(*subDocument.Get(), HasAll(flags, Unlinked) ? nullptr : &Document());
}

void CDocumentPlayer::CloseSubDocument()
{
    // The document given to the constructor is never closed.
    if (m_documents.size() > 1)
        m_documents.pop_back();
}

void CDocumentPlayer::Ask()
{
    // Asks for facts that must hold at any moment, whatever calls came before.
    TransformFlags flags{};
    ImageRotation rotation{};
    Document().GetTransformation(&flags, &rotation);
    Expect(IsValidRotation(rotation) && Document().GetSkewSlope().Abs() <= 1);
    Expect(ChooseImage().GetImageDocument() == &Document());

    ISourceImageInfo& source = *Document().GetSourceImageInfo();
    // Strictly shorter than the field, which leaves room for a terminating zero.
    Expect(source.GetFileName().size() < sizeof(SourceImageInfoRecord::FileName));
    Expect(!TopObject()->GetImageFormatDescription(source.GetFileFormatCode()).empty());
    Expect(source.GetXResolution() >= 0 && source.GetYResolution() >= 0);
}

void CDocumentPlayer::ChangeResolution()
{
    Document().ChangeResolution(ChooseDotsPerInch(m_choices));
}

void CDocumentPlayer::Transform()
{
    const ImageRotation rotation = m_choices.UpTo(ImageRotation::Down);
    Document().Transform(rotation, m_choices.SomeOf(TransformFlags::Invert | TransformFlags::Mirror));
}

void CDocumentPlayer::Modify()
{
    // Unlike ChooseRendering, this leaves all the chosen changes in place.
    Document().Modify(NewModification(ChooseChanges(m_choices, *Document().GetImage(DeskewedBilevel))).Get());
}

void CDocumentPlayer::Undo()
{
    // Play calls this only when there is a session, so the pointer needs no check. With nothing to
    // undo the call has no effect.
    if (CUndoManager& manager = Current().Session->Manager; !manager.UndoEvents.empty())
        manager.Undo();
}

void CDocumentPlayer::Redo()
{
    if (CUndoManager& manager = Current().Session->Manager; !manager.RedoEvents.empty())
        manager.Redo();
}

// A sub-document has no file.
void CDocumentPlayer::Save()
{
    if (m_documents.size() > 1 || !Document().HasBinarizedCopy())
        return;
    // Under Excuse::DamagedImage a file that cannot be replaced is accepted. Any other failure
    // goes on to the Attempt in Play.
    try {
        Document().Save();
    } catch (const CFileException& failure) {
        // An imported file may hold further pages.
        if (m_excuse != Excuse::DamagedImage || failure.GetCause() != CFileException::Cause::NotReplaceable)
            throw;
    }
    // After an accepted failure the document may still count as modified, so the check is waived
    // under that excuse.
    Expect(m_excuse == Excuse::DamagedImage || !Document().IsModified());
}
