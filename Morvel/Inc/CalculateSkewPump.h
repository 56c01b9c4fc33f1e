#pragma once

#include "CompoundPump.h"
#include "Resolution.h"
#include "SkewGeometry.h"

class CBlackSeparatorSkewCalculator;
class CCalcDustAreaPump;
class CCountStrokesPump;
class CSkewCalculator;

// The estimates that go into the skew.
enum class SkewMeasuringFlags : uint32_t { None = 0, Strokes = 0x1, Separators = 0x2, BlackSquares = 0x4 };

template<>
inline constexpr bool IsFlagSet<SkewMeasuringFlags> = true;

struct CSkewEstimate {
    SkewTangent Tangent; // the lines by which the page sinks for each pixel to the right
    bool IsReliable = true;
};

struct CPageMeasurements {
    CSkewEstimate Skew;
    int LongestLine = 0; // in runs, the terminator included
    int DustArea = 0;    // in pixels; 0 for no dust
};

// A sink for run-length lines that measures the page in one pass: always its longest line and its dust, and its skew
// as the flags say. A pump serves one run.
class CCalculateSkewPump : public CCompoundPump {
public:
    // The height may be UnknownHeight.
    CCalculateSkewPump(int width, int height, const CResolution& resolution, SkewMeasuringFlags flags);

    // After the run.
    CPageMeasurements CalculateSkew();

private:
    CSkewEstimate WeighBlackSquares(const CSkewEstimate& strokes);
    CSkewEstimate RefineBySeparators(const CSkewEstimate& prior);

    SkewMeasuringFlags m_flags;
    int m_longerSide;

    // Children; null where the flags do not ask for one.
    CCountStrokesPump* m_strokeCounter = nullptr;
    CSkewCalculator* m_strokes = nullptr;
    CCalcDustAreaPump* m_dust = nullptr;
    CBlackSeparatorSkewCalculator* m_separators = nullptr;
};
