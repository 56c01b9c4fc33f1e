#pragma once

#include "PageLayout.h"
#include "Pump.h"
#include "SkewTangent.h"

// The size of the straightened page, which is that of a black-and-white page of the same size straightened by the same
// tangent. It may exceed MaxImageSize.
CSize GetColorSkewCorrectedSize(rational tangent, CSize size);

// Straightens a whole page of the type Gray8, RGB or YCC.
std::unique_ptr<CPump> CreateColorSkewCorrector(CPageLayout& layout, rational tangent);

// A window of that straightened page, pixel for pixel, is made from a block of the page. The block is empty when no
// pixel of the page comes near the window; else the pump takes its lines.
CRect GetColorSkewSourceBlock(const CPageLayout& page, rational tangent, const CRect& window);
std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, rational tangent, const CRect& window);

// The two shears of the run-length corrector over a page of that size, with the same rounding: first the strips of
// columns move down by whole lines, then each line moves right by whole pixels. A pixel of the page lands where a
// black pixel in its place would land on the straightened black-and-white page.
class CColorShears {
public:
    CColorShears(rational tangent, CSize pageSize);

    CSize PageSize() const { return m_pageSize; }
    CSize OutputSize() const { return m_outputSize; }

    // Those that share columns with the range, from the left.
    std::span<const CSkewStrip> StripsWithin(int left, int right) const;
    int LineShift(int line) const { return m_lineShifts[line]; }

    CPoint Map(CPoint pixel) const;

    // Holds every pixel of the page that reaches the window, and a few more.
    CRect GetSourceBounds(const CRect& window) const;

private:
    const CSkewStrip& StripOf(int column) const { return StripsWithin(column, column + 1).front(); }

    CSize m_pageSize;
    CSize m_outputSize;
    CArray<CSkewStrip> m_strips;
    CArray<int> m_lineShifts; // one for each output line
};

// Straightens lines of the type Gray8, RGB or YCC by the two shears. The pump takes the lines of a block of the page
// and gives a window of the straightened page; what no pixel of the block reaches is white.
class CColorSkewCorrector : public CPump {
public:
    CColorSkewCorrector(CColorShears shears, ImageColorType type, const CRect& window, const CRect& block);

    void Start() override;
    ProcessResult Process() override;

private:
    int FirstOpenLine() const;

    void SpreadRow(const uint8_t* row);
    void CopyPixels(const uint8_t* pixels, int count, CPoint target);
    uint8_t* OpenLine(int y);

    bool EmitCompleteLine();
    bool ReadRow();

    CColorShears m_shears;
    int m_pixelBytes;
    std::span<const uint8_t> m_white; // a pixel
    CRect m_window;
    CRect m_block;

    CArray<CArray<uint8_t>> m_openLines; // a ring of the output lines that can still get pixels; empty while white
    int m_nextRow = 0;
    int m_nextOutputLine = 0;
};
