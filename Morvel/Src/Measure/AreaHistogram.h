#pragma once

#include "Resolution.h"

#include <optional>

// Counts the black areas of a page by their size, to tell the dust from the print.
class CAreaHistogram {
public:
    explicit CAreaHistogram(const CResolution& resolution);

    void AddArea(int64_t pixelCount)
    {
        ++m_counts[std::min<int64_t>(pixelCount, m_counts.Size() - 1)];
        ++m_total;
    }

    // The pixels of the largest speck of dust; 0 when there is none. No area may be added afterwards.
    int GetDustArea();

private:
    void MergeByCommonDivisor();
    void MergeByResolution();
    void MergeHistogram(int factor);
    void LogAreaHistogram() const;
    std::optional<int> FindDustValley() const;
    bool IsDustValley(int peak, int valleyEnd) const;
    int BucketOf(rational squareInches) const;

    rational m_pixelsPerSquareInch;
    CArray<int64_t> m_counts;
    int64_t m_total = 0;
    int m_scale = 1; // the sizes that share a bucket
};
