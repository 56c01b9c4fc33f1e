#pragma once

#include "ColorZonePumps.h"
#include "Image.h"
#include "ModificationLists.h"
#include "PipeLines.h"

// The pipeline of every rendering: it reads a region of an image, changes it, and ends in whatever sink is appended.
// What that sink borrows must outlive the chain.
class CRenderingChain {
public:
    // The line type is RLE, Gray8, RGB or YCC.
    CRenderingChain(const CImage& image, const CRect& region, ImageColorType lineType);

    // Of the lines that leave the last pump. A factory that is given it keeps it up to date.
    CPageLayout& Layout() { return m_layout; }

    // Null is ignored.
    CRenderingChain& operator<<(std::unique_ptr<CPump> pump);

    // All of a modification but its zoom: cut, paint, invert, colour zones and, on run-length lines, dust. The region
    // must be that of the lists. A colour becomes the nearest that the lines can hold.
    void AppendModificationPumps(const CModificationLists& lists);

    // Zooms the lines and writes them as a new file, which is complete after the run.
    void AppendFileWriter(const CUnicodeString& fileName, FileFormatCode format, rational zoom);

    void Run();

    // From the image's coordinates to those of the lines.
    CRect ToRegion(CRect rect) const;
    CArray<CRect> ToRegion(std::span<const CRect> rects) const;

private:
    CArray<ColorZone> CollectColorZones(const CModificationLists& lists) const;
    void AppendPaintPump(std::span<const CRectWithValue> boxes, std::span<const ColorZone> filledZones);
    void AppendColorZonesPump(CArray<ColorZone> zones);
    CPipe& AddMaskPipe();
    void AppendDustFilter(std::span<const CRectWithTwoValues> areas);

    const CImage& m_image;
    CRect m_region;
    std::unique_ptr<CImageFile> m_file; // outlives its pump
    std::unique_ptr<CPipeLine> m_pipeLine;
    CPipe& m_pipe;
    CPageLayout m_layout;
};

// Runs a whole chain, with the modification made on lines of the given type. A failure may leave a part of the file.
void WriteModifiedImage(const CImage& image, const CModificationLists& lists, ImageColorType lineType,
                        const CUnicodeString& fileName, FileFormatCode format);

// The least rectangle that covers the same part of an image of another size.
CRect MapOutwards(const CRect& rect, CSize from, CSize to);
