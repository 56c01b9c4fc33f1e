// Areas of a document that become a document, or a prepared file, of their own.

#include "Component.h"
#include "FileFormats.h"
#include "ImageDocument.h"
#include "ImageHeapSwitcher.h"
#include "PrepareImageMode.h"
#include "PumpFactories.h"
#include "RLELine.h"
#include "RenderingChain.h"
#include "StandardPumps.h"

#include <climits>

using enum ImageType;

namespace {

// Cuts areas of a page, given in deskewed coordinates, out into files of their own. Both entry
// points first bundle the areas and paint boxes into one set of lists, which is later converted to
// the coordinates of the stored page that is read. CreateSubDocument runs the black-and-white page
// through the writer's pipeline into a temporary file that a new document then attaches.
// ExportAreas extracts the stored pages into temporary files and hands those, with the mode's
// settings, to the export functions.
CModificationLists MakeAreaLists(const CArray<CRect>& areas, const CArray<CRectWithValue>& paintBoxes)
{
    Assert(!GetRectsUnion(areas).IsEmpty());
    CModificationLists lists;
    lists.CutBoxes = areas;
    lists.PaintBoxes = paintBoxes;
    return lists;
}

// Writes areas of a document's black-and-white page as the file of a sub-document.
class CSubDocumentWriter {
public:
    CSubDocumentWriter(CImageDocumentCommon& parent, ImageRotation rotation, SubDocumentFlags flags)
        : m_parent(parent)
        , m_rotation(rotation)
        , m_flags(flags)
    {
    }

    // Returns the rectangle of the page that was cut out.
    CRect Write(const CUnicodeString& fileName, const CModificationLists& areas)
    {
        // Clipping a copy just decides the source: nothing left means that the areas lie wholly
        // off the stored page. Both branches convert the unclipped areas anew.
        CArray<CRect> cutBoxes = areas.CutBoxes;
        m_parent.ConvertRectsImpl(DeskewedBilevel, Bilevel, cutBoxes, Clipping::Clip);
        const CRect crop = cutBoxes.IsEmpty() ? AppendBlankSource(areas.CutBoxes) : AppendAreas(areas);

        m_pipe << CreateRLERotatePump(m_layout, m_rotation);
        if (HasAll(m_flags, SubDocumentFlags::Mirror))
            m_pipe << CreateMirrorPump(m_layout);
        // The argument runs the whole pipeline, so the file is written before its tags are.
        WritePrivateTiffTags(fileName, WriteAndMeasure(fileName), m_parent.SourceRecord());
        return crop;
    }

private:
    CRect AppendAreas(const CModificationLists& areas);
    CRect AppendBlankSource(CArray<CRect> areas);
    void AppendInversion();
    CKestImageParameters WriteAndMeasure(const CUnicodeString& fileName);

    CImageDocumentCommon& m_parent;
    ImageRotation m_rotation;
    SubDocumentFlags m_flags;
    std::unique_ptr<CImageFile> m_file; // outlives its pump
    std::unique_ptr<CPipeLine> m_pipeLine = NewPipeLine();
    // Refers into the pipeline above, so it must be declared after it.
    CPipe& m_pipe = AddPipe(*m_pipeLine);
    // Starts as the whole page's layout and is cut down to the crop by whichever source is
    // appended. The later pumps and the file are created from it.
    CPageLayout m_layout = m_parent.Image(Bilevel).Layout();
};

CRect CSubDocumentWriter::AppendAreas(const CModificationLists& areas)
{
    CModificationLists lists = m_parent.ConvertModificationLists(areas, Bilevel);
    const CRect crop = lists.Region();
    CArray<CRect> paintBoxes;
    CArray<COLORREF> colors;
    // The paint pump takes boxes and colours as parallel arrays, matched by index.
    for (const auto& [box, color] : lists.PaintBoxes) {
        paintBoxes.Add(box);
        colors.Add(color);
    }
    // The read pump delivers the crop alone, so boxes count from its corner: with a crop at (100,
    // 50), a box at (120, 80) moves to (20, 30).
    OffsetRects(lists.CutBoxes, -crop.left, -crop.top);
    OffsetRects(paintBoxes, -crop.left, -crop.top);

    m_layout = m_parent.Image(Bilevel).AppendReadPump(crop, m_pipe, ImageColorType::RLE);
    // Inverting ahead of the cut and paint pumps keeps the paint colours from being inverted too.
    AppendInversion();
    m_pipe << CreateCutBoxesPump(m_layout, lists.CutBoxes);
    m_pipe << CreatePaintBoxesPump(m_layout, paintBoxes, colors);
    return crop;
}

// For areas in the corners that deskewing has added to the page.
CRect CSubDocumentWriter::AppendBlankSource(CArray<CRect> areas)
{
    // Clipping would leave nothing here, as these areas lie off the stored page.
    m_parent.ConvertRectsImpl(DeskewedBilevel, Bilevel, areas, Clipping::None);
    const CRect crop = GetRectsUnion(areas);
    m_layout.Width = crop.Width();
    m_layout.Height = crop.Height();
    // Checked before the height sizes the buffer.
    if (!m_layout.HasValidSize())
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);

    // A white line has no black runs, so a terminator is all it needs, and every line takes
    // RunBytes.
    CArray<uint8_t> whiteLines(crop.Height() * RunBytes);
    std::fill_n(AsRuns(whiteLines.Data()), crop.Height(), RLETerminator);
    m_pipe.Emplace<CFromBufferPump>(std::move(whiteLines), RunBytes);
    AppendInversion();
    return crop;
}

void CSubDocumentWriter::AppendInversion()
{
    if (HasAll(m_flags, SubDocumentFlags::Invert))
        m_pipe << CreateInvertPump(m_layout);
}

CKestImageParameters CSubDocumentWriter::WriteAndMeasure(const CUnicodeString& fileName)
{
    const CKestImageParameters& parent = m_parent.Parameters();
    const bool keepsSkew = HasAll(m_flags, SubDocumentFlags::KeepSkew);

    // The branch comes after rotation and mirroring, so the skew is measured on the same lines
    // that the file receives, in a single run.
    CPump& branch = m_pipe.Emplace<CBranchPump>();
    m_file = CImageFile::Create(fileName, m_layout, GetTiffEncoding(m_layout.ColorType));
    m_pipe << m_file->CreateWritePump();
    CCalculateSkewPump& measurement =
        AddPipe(*m_pipeLine)
            .Append(branch, 1)
            .Add(CreateCalculateSkewPump(m_layout, FlagIf(!keepsSkew, GetMeasuringFlags(parent.Flags))));
    // The measurement has its results only after this run.
    RunAndCheckPipeLine(*m_pipeLine);

    CKestImageParameters parameters = CreateImageParameters(measurement, parent.Flags);
    if (keepsSkew) {
        parameters.IsSkewReliable = parent.IsSkewReliable;
        // Mirroring reverses the slope: a tangent of 0.02 becomes -0.02.
        parameters.Tangent = HasAll(m_flags, SubDocumentFlags::Mirror) ? -parent.Tangent : parent.Tangent;
    }
    return parameters;
}

// Areas of one stored page, in a temporary file.
struct CExtractedPage {
    // Declared first so that it is destroyed last, after the page opened from it.
    CTempFile File;
    std::unique_ptr<CImageFile> Page;

    CExtractedPage(CImageDocumentCommon& document, ImageType type, const CModificationLists& areas)
    {
        CImage& image = document.Image(type);
        File.Create(ImageTempFilePrefix);
        WriteModifiedImage(image, document.ConvertModificationLists(areas, type), image.GetLineColorType(), File.Name(),
                           GetTiffFileFormat(image.GetColorClass()));
        Page = CImageFile::Open(File.Name());
    }
};

} // namespace

void CImageDocumentCommon::CreateSubDocument(const CArray<CRect>& areas, const CArray<CRectWithValue>& paintBoxes,
                                             ImageRotation rotation, SubDocumentFlags flags,
                                             IImageDocument** subDocument)
{
    const CImageHeapSwitcher scope;
    Assert(IsValidRotation(rotation) && subDocument != nullptr);
    const CModificationLists lists = MakeAreaLists(areas, paintBoxes);
    const CRect bounds = lists.Region();
    AssertInsideDeskewedPage(bounds);

    const KestComPtr<CImageDocument> document = CreateImageDocument();
    // One bit per pixel: 1000 by 800 pixels give 100000 bytes. The 64-bit product keeps large
    // areas from overflowing.
    const CTempNameUse file = document->MakeTempFileNameForSize(int64_t{bounds.Width()} * bounds.Height() / CHAR_BIT);
    // The writer is a temporary, so its pipeline and image file are gone before the new document
    // attaches the file.
    const CRect crop = CSubDocumentWriter(*this, rotation, flags).Write(file.Get(), lists);
    document->AttachImageFiles(file.Get());

    // Records what the writer has already done to the pixels.
    const CImageTransformation transformation(rotation, HasAll(flags, SubDocumentFlags::Mirror),
                                              HasAll(flags, SubDocumentFlags::Invert));
    document->SetTransformation(transformation);
    // The link takes the crop in the stored page's coordinates, not the deskewed bounds.
    if (!HasAll(flags, SubDocumentFlags::Unlinked))
        document->SetParent(*this, crop);
    *subDocument = KestComPtr(document).Detach();
}

void CImageDocumentCommon::ExportAreas(const CUnicodeString& fileName, const CArray<CRect>& areas,
                                       const CArray<CRectWithValue>& paintBoxes, IPrepareImageMode* mode)
{
    const CImageHeapSwitcher scope;
    Assert(mode != nullptr);
    const CModificationLists lists = MakeAreaLists(areas, paintBoxes);
    CExportSettings settings = GetExportSettings(*mode, {});
    Assert(IsValidRotation(settings.Rotation));

    // The areas keep the document's resolution, whatever the mode would impose.
    const CExtractedPage bilevel(*this, Bilevel, lists);
    settings.Flags &= ~PrepareImageFlags::ImposeResolution;
    settings.Resolution = bilevel.Page->Layout().Resolution;
    settings.Source = m_sourceInfo.Record();

    // With one source for both types a single page is exported. Otherwise the extracted colour
    // page is a temporary that lives until ExportPagePair returns.
    if (Image(Bilevel).IsSameSource(Image(Color)))
        ExportPage(*bilevel.Page, fileName, settings);
    else
        ExportPagePair(*bilevel.Page, *CExtractedPage(*this, Color, lists).Page, fileName, settings);
}
