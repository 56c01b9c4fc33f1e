// The page is cut into at most eight bands of lines. Each is transposed in memory into an upright strip of the result,
// which goes to a temporary file, and in the end the strips are glued side by side. So memory holds one band and its
// transposed copy. The runs of a band may take 50 MB, which a checkerboard reaches at 200 million pixels.

#include "RLETransposePump.h"

#include "Arithmetic.h"
#include "FilePumps.h"
#include "GlueImagesPump.h"
#include "Morvel.h"
#include "PipeLine.h"

namespace {

constexpr int BandLimitBytes = 50'000'000;
constexpr int GluePipeBytes = 250'000;

// The estimate by which the bands are counted.
constexpr int PixelsPerByte = 2;

int LinesPerBand(int width, int height, int bandBytes)
{
    Assert(bandBytes >= 1 && bandBytes <= BandLimitBytes);
    const int pageBytes = width * height / PixelsPerByte + 2;
    return CeilDiv(height, std::min(pageBytes / bandBytes + 1, CPump::MaxPorts));
}

} // namespace

CRLETransposePump::CRLETransposePump(int width, int height, int bandBytes)
    : CRLECollectingPump(width, height, height)
    , m_bandBytes(bandBytes)
    , m_linesPerBand(LinesPerBand(width, height, bandBytes))
{
}

void CRLETransposePump::End()
{
    m_band.reset();
    m_bandFiles.DeleteAll();
    m_bandHeights.DeleteAll();
    m_result.Abort();
    m_resultFile = {};
}

CRLELines CRLETransposePump::Collect(const CRLELines& lines)
{
    if (m_band == nullptr)
        m_band = std::make_unique<CHugeRLEImage>(Width(), m_bandBytes, BandLimitBytes);

    // The first band takes the remainder, and the later ones are full.
    const int missingLines = (LinesToRead() - 1) % m_linesPerBand + 1;
    const CRLELines taken = FirstLines(lines, missingLines);
    std::copy(taken.Begin, taken.End, m_band->AddLines(taken.Count, taken.Bytes()));
    if (taken.Count == missingLines)
        StoreBand();
    return taken;
}

ProcessResult CRLETransposePump::Deliver()
{
    if (!m_result.IsOpen()) {
        m_resultFile = m_bandFiles.Size() == 1 ? std::move(m_bandFiles.First()) : GlueBands();
        m_bandFiles.DeleteAll();
        m_result.Open(m_resultFile.Name(), FileMode::Read | FileMode::DenyWrite);
    }

    const int64_t bytesLeft = m_result.GetLength() - m_result.GetPosition();
    const std::span<uint8_t> room = GetOutputBlock(0, bytesLeft);
    m_result.ReadRecord(room);
    Commit(0, room.size());
    return std::ssize(room) == bytesLeft ? ProcessResult::Finished : ProcessResult::NothingMore;
}

void CRLETransposePump::StoreBand()
{
    const std::unique_ptr<CHugeRLEImage> strip = TransposeToHugeRLE(*m_band);
    m_band.reset();

    CTempFile& bandFile = m_bandFiles.Add({});
    bandFile.Create(MorvelTempFilePrefix);
    CFileExt file(bandFile.Name(), FileMode::Write | FileMode::DenyWrite);
    file.Write(strip->Bytes());
    file.Close();
    m_bandHeights.Add(strip->Width());
}

CTempFile CRLETransposePump::GlueBands() const
{
    CTempFile glued;
    glued.Create(MorvelTempFilePrefix);

    CPipeLine pipeLine;
    CPipe& outputPipe = pipeLine.AddPipe(GluePipeBytes);
    CPump& glue = outputPipe.Emplace<CGlueImagesPump>(m_bandHeights, Width());
    outputPipe.Emplace<CWritePump>(glued.Name(), FileMode::DenyWrite);
    for (int band = 0; band < m_bandFiles.Size(); ++band) {
        CPipe& inputPipe = pipeLine.AddPipe(GluePipeBytes / m_bandFiles.Size() + 1);
        inputPipe.Emplace<CReadPump>(m_bandFiles[band].Name());
        inputPipe.AttachInput(band, glue);
    }
    Assert(pipeLine.Run() == RunResult::Complete);
    return glued;
}
