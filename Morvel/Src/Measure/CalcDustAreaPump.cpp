/*
 * Labels the connected areas of the lines passing through and hands each closed area to a
 * histogram of pixel counts and to the black squares. The census holds the labeller and also
 * serves as its handler, so every labeller call is given the census. Both getters finish the
 * labelling before they read, so they belong after the last line.
 */
#include "CalcDustAreaPump.h"

#include "AreaHistogram.h"
#include "BlackSquares.h"

// Takes what the two measurements need from each area as soon as it is complete.
class CAreaCensus : public CHeapObject {
public:
    CAreaLabeller<CCalcDustCA> Labeller;
    CAreaHistogram Histogram;
    CBlackSquares Squares;

    CAreaCensus(int width, const CResolution& resolution)
        : Labeller(width)
        , Histogram(resolution)
        , Squares(resolution)
    {
    }

    static void AddRunToArea(CCalcDustCA& area, CRun, int, int overlap)
    {
        ++area.RunCount;
        area.Overlap += overlap;
    }

    // Both fields are plain sums, so the order in which areas merge does not change the result.
    static void JoinAreas(CCalcDustCA& area, const CCalcDustCA& joined)
    {
        area.RunCount += joined.RunCount;
        area.Overlap += joined.Overlap;
    }

    void CloseArea(const CCalcDustCA& area)
    {
        Histogram.AddArea(area.PixelCount);
        Squares.AddArea(area);
    }
};

CCalcDustAreaPump::CCalcDustAreaPump(int width, const CResolution& resolution)
    : CRLELinePump(width, OutputMode::InPlace)
    , m_census(std::make_unique<CAreaCensus>(width, resolution))
{
}

CCalcDustAreaPump::~CCalcDustAreaPump() = default;

int CCalcDustAreaPump::GetDustArea()
{
    m_census->Labeller.Finish(*m_census);

    // The search merges the buckets, so it works on a copy.
    return CAreaHistogram(m_census->Histogram).GetDustArea();
}

CBlackSquaresSkew CCalcDustAreaPump::GetBlackSquaresSkew()
{
    // CalculateSkew can call both getters after one run, so finishing a second time must not count
    // any area again.
    m_census->Labeller.Finish(*m_census);
    return m_census->Squares.GetSkew();
}

CRun* CCalcDustAreaPump::TransformLines(RLELine lines, CRun* output, int lineCount)
{
    return ObserveLines(lines, output, lineCount,
                        [this](std::span<const CRun> runs) { m_census->Labeller.LabelLine(runs, *m_census); });
}
