// The edits of a document. None touches its file: each writes the pages that change into new temporary files, and then
// they all end alike, in FinishEdit.

#include "FileFormats.h"
#include "ImageDocument.h"
#include "ImageUndoEvents.h"
#include "PixelryErrors.h"
#include "PumpFactories.h"
#include "RenderingChain.h"

using enum ImageType;
using Sink = IImageDocumentNotification;

namespace {

void WritePage(std::unique_ptr<CPump> source, const CPageLayout& layout, const CImage& model,
               const CUnicodeString& fileName)
{
    const auto file = CImageFile::Create(fileName, layout, GetTiffEncoding(layout.ColorType, model.Role() == Preview));
    const auto pipeLine = NewPipeLine();
    AddPipe(*pipeLine) << std::move(source) << file->CreateWritePump();
    RunAndCheckPipeLine(*pipeLine);
}

// The pixels stay as they are coded.
void WritePageWithResolution(const CImage& image, const CResolution& resolution, const CUnicodeString& fileName)
{
    WriteImageFileAsTiff(image.GetImageFile(), fileName, resolution);
}

// The resolution of a grey or colour page at that ratio to its black-and-white copy's, in whole dots per inch as every
// reading gives them, and one at least. The product is taken in 64 bits, so the result may be more than a page can
// hold.
int64_t ScaleToWholeDots(int resolution, rational ratio)
{
    return std::max<int64_t>(RoundToWholeDots(int64_t{resolution} * ratio.Numerator(), ratio.Denominator()), 1);
}

// Not negative, with terms longer than those of a rational.
struct CFraction {
    int64_t Numerator;
    int64_t Denominator;

    friend constexpr auto operator<=>(CFraction first, CFraction second)
    {
        return int128{first.Numerator} * second.Denominator <=> int128{second.Numerator} * first.Denominator;
    }
};

// Of the fractions from low to high, both ends included, the one of the least denominator.
CFraction FindSimplestFraction(CFraction low, CFraction high)
{
    const int64_t whole = low.Numerator / low.Denominator;
    if (whole * low.Denominator == low.Numerator)
        return {whole, 1};
    if (CFraction{whole + 1, 1} <= high)
        return {whole + 1, 1};
    // Both lie between the same two whole numbers: what is left of them turned upside down gives what is left of it.
    const CFraction rest = FindSimplestFraction({high.Denominator, high.Numerator - whole * high.Denominator},
                                                {low.Denominator, low.Numerator - whole * low.Denominator});
    return {whole * rest.Numerator + rest.Denominator, rest.Numerator};
}

// Along one side, the ratio of a grey or colour page's resolution to that of its black-and-white copy, such as 1/2 for
// a halved page, which a change of resolution keeps. Whole dots tell it only roughly, the less so the lower they are: a
// halved page has 2 dots per inch at 3, and 1 at 1, and 150 at 299, whose ratio its sizes cannot tell from 1/2 either.
// So it is the simplest fraction that both allow, the dots as they were rounded and the sizes within a pixel, so that a
// way through any resolutions comes back. A page whose resolution another program changed on its own, so that no
// fraction fits both, keeps the ratio of its dots.
rational GetColorPageRatio(int dots, int bilevelDots, int pixels, int bilevelPixels)
{
    if (bilevelDots == 0)
        return 1;
    const rational dotsRatio(dots, bilevelDots);
    const CFraction fewestPixels{pixels - 1, bilevelPixels};
    const CFraction mostPixels{pixels + 1, bilevelPixels};
    const CFraction fewestDots =
        dots == 1 ? CFraction{0, 1} : CFraction{2 * int64_t{dots} - 1, 2 * int64_t{bilevelDots}};
    const CFraction mostDots{2 * int64_t{dots} + 1, 2 * int64_t{bilevelDots}};
    const CFraction low = std::max(fewestDots, fewestPixels);
    const CFraction high = std::min(mostDots, mostPixels);
    if (high < low)
        return dotsRatio;
    const auto [numerator, denominator] = FindSimplestFraction(low, high);
    // An end of the dots may itself round to other dots.
    if (numerator == 0 || !std::in_range<int32_t>(denominator))
        return dotsRatio;
    const rational ratio(numerator, denominator);
    return ScaleToWholeDots(bilevelDots, ratio) == dots ? ratio : dotsRatio;
}

void WriteTransformedPage(const CImage& image, const CImageTransformation& transformation,
                          const CUnicodeString& fileName)
{
    CPageLayout layout = image.Layout();
    auto source = std::make_unique<CCompoundPump>();
    source->AddChild(CreateRotatedReadPump(image.GetImageFile(), layout, transformation.Rotation()));
    if (transformation.IsMirrored())
        source->AddChild(CreateMirrorPump(layout));
    if (transformation.IsInverted())
        source->AddChild(CreateInvertPump(layout));
    WritePage(std::move(source), layout, image, fileName);
}

// Dust is filtered on the black-and-white page alone, and the preview takes no colour zones.
void WriteModifiedPage(CImage& image, CModificationLists lists, const CUnicodeString& fileName)
{
    if (image.Role() != Bilevel)
        lists.ListG.DeleteAll();
    if (image.Role() == Preview)
        lists.ListD = lists.ListE = lists.ListF = {};
    WriteModifiedImage(image, image.Owner().ConvertModificationLists(std::move(lists), image.Role()),
                       image.GetLineColorType(), fileName,
                       GetTiffFileFormat(image.GetColorClass(), image.Role() == Preview));
}

// Whether more than the black-and-white page changes.
bool ModificationChangesPage(const CModificationLists& lists, const CRect& deskewedPage)
{
    return lists.CutBoxes.Size() > 1 || lists.CutBoxes.First() != deskewedPage || lists.Zoom != 1
           || !lists.InvertBoxes.IsEmpty() || !lists.PaintBoxes.IsEmpty() || !lists.ListD.IsEmpty()
           || !lists.ListE.IsEmpty() || !lists.ListF.IsEmpty();
}

} // namespace

void CImageDocument::ChangeResolution(int resolution)
{
    const CChangeScope scope(*this);
    Assert(resolution > 0);
    CheckEditable();
    const CPageResolutions old = GetPageResolutions();
    const CSize size = Image(Color).Layout().Size();
    const CSize bilevelSize = Image(Bilevel).Layout().Size();
    // As a reader refuses a resolution that no page can hold.
    const auto color = [&](rational dots, rational bilevelDots, int pixels, int bilevelPixels) {
        const rational ratio = GetColorPageRatio(dots.Numerator(), bilevelDots.Numerator(), pixels, bilevelPixels);
        const int64_t scaled = ScaleToWholeDots(resolution, ratio);
        if (!std::in_range<int32_t>(scaled))
            GenCheckExt(ERR_TSL32_INCORRECT_RESOLUTION, m_fileName);
        return rational(scaled);
    };
    const rational bilevel(resolution);
    ChangeResolutions({{bilevel, bilevel},
                       {color(old.Color.X, old.Bilevel.X, size.cx, bilevelSize.cx),
                        color(old.Color.Y, old.Bilevel.Y, size.cy, bilevelSize.cy)}});
}

void CImageDocument::RestoreResolutions(const CPageResolutions& resolutions)
{
    const CChangeScope scope(*this);
    CheckEditable();
    ChangeResolutions(resolutions);
}

void CImageDocument::Transform(ImageRotation rotation, TransformFlags flags)
{
    const CChangeScope scope(*this);
    Assert(IsValidRotation(rotation));
    CheckEditable();
    Notify(&Sink::OnBeforeTransform, rotation, flags);

    const CImageTransformation transformation(rotation, HasAll(flags, TransformFlags::Mirror),
                                              HasAll(flags, TransformFlags::Invert));
    const auto write = [&](CImage& image, const CUnicodeString& name) {
        WriteTransformedPage(image, transformation, name);
    };
    const CStoredPages pages = RewritePages(Preview, write);
    FinishEdit({pages, CreateUndoTransformationEvent(*this, transformation), transformation},
               [&] { Notify(&Sink::OnAfterTransform, rotation, flags); });
}

void CImageDocument::Modify(IImageModification* modification)
{
    const CChangeScope scope(*this);
    Assert(modification != nullptr);
    CheckEditable();
    Notify(&Sink::OnBeforeModify);

    const CRect deskewedPage = Image(DeskewedBilevel).Bounds();
    const CModificationLists lists = FetchModification(modification, deskewedPage);
    const auto write = [&](CImage& image, const CUnicodeString& name) { WriteModifiedPage(image, lists, name); };
    const CStoredPages pages = RewritePages(ModificationChangesPage(lists, deskewedPage) ? Preview : Bilevel, write);
    FinishEdit({.NewPages = pages,
                .Event = CreateUndoModifyEvent(*this, *modification, GetStoredPages(), m_analysis, GetPlacement()),
                .Part = ConvertModificationLists(lists, Bilevel).Region(),
                .Zoom = lists.Zoom},
               [&] { Notify(&Sink::OnAfterModify); });
}

// A new measurement may give another skew than the stored one, and with it another deskewed image than the one that
// the rectangles of the redo belong to.
void CImageDocument::RestoreModifiedPages(IImageModification& modification, const CStoredPages& pages,
                                          const CPageAnalysis& analysis, const std::optional<CPlacement>& placement)
{
    const CChangeScope scope(*this);
    FinishEdit({.NewPages = pages,
                .Event = CreateRedoModifyEvent(*this, modification),
                .Analysis = analysis,
                .Placement = placement},
               [&] { Notify(&Sink::OnAfterModify); });
}

void CImageDocument::CheckEditable() const
{
    Assert(!HasSubDocuments());
    if (IsFileReadOnly())
        GenCheckExt(ERR_IMG_CANT_MODIFY_READ_ONLY_IMAGE_DOCUMENT, m_fileName);
}

std::optional<CPlacement> CImageDocument::GetPlacement() const
{
    return m_parentLink ? std::optional(m_parentLink->Placement()) : std::nullopt;
}

CPageResolutions CImageDocument::GetPageResolutions()
{
    return {Image(Bilevel).Layout().Resolution, Image(Color).Layout().Resolution};
}

void CImageDocument::ChangeResolutions(const CPageResolutions& resolutions)
{
    Notify(&Sink::OnBeforeChangeResolution);

    const CPageResolutions old = GetPageResolutions();
    const auto write = [&](CImage& image, const CUnicodeString& name) {
        WritePageWithResolution(image, image.Role() == Bilevel ? resolutions.Bilevel : resolutions.Color, name);
    };
    const CStoredPages pages = RewritePages(Color, write);
    FinishEdit({pages, CreateUndoChangeResolutionEvent(*this, old)}, [&] { Notify(&Sink::OnAfterChangeResolution); });
}

CPageUse CImageDocument::RewritePage(ImageType type, const CPageWriter& write)
{
    CImage& image = Image(type);
    const CTempNameUse file = MakeTempImageFileName(image.GetImageFile());
    write(image, file.Get());
    if (type == Preview)
        MarkPreviewPage(file.Get());
    return m_files.Adopt(CImageFile::Open(file.Get()));
}

// Rewrites the stored pages up to that type. The others stay as they are.
CStoredPages CImageDocument::RewritePages(ImageType lastType, const CPageWriter& write)
{
    CStoredPages pages = GetStoredPages();
    const bool hasColorPage = pages.HasColorPage();
    pages.Bilevel = RewritePage(Bilevel, write);
    if (!hasColorPage)
        pages.Color = pages.Bilevel;
    else if (lastType >= Color)
        pages.Color = RewritePage(Color, write);
    if (lastType >= Preview && pages.Preview.Get() != nullptr)
        pages.Preview = RewritePage(Preview, write);
    return pages;
}

// A cut or a zoom moves the sub-document's page within its parent, and so does an undo that brings older pages back.
void CImageDocument::FinishEdit(const CEdit& edit, const std::function<void()>& notify)
{
    CPageState state = MakePageState(edit.NewPages);
    state.Analysis = edit.Analysis ? *edit.Analysis : ComputeImageParameters(state.BilevelImage(), Parameters().Flags);
    std::optional<CPlacement> placement = edit.Placement;
    if (m_parentLink && edit.Part)
        placement = m_parentLink->PlacementOfPart(*edit.Part, edit.Zoom);

    CommitPageState(std::move(state));
    m_transformation.Append(edit.Transformation);
    if (m_parentLink) {
        if (placement)
            m_parentLink->Place(*placement);
        m_parentLink->Follow(edit.Transformation);
    }

    // The document counts as modified only once the host has been told, but also when the host fails at that.
    try {
        AddUndoEvent(*edit.Event);
        notify();
    } catch (...) {
        m_isModified = true;
        throw;
    }
    m_isModified = true;
}
