#include "CheckImageDataSizePump.h"

#include "ImageFile.h"
#include "RLELine.h"

CCheckImageDataSizePump::CCheckImageDataSizePump(ImageColorType colorType, int width, int expectedLines,
                                                 const CUnicodeString& fileName)
    : m_rowBytes(colorType == ImageColorType::RLE ? 0 : GetRowBytes(colorType, width))
    , m_expectedLines(expectedLines)
    , m_fileName(fileName)
{
    Assert(CPageLayout{colorType, width, expectedLines}.HasValidSize());
    const CPortNeeds needs =
        colorType == ImageColorType::RLE ? CPortNeeds{RunBytes, RunBytes} : CPortNeeds{1, AnyGranularity};
    SetInput(0, needs);
    SetOutput(0, needs);
    SetInPlace();
}

void CCheckImageDataSizePump::Start()
{
    m_lineCount = 0;
    m_pendingBytes = 0;
    m_isWaiting = true;
}

ProcessResult CCheckImageDataSizePump::Process()
{
    const auto input = GetInPlaceBlock().Input;
    m_isWaiting = input.empty();
    CountLines(input);
    if (m_lineCount > m_expectedLines && m_expectedLines != UnknownHeight)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
    PassOn(std::ssize(input));

    // Told now, before a consumer takes the short page for a broken rule.
    if (HasProducerFinished())
        CheckAllLinesArrived();
    return ProcessResult::NothingMore;
}

// A complete run has either shown Process the end of the data, or was ended by a pump that wanted no more.
void CCheckImageDataSizePump::OnComplete()
{
    m_isWaiting = false;
}

// A reader that meets damaged data may stall the run. One that was still delivering is not to blame for its end.
void CCheckImageDataSizePump::End()
{
    if (std::exchange(m_isWaiting, false) && !HaveConsumersFinished())
        CheckAllLinesArrived();
}

void CCheckImageDataSizePump::CountLines(std::span<const uint8_t> bytes)
{
    if (m_rowBytes == 0) {
        m_lineCount += RLECountLines(AsRuns(bytes)).Count;
    } else {
        m_pendingBytes += std::ssize(bytes);
        m_lineCount += m_pendingBytes / m_rowBytes;
        m_pendingBytes %= m_rowBytes;
    }
}

void CCheckImageDataSizePump::CheckAllLinesArrived() const
{
    if (m_lineCount != m_expectedLines && m_expectedLines != UnknownHeight)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
}
