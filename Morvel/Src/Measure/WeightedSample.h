/*
 * Keeps running sums instead of the values, so two samples merge by adding their fields, as if all
 * values had gone into one.
 */
#pragma once

#include <algorithm>

// The mean and the variance of some weighted values. Both are 0 while there is none.
class CWeightedSample {
public:
    void Add(double value, double weight = 1)
    {
        m_sum += weight * value;
        m_sumOfSquares += weight * value * value;
        m_weight += weight;
        ++m_count;
    }

    CWeightedSample& operator+=(const CWeightedSample& other)
    {
        m_sum += other.m_sum;
        m_sumOfSquares += other.m_sumOfSquares;
        m_weight += other.m_weight;
        m_count += other.m_count;
        return *this;
    }

    int Count() const { return m_count; }
    double Weight() const { return m_weight; }
    double Mean() const { return m_weight > 0 ? m_sum / m_weight : 0; }
    // Values 1 and 3 of weight 1 give 10 / 2 - 2 * 2 = 1. Rounding can take equal values just
    // below 0, which would spoil a square root.
    double Variance() const { return m_weight > 0 ? std::max(m_sumOfSquares / m_weight - Mean() * Mean(), 0.0) : 0; }

private:
    double m_sum = 0;
    double m_sumOfSquares = 0;
    double m_weight = 0;
    int m_count = 0;
};
