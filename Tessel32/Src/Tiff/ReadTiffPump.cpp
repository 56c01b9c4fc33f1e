#include "ReadTiffPump.h"

#include "ColorPumps.h"
#include "FormatConvertPump.h"
#include "GrayPumps.h"
#include "PackBitsPumps.h"
#include "RLEiPumps.h"
#include "ReadCCITT.h"
#include "ReadLZW.h"
#include "ReadUnpacked.h"
#include "TiffImage.h"
#include "TiffJpegPumps.h"

namespace {

// A directory may describe more than the decoders deliver, so that the pages behind it can still be reached.
bool HasDecoder(const CTiffPage& page)
{
    const auto [bits, samples] = page.Depth;
    switch (page.Compression) {
    case TiffCompression::Ccitt1D:
    case TiffCompression::CcittT4:
    case TiffCompression::CcittT6:
        return bits == 1;
    case TiffCompression::Jpeg:
        return bits == CHAR_BIT;
    default:
        // Outside JPEG, chroma is stored in blocks and has a range of its own.
        if (page.Photometric == TiffPhotometric::YCbCr && samples > 1)
            return false;
        return bits <= CHAR_BIT || page.Depth == GetColorTypeBitsAndSamples(ImageColorType::Gray16);
    }
}

bool StoresLuminance(const CTiffPage& page)
{
    return page.Photometric == TiffPhotometric::BlackIsZero || page.Photometric == TiffPhotometric::YCbCr;
}

} // namespace

CReadTiffPump::CReadTiffPump(const CTiffImage& directory, ImageColorType colorType, CLineRange lines, bool invert)
{
    const CTiffPage& page = directory.Page();
    if (!HasDecoder(page))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, directory.FileName());

    // A JPEG stream holds luminance, whatever the photometric interpretation says.
    if (page.Compression == TiffCompression::Jpeg) {
        Emplace<CTiffJpegReadPump>(directory, lines);
        Emplace<CReadJpeg>(colorType, page.Depth.SamplesPerPixel, page.Size(), page.Resolution, invert);
        return;
    }

    const ImageColorType decodedType = AddDecoder(directory, lines);
    const bool needsInversion = StoresLuminance(page) != invert;
    if (decodedType != colorType || needsInversion)
        Emplace<CFormatConvertPump>(decodedType, colorType, page.Size(), page.Resolution, needsInversion);
}

ImageColorType CReadTiffPump::AddDecoder(const CTiffImage& directory, CLineRange lines)
{
    const CTiffPage& page = directory.Page();
    switch (page.Compression) {
    case TiffCompression::Ccitt1D:
        Emplace<CReadCCITT>(directory, lines);
        Emplace<CRLEiToRLE>(page.Width);
        return ImageColorType::RLE;
    case TiffCompression::CcittT4:
    case TiffCompression::CcittT6:
        Emplace<CReadCCITT4>(directory, lines);
        return ImageColorType::RLE;
    case TiffCompression::None:
        Emplace<CReadUnpacked>(directory, lines);
        return AddRowInterpreter(page);
    case TiffCompression::Lzw:
        Emplace<CReadLZW>(directory, lines);
        return AddRowInterpreter(page);
    case TiffCompression::PackBits:
        Emplace<CReadPackBits>(directory, lines);
        return AddRowInterpreter(page);
    default:
        GenAssert();
    }
}

ImageColorType CReadTiffPump::AddRowInterpreter(const CTiffPage& page)
{
    if (page.Photometric != TiffPhotometric::Palette)
        return page.RowType();
    if (page.Depth.BitsPerSample < CHAR_BIT)
        Emplace<CUnpackGray>(page.Width, page.Depth.BitsPerSample);
    Emplace<CColorMapToRGBPump>(page.Palette);
    return ImageColorType::RGB;
}
