#pragma once

// The pumps that apply boxes to run-length lines. Each needs one box at least, and keeps its own copy of them.

#include "BoxMask.h"
#include "PageLayout.h"
#include "RLELinePump.h"

class CRLEBoxesPump : public CRLELinePump {
protected:
    CRLEBoxesPump(int width, std::span<const CRect> boxes);

    virtual CRun* TransformLine(RLELine line, CRun* output) = 0;

private:
    CRun* TransformLines(RLELine lines, CRun* output, int lineCount) final;
    int64_t MaxOutputBytes(int64_t inputBytes, int lineCount) const final;

    int64_t m_boxCount;
};

// Makes everything outside the boxes white. The page must have been cropped to their bounding rectangle.
class CRLECutBoxesPump : public CRLEBoxesPump {
public:
    CRLECutBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes);

    void Start() override { m_inside.Start(); }

private:
    CRun* TransformLine(RLELine line, CRun* output) override;

    CBoxMask m_inside;
};

// Fills each box with its colour, which is black or white. Black wins where the two overlap.
class CRLEPaintBoxesPump : public CRLEBoxesPump {
public:
    CRLEPaintBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes, std::span<const COLORREF> colors);

    void Start() override;

private:
    CRun* TransformLine(RLELine line, CRun* output) override;

    CBoxMask m_outsideWhite;
    CBoxMask m_insideBlack;
    CArray<CRun> m_whitenedLine;
};

// Inverts the pixels in the boxes, once where several overlap.
class CRLEInvertBoxesPump : public CRLEBoxesPump {
public:
    CRLEInvertBoxesPump(const CPageLayout& layout, std::span<const CRect> boxes);

    void Start() override { m_inside.Start(); }

private:
    CRun* TransformLine(RLELine line, CRun* output) override;

    CBoxMask m_inside;
};
