// Reduction by area averaging. An output pixel stands for a cell of whole input pixels: with the factor f, column j
// covers the columns from floor(j / f) up to floor((j + 1) / f), and the rows likewise. The lines of a band are summed
// sample by sample, and then each cell is summed and averaged; the average is exact, truncated toward zero. The cells
// at the right and the bottom edge may be smaller than the others.

#include "StretchPump.h"

#include "Vectorized.h"

#include <array>
#include <numeric>

namespace {

// Keeps the sums of a column within 31 bits, and the averages exact.
constexpr int64_t MaxBandLines = 1 << 21;

// A sum is divided by multiplying it with a reciprocal. Raised by this factor, the reciprocal makes up for its own
// rounding, yet lifts no quotient to the next integer in a cell of fewer than 2^37 pixels.
constexpr double ReciprocalExcess = 1 + 0x1p-46;

// The first input column or line of an output one.
int64_t CellStart(int64_t index, rational factor)
{
    return index * factor.Denominator() / factor.Numerator();
}

VECTORIZED void AddSamples(std::span<const uint8_t> samples, int32_t* __restrict sums)
{
    for (size_t i = 0; i < samples.size(); ++i)
        sums[i] += samples[i];
}

VECTORIZED void AddYCCSamples(std::span<const uint8_t> samples, int32_t* __restrict sums)
{
    for (size_t i = 0; i < samples.size(); i += ColorPixelBytes) {
        sums[i] += samples[i];
        sums[i + 1] += static_cast<int8_t>(samples[i + 1]);
        sums[i + 2] += static_cast<int8_t>(samples[i + 2]);
    }
}

// Notes only where the darkness steps up and down, so that a line costs its runs and not its width.
void AddRunEdges(RLELine line, int32_t* steps)
{
    for (; !line->IsTerminator(); ++line) {
        steps[line->Start] += CScaleChannels::BlackDarkness;
        steps[line->End] -= CScaleChannels::BlackDarkness;
    }
}

template<int Channels>
void AverageCells(const int32_t* sums, std::span<const int32_t> bounds, const double* columnWeights, double lineWeight,
                  uint8_t* __restrict averages)
{
    for (size_t cell = 0; cell + 1 < bounds.size(); ++cell) {
        std::array<int64_t, Channels> cellSums{};
        for (int x = bounds[cell]; x < bounds[cell + 1]; ++x, sums += Channels) {
            for (int channel = 0; channel < Channels; ++channel)
                cellSums[channel] += sums[channel];
        }
        const double weight = columnWeights[cell] * lineWeight;
        for (const int64_t sum : cellSums)
            *averages++ = static_cast<uint8_t>(static_cast<int>(static_cast<double>(sum) * weight));
    }
}

} // namespace

CStretchPump::CStretchPump(ImageColorType from, ImageColorType to, int width, rational xFactor, rational yFactor)
    : CScalePump(from, to, width, xFactor, yFactor)
{
    Assert(xFactor <= 1 && yFactor > 0 && yFactor <= 1);
}

int CStretchPump::StretchedWidth(int width, rational factor)
{
    Assert(factor <= 1);
    return ScaledSize(width, factor);
}

void CStretchPump::Start()
{
    m_columnBounds = {0};
    m_columnWeights.DeleteAll();
    for (int column = 1; column <= m_outputWidth; ++column) {
        const int bound = static_cast<int>(std::min<int64_t>(CellStart(column, m_xFactor), m_width));
        m_columnWeights.Add(1.0 / (bound - m_columnBounds.Last()));
        m_columnBounds.Add(bound);
    }

    // A run may end one past the last pixel.
    m_sums.SetSize(GetRowBytes(m_channels.WorkingType(), m_width) + 1);
    m_averages.SetSize(GetRowBytes(m_channels.WorkingType(), m_outputWidth));
    m_row = 0;
    StartBand();
}

ProcessResult CStretchPump::Process()
{
    const bool isLastBandCutShort = m_summedLines > 0 && HasProducerFinished() && InputData(0) == 0;
    if (m_summedLines == m_bandLines || isLastBandCutShort)
        return WriteRow() ? ProcessResult::CallAgain : ProcessResult::NothingMore;

    const std::span<const uint8_t> line = PeekLine();
    if (line.empty())
        return ProcessResult::NothingMore;
    AddLine(line);
    Consume(0, line.size());
    return ProcessResult::CallAgain;
}

void CStretchPump::End()
{
    m_sums.FreeBuffer();
    m_averages.FreeBuffer();
}

void CStretchPump::StartBand()
{
    m_bandLines = CellStart(m_row + 1, m_yFactor) - CellStart(m_row, m_yFactor);
    m_summedLines = 0;
    std::ranges::fill(m_sums, 0);
}

void CStretchPump::AddLine(std::span<const uint8_t> line)
{
    Assert(m_summedLines < MaxBandLines);
    ++m_summedLines;
    if (m_channels.From() == ImageColorType::RLE)
        AddRunEdges(AsRuns(line.data()), m_sums.Data());
    else if (m_channels.WorkingType() == ImageColorType::YCC)
        AddYCCSamples(m_channels.ToWorking(line, m_width), m_sums.Data());
    else
        AddSamples(m_channels.ToWorking(line, m_width), m_sums.Data());
}

bool CStretchPump::WriteRow()
{
    const std::span<uint8_t> room = GetOutputBlock(0, m_maxOutputLineBytes, m_maxOutputLineBytes);
    if (room.empty())
        return false;

    if (m_channels.From() == ImageColorType::RLE)
        std::partial_sum(m_sums.begin(), m_sums.end(), m_sums.begin());
    Commit(0, m_channels.To() == ImageColorType::RLE ? WriteBilevelRow(room.data()) : WriteAveragedRow(room.data()));
    ++m_row;
    StartBand();
    return true;
}

int CStretchPump::WriteBilevelRow(uint8_t* output) const
{
    const auto isBlack = [this](int column) {
        const int begin = m_columnBounds[column];
        const int end = m_columnBounds[column + 1];
        const int64_t darkness = std::accumulate(m_sums.begin() + begin, m_sums.begin() + end, int64_t{0});
        const int64_t blackPixels = darkness / CScaleChannels::BlackDarkness;
        return blackPixels * CScaleChannels::BlackShareDivisor > (end - begin) * m_summedLines;
    };
    CRun* const runs = AsRuns(output);
    return RLEBytes(runs, WriteRuns(m_outputWidth, runs, isBlack));
}

int CStretchPump::WriteAveragedRow(uint8_t* output)
{
    const auto average = IsColorColorType(m_channels.WorkingType()) ? AverageCells<ColorPixelBytes> : AverageCells<1>;
    average(m_sums.Data(), m_columnBounds, m_columnWeights.Data(),
            ReciprocalExcess / static_cast<double>(m_summedLines), m_averages.Data());
    m_channels.FromWorking(m_averages, output);
    return m_maxOutputLineBytes;
}
