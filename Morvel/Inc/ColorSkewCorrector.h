#pragma once

#include "PageLayout.h"
#include "Pump.h"
#include "SkewGeometry.h"

// The size of a straightened page of the type Gray8, RGB or YCC: the corrected size of its geometry.
CSize GetColorSkewCorrectedSize(SkewTangent tangent, CSize size);

// Straightens a whole page of the type Gray8, RGB or YCC.
std::unique_ptr<CPump> CreateColorSkewCorrector(CPageLayout& layout, SkewTangent tangent);

// A window of that straightened page, pixel for pixel, is made from a block of the page. The block is empty when no
// pixel of the page comes near the window; else the pump takes its lines.
CRect GetColorSkewSourceBlock(const CPageLayout& page, SkewTangent tangent, const CRect& window);
std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, SkewTangent tangent,
                                                      const CRect& window);

// Straightens lines of the type Gray8, RGB or YCC by the two shears of the skew geometry, so a pixel of the page lands
// where a black pixel in its place would land on a straightened black-and-white page of the same size. The pump takes
// the lines of a block of the page and gives a window of the straightened page; what no pixel of the block reaches is
// white.
class CColorSkewCorrector : public CPump {
public:
    CColorSkewCorrector(CSkewGeometry geometry, ImageColorType type, const CRect& window, const CRect& block);

    void Start() override;
    ProcessResult Process() override;

private:
    int FirstOpenLine() const;

    void SpreadRow(const uint8_t* row);
    void CopyPixels(const uint8_t* pixels, int count, CPoint target);
    uint8_t* OpenLine(int y);

    bool EmitCompleteLine();
    bool ReadRow();

    CSkewGeometry m_geometry;
    int m_pixelBytes;
    std::span<const uint8_t> m_white; // a pixel
    CRect m_window;
    CRect m_block;
    CArray<int> m_lineShifts; // of the window's lines
    int m_leastDrop = 0;      // of the block's columns

    CArray<CArray<uint8_t>> m_openLines; // a ring of the output lines that can still get pixels; empty while white
    int m_nextRow = 0;
    int m_nextOutputLine = 0;
};
