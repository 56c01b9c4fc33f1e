/*
 * Carries out an image's public operations: saving, drawing to bitmaps and handing run-length
 * lines to the host. Each fetches or builds the modification lists and takes their region as the
 * rectangle to read. The drawing and transfer methods then build a rendering chain from the
 * image's read pump through the modifications to a sink, and run it. Nothing is read until the
 * run, so the layout that the stages leave in the chain can first decide the format of the result.
 * GetBitmapSize works out its answer without a chain.
 */
#include "Image.h"

#include "BitmapInMemory.h"
#include "BitmapPicturePumps.h"
#include "Component.h"
#include "DebugOptions.h"
#include "FileFormats.h"
#include "FormatConvertPump.h"
#include "ImageDocumentCommon.h"
#include "ImageHeapSwitcher.h"
#include "PumpFactories.h"
#include "RLETransferCallbackPump.h"
#include "RenderingChain.h"
#include "StandardPumps.h"
#include "TempFile.h"

namespace {

// A black-and-white image alone can have its dust filtered.
CModificationLists FetchForRendering(IImageModification* modification, const CImage& image)
{
    CModificationLists lists = FetchModification(modification, image.Bounds());
    Assert(lists.ListG.IsEmpty() || IsBilevelColorType(image.GetLineColorType()));
    return lists;
}

// The lines on which a modification is made for a file of that format.
ImageColorType GetWorkingLineType(FileFormatCode format)
{
    if (IsBilevelFileFormat(format))
        return ImageColorType::RLE;
    return IsGrayFileFormat(format) ? ImageColorType::Gray8 : GetFileFormatColorType(format);
}

bool AsksForOtherDepth(BitmapFlags flags, BitmapFlags request)
{
    // The debug option overrides the caller's request. While it is on, reduced bilevel images stay
    // bilevel and colour bitmaps keep 24 bits.
    return HasAny(flags, request) && !DebugOptions::ShowFullColorBitmap.Get();
}

ImageColorType GetBitmapLineType(ImageColorType lineType, rational zoom, BitmapFlags flags)
{
    if (IsBilevelColorType(lineType)) {
        // Grey makes sense only for a reduction, where several pixels fall into one. At zoom 1 or
        // above the bitmap stays at one bit.
        const bool isGray = zoom < 1 && AsksForOtherDepth(flags, BitmapFlags::GrayWhenReduced);
        return isGray ? ImageColorType::Gray4 : ImageColorType::Bitmap;
    }
    return IsGrayColorType(lineType) ? ImageColorType::Gray8 : ImageColorType::RGB;
}

BitmapColorDepth GetBitmapColorDepth(BitmapFlags flags)
{
    return AsksForOtherDepth(flags, BitmapFlags::HighColor) ? BitmapColorDepth::HighColor : BitmapColorDepth::TrueColor;
}

int GetZoomedSize(int pixels, rational zoom)
{
    // The product is formed in 64 bits so that it cannot overflow an int. Rounding up keeps at
    // least one pixel: 1001 pixels at 1/3 give 334, and 1 pixel gives 1.
    const int64_t zoomed = CeilDiv(int64_t{pixels} * zoom.Numerator(), zoom.Denominator());
    if (!IsValidImageSize(zoomed))
        GenCheck(ERR_MORVL_CANT_PREPARE_IMAGE);
    return static_cast<int>(zoomed);
}

// Takes a chain up to its sink, and returns the bitmap that its lines make.
CDibFormat AppendBitmapStages(CRenderingChain& chain, const CModificationLists& lists, BitmapFlags flags)
{
    // The order matters: the boxes of the modification are in unscaled pixels, and the format must
    // be taken from the layout after scaling.
    chain.AppendModificationPumps(lists);
    chain << CreateUniformScalePump(chain.Layout(), GetBitmapLineType(chain.Layout().ColorType, lists.Zoom, flags),
                                    lists.Zoom);
    return GetDibFormat(chain.Layout(), GetBitmapColorDepth(flags));
}

// The paint boxes of a transfer may reach beyond the image.
CModificationLists MakeTransferLists(const CArray<CRect>& cutBoxes, std::span<const CRectWithValue> paintBoxes,
                                     const CRect& imageBounds)
{
    Assert(!cutBoxes.IsEmpty());
    CModificationLists lists;
    lists.CutBoxes = cutBoxes;
    // Checks the cut boxes alone, as the paint boxes are not in the lists yet. Those are clipped
    // below instead: in an image 100 pixels wide, a box from 90 to 120 becomes 90 to 100.
    AssertInside(lists, imageBounds);
    for (const auto& [rect, color] : paintBoxes) {
        Assert(color == BlackColor || color == WhiteColor);
        lists.PaintBoxes.Add({IntersectRect(rect, imageBounds), color});
    }
    return lists;
}

} // namespace

CImage::CImage(CImageDocumentCommon& owner, ImageType role, const CPageLayout& layout)
    : m_owner(owner)
    , m_role(role)
    , m_layout{layout.ColorType, layout.Width, layout.Height, {layout.Resolution.X.Ceil(), layout.Resolution.Y.Ceil()}}
{
    Assert(IsValidImageType(role) && IsValidColorType(layout.ColorType));
    Assert(!Bounds().IsEmpty() && IsResolutionValid(m_layout.Resolution));
}

IImageDocument* CImage::GetImageDocument()
{
    return &m_owner;
}

void CImage::SaveToFile(const CUnicodeString& fileName, FileFormatCode format, IImageModification* modification,
                        int reserved)
{
    // Declared first and so destroyed last: the lists and the draft are released while this heap
    // is still in force. The other methods rely on the same order.
    const CImageHeapSwitcher heapScope;
    Assert(reserved == 0);
    Assert(!IsBilevelFileFormat(format) || IsBilevelColorType(GetLineColorType()));
    const CModificationLists lists = FetchForRendering(modification, *this);

    // The image is written under a temporary name and gets its final name only when complete. If
    // the writing throws, MakePermanent is not reached.
    CTempFile draft;
    draft.CreateBeside(fileName, ImageTempFilePrefix);
    WriteModifiedImage(*this, lists, GetWorkingLineType(format), draft.Name(), format);
    draft.MakePermanent(fileName);
}

int CImage::GetBitmapSize(IImageModification* modification, BitmapFlags flags)
{
    const CImageHeapSwitcher heapScope;
    const CModificationLists lists = FetchModification(modification, Bounds());
    const CRect region = lists.Region();
    const CPageLayout zoomed{GetBitmapLineType(GetLineColorType(), lists.Zoom, flags),
                             GetZoomedSize(region.Width(), lists.Zoom), GetZoomedSize(region.Height(), lists.Zoom)};
    // A grey region of 100 by 50 pixels at zoom 1/2 becomes 50 by 25. Its rows are padded to 52
    // bytes, which makes 1300 bytes.
    return GetDibImageSize(GetDibFormat(zoomed, GetBitmapColorDepth(flags)));
}

HBITMAP CImage::DrawBitmap(IImageModification* modification, BitmapFlags flags, IBitmapBandCallback* callback)
{
    const CImageHeapSwitcher heapScope;
    const CModificationLists lists = FetchForRendering(modification, *this);

    // Must be declared before the chain, whose sink keeps a reference to it.
    CBitmapExt bitmap;
    CRenderingChain chain(*this, lists.Region(), GetReadColorType());
    // The scaling stages are in the chain before the sink is, because the argument is evaluated
    // before << adds the new pump.
    chain << std::make_unique<CBitmapPicturePump>(AppendBitmapStages(chain, lists, flags), callback, bitmap);
    chain.Run();
    // The caller owns the bitmap from here on. If the run throws, bitmap still owns it and frees
    // it.
    return bitmap.release();
}

void CImage::CreateBitmapInMemory(IImageModification* modification, BitmapFlags flags, IBitmapInMemory** bitmap)
{
    const CImageHeapSwitcher heapScope;
    Assert(bitmap != nullptr);
    const CModificationLists lists = FetchForRendering(modification, *this);

    // Declared before the chain, so that the pixels outlive the pumps that write into them.
    KestComPtr<CBitmapInMemory> result;
    CRenderingChain chain(*this, lists.Region(), GetReadColorType());
    const CDibFormat format = AppendBitmapStages(chain, lists, flags);
    result = CBitmapInMemory::Create(format);
    chain << std::make_unique<CBitmapInMemoryPump>(format, result->Pixels());
    // The caller's pointer is set only after a complete run, so when an exception leaves this
    // method it still has its old value.
    chain.Run();
    *bitmap = result.Detach();
}

void CImage::TransferRLELines(const CArray<CRect>& cutBoxes, const CArray<CRectWithValue>& paintBoxes, int dustArea,
                              TransferFlags flags, IRLELinesCallback* callback)
{
    const CImageHeapSwitcher heapScope;
    Assert(GetLineColorType() == ImageColorType::RLE && dustArea >= 0 && callback != nullptr);
    const CModificationLists lists = MakeTransferLists(cutBoxes, paintBoxes, Bounds());
    const CRect region = lists.Region();

    CRenderingChain chain(*this, region, ImageColorType::RLE);
    CPageLayout& layout = chain.Layout();
    // Inverting comes first, so the paint colours and the dust filter apply to the lines as the
    // host will receive them.
    if (HasAny(flags, TransferFlags::Invert))
        chain << CreateInvertPump(layout);
    chain.AppendModificationPumps(lists);
    // Raises an area of 0 to 1 and leaves larger ones as they are.
    if (HasAny(flags, TransferFlags::AlwaysFilterDust))
        dustArea = std::max(dustArea, 1);
    // The cut boxes are in image coordinates, but the lines now begin at the region's corner, so
    // the boxes are converted.
    chain << CreateAreaDustFilterPump(layout, dustArea, chain.ToRegion(cutBoxes), {});
    if (HasAny(flags, TransferFlags::KeepColumns))
        chain << CreateColumnCropPump(layout, -region.left, region.Width());
    chain << std::make_unique<CRLETransferCallbackPump>(*callback) << std::make_unique<CNullPump>();
    chain.Run();
}

CPageLayout CImage::AppendReadPump(const CRect& rect, CPipe& pipe, ImageColorType wanted) const
{
    // Starts as the layout that the read pump delivers. It is returned only after the conversion
    // has been set up with it.
    CPageLayout layout{GetReadColorType(), rect.Width(), rect.Height(), m_layout.Resolution};
    pipe << CreateReadPump(rect) << CreateConvertPump(layout, wanted);
    return layout;
}
