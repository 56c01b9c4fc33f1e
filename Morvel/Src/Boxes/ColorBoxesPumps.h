#pragma once

// The pumps that apply boxes to lines of the types Gray8, RGB and YCC. Each keeps its own copy of the boxes.

#include "BoxMask.h"
#include "IntervalList.h"
#include "PageLayout.h"
#include "Pump.h"

class CColorBoxesPump : public CPump {
public:
    ProcessResult Process() final;

protected:
    explicit CColorBoxesPump(const CPageLayout& layout);

    virtual void ChangeLine(uint8_t* line) = 0;

    int Width() const { return m_width; }
    int PixelBytes() const { return m_pixelBytes; }

private:
    int m_width;
    int m_pixelBytes;
};

// Makes everything outside the boxes white. The page must have been cropped to their bounding rectangle.
class CColorCutBoxesPump : public CColorBoxesPump {
public:
    CColorCutBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes);

    void Start() override { m_outside.Start(); }

private:
    void ChangeLine(uint8_t* line) override;

    CBoxMask m_outside;
    std::span<const uint8_t> m_white; // a pixel
};

// Fills each box with its colour: a grey for grey lines, and Y, Cb, Cr from the low byte up for YCC lines. Where boxes
// overlap, the one whose bottom edge is lowest wins.
class CColorPaintBoxesPump : public CColorBoxesPump {
public:
    CColorPaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes, std::span<const COLORREF> colors);

    void Start() override;

private:
    void ChangeLine(uint8_t* line) override;
    void FindVisibleBoxes();

    CRectWalker m_walker;
    CArray<COLORREF> m_colors;
    CArray<uint8_t> m_isCovered; // for each pixel
    CArray<CInterval> m_visible; // the boxes that show on the line, the winning one first
    CIntervalList m_intervals;
};

// Turns the pixels in the boxes into their negatives, once where several overlap: grey and RGB bytes are complemented,
// and YCC pixels negated, so that white becomes black in every type.
class CColorInvertBoxesPump : public CColorBoxesPump {
public:
    CColorInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes);

    void Start() override { m_inside.Start(); }

private:
    void ChangeLine(uint8_t* line) override;

    CBoxMask m_inside;
    bool m_isYCC;
};
