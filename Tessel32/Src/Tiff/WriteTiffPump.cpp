/*
 * Chains the pumps that turn incoming lines into the data of a TIFF page, chosen by the page's
 * compression. Lines pass through the children in the order in which they are added: a JPEG page
 * goes through the coder and then the pump that stores its output, any other page through a
 * conversion, a strip writer and the file writer.
 */
#include "WriteTiffPump.h"

#include "FilePumps.h"
#include "FormatConvertPump.h"
#include "PackBitsPumps.h"
#include "RLEiPumps.h"
#include "TiffImage.h"
#include "TiffJpegPumps.h"
#include "WriteCCITT.h"

CWriteTiffPump::CWriteTiffPump(CTiffImage& directory, ImageColorType colorType)
{
    const CTiffPage& page = directory.Page();
    const auto [bits, samples] = page.Depth;
    if (page.Compression == TiffCompression::Jpeg) {
        Assert(bits == CHAR_BIT);
        Emplace<CWriteJpeg>(colorType, samples, page.Size(), page.Resolution);
        Emplace<CTiffJpegWritePump>(directory, GetJpegQuality(samples));
    } else {
        Assert(bits <= CHAR_BIT);
        AddStripWriter(directory, colorType);
        // The length is read while the chain is built, so the data goes behind what the file holds
        // at that moment.
        Emplace<CWritePump>(directory.File(), CFileRange{.Begin = directory.File().GetLength()});
    }
}

void CWriteTiffPump::AddStripWriter(CTiffImage& directory, ImageColorType colorType)
{
    const CTiffPage& page = directory.Page();
    CPageLayout layout{colorType, page.Width, page.Height, page.Resolution};
    switch (page.Compression) {
    case TiffCompression::None:
        AddChild(CreateConvertPump(layout, page.RowType()));
        Emplace<CWriteUnpacked>(directory);
        break;
    case TiffCompression::PackBits:
        Assert(page.ColorClass() != ImageColorClass::Color);
        AddChild(CreateConvertPump(layout, page.RowType()));
        Emplace<CWritePackBits>(directory);
        break;
    case TiffCompression::Ccitt1D:
        Assert(page.ColorClass() == ImageColorClass::Bilevel);
        AddChild(CreateConvertPump(layout, ImageColorType::RLE));
        // The one-dimensional writer reads RLEi, so the runs are recoded first; the T.6 writer
        // below takes RLE as it is.
        Emplace<CRLEToRLEi>(page.Width);
        Emplace<CWriteCCITT>(directory);
        break;
    case TiffCompression::CcittT6:
        Assert(page.ColorClass() == ImageColorClass::Bilevel);
        AddChild(CreateConvertPump(layout, ImageColorType::RLE));
        Emplace<CWriteCCITT4>(directory);
        break;
    default:
        GenAssert();
    }
}
