#pragma once

#include "PageLayout.h"
#include "Pump.h"
#include "SkewTangent.h"

// The size of the straightened page. It may exceed MaxImageSize.
CSize GetColorSkewCorrectedSize(rational tangent, CSize size);

// Straightens a whole page of the type Gray8, RGB or YCC, which it moves by the skew's sine so that it stays within the
// corrected size.
std::unique_ptr<CPump> CreateColorSkewCorrector(CPageLayout& layout, rational tangent);

// A window of that straightened page, pixel for pixel, is made from a block of the page. The block is empty when no
// pixel of the page comes near the window; else the pump takes its lines.
CRect GetColorSkewSourceBlock(const CPageLayout& page, rational tangent, const CRect& window);
std::unique_ptr<CPump> CreateColorSkewWindowCorrector(const CPageLayout& page, rational tangent, const CRect& window);

// The two shears in whole pixels that fill an output page of that size.
class CColorShears {
public:
    CColorShears(rational tangent, CSize outputSize);

    int Direction() const { return m_direction; }
    int Step() const { return m_step; }

    CPoint Map(CPoint source) const;

    // Holds every pixel that reaches the window, and a few more.
    CRect GetSourceBounds(const CRect& window) const;

private:
    int m_direction = 0; // the sign of the tangent
    int m_step = 1;      // the pixels, or the lines, from one shift to the next
    int m_baseShift = 0;
};

// Straightens lines of 1 or 3 bytes a pixel by two shears in whole pixels. Before the shears the lines lie at the
// source rectangle of the output page, not above it nor to its left. What they do not cover afterwards is white.
class CColorSkewCorrector : public CPump {
public:
    CColorSkewCorrector(rational tangent, int samplesPerPixel, CSize outputSize, const CRect& source);

    // Delivers a window of the output page.
    CColorSkewCorrector(const CColorShears& shears, int samplesPerPixel, const CRect& window, const CRect& source);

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
    int m_samplesPerPixel;
    uint8_t m_white;
    CRect m_window;
    CRect m_source;

    CArray<CArray<uint8_t>> m_openLines; // a ring of the output lines that can still get pixels; empty while white
    int m_nextRow = 0;
    int m_nextOutputLine = 0;
};
