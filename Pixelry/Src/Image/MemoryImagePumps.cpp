/*
 * Turns an image in the host's memory into a stream of lines, either copied out of one buffer or
 * pulled in chunks through a callback. The buffer pump finds the end of each line itself and steps
 * over the padding between raw rows. The callback route is a chain: one pump joins the chunks into
 * a stream, a second drops the padding if the stride exceeds the row, and the last lets through
 * exactly the number of lines in the layout. Both routes check run-length lines with the same
 * function, run by run.
 */
#include "MemoryImagePumps.h"

#include "GuillotinePump.h"
#include "ImageHeapSwitcher.h"
#include "PixelryErrors.h"
#include "RLELine.h"

#include <cstring>

namespace {

// The default argument is evaluated at the call, so the error carries the place of the failed
// check and not of this helper.
void CheckImage(bool isValid, std::source_location location = std::source_location::current())
{
    if (!isValid)
        GenCheck(ERR_IMG_INVALID_MEMORY_IMAGE, location);
}

MemoryImageFormat GetMemoryImageColorType(const MemoryImageDescription& description)
{
    if (description.Kind == MemoryImageKind::RunLength)
        return ImageColorType::RLE;

    Assert(description.Kind == MemoryImageKind::Raster);
    const CPixelDepth depth{description.BitsPerSample, description.SamplesPerPixel};
    // YCC is not among the candidates, so no description is ever taken for it. A depth that
    // matches none of the three ends at the assertion below.
    for (const MemoryImageFormat format : {ImageColorType::Bitmap, ImageColorType::Gray8, ImageColorType::RGB}) {
        if (depth == GetColorTypeBitsAndSamples(format))
            return format;
    }
    GenAssert();
}

// Exact for raw rows, but only an upper limit for run-length lines, whose real length
// MeasureRunLengthLine finds.
int GetMaxLineBytes(const CPageLayout& layout)
{
    const MemoryImageFormat format = layout.ColorType;
    Assert(IsBilevelColorType(format) || format == ImageColorType::Gray8 || IsColorColorType(format));
    Assert(IsValidImageSize(layout.Width) && IsValidImageSize(layout.Height));
    return format == ImageColorType::RLE ? MaxRLELineBytes(layout.Width) : GetRowBytes(format, layout.Width);
}

// Blocks of run-length lines are counted in whole runs, so that no run is split between two
// blocks.
int GetUnitBytes(const CPageLayout& layout)
{
    return layout.ColorType == ImageColorType::RLE ? RunBytes : 1;
}

// The bytes of the run-length line that starts there; 0 when it does not end within the limit. Nothing is read beyond
// its terminator or its first fault.
size_t MeasureRunLengthLine(const uint8_t* line, size_t limitBytes, int width)
{
    int previousEnd = -1;
    for (size_t position = 0; position + RunBytes <= limitBytes; position += RunBytes) {
        CRun run;
        // The line may start at any address, so the run is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&run, line + position, RunBytes);
        if (run.IsTerminator())
            return position + RunBytes;
        // A bad run raises here, so a result of 0 means only that no terminator has been found
        // yet.
        CheckImage(IsValidRun(run, previousEnd, width));
        previousEnd = run.End;
    }
    return 0;
}

} // namespace

CPageLayout GetMemoryImageLayout(const MemoryImageDescription& description)
{
    return {GetMemoryImageColorType(description), description.Width, description.Height,
            CResolution(description.XResolution, description.YResolution)};
}

CReadMemoryImageBufferPump::CReadMemoryImageBufferPump(const void* buffer, const CPageLayout& layout, int stride)
    : m_buffer(static_cast<const uint8_t*>(buffer))
    , m_layout(layout)
    , m_stride(stride)
    , m_maxLineBytes(GetMaxLineBytes(layout))
{
    Assert(buffer != nullptr && (layout.ColorType == ImageColorType::RLE || m_maxLineBytes <= stride));
    SetOutput(0, {.Minimum = m_maxLineBytes, .Granularity = GetUnitBytes(layout)});
}

void CReadMemoryImageBufferPump::Start()
{
    m_position = 0;
    m_linesLeft = m_layout.Height;
}

ProcessResult CReadMemoryImageBufferPump::Process()
{
    // The product is taken in 64 bits: 100000 lines of 30000 bytes are 3000000000, more than an
    // int holds.
    const std::span<uint8_t> output = GetOutputBlock(0, int64_t{m_maxLineBytes} * m_linesLeft);
    const bool isRunLength = m_layout.ColorType == ImageColorType::RLE;

    size_t written = 0;
    // The length of a run-length line is known only once it is measured, so there must be room for
    // the longest. With 1000 bytes of room and rows of 300, three rows are copied and the last 100
    // bytes stay unused.
    for (; m_linesLeft > 0 && std::cmp_greater_equal(output.size() - written, m_maxLineBytes); --m_linesLeft) {
        const uint8_t* const line = m_buffer + m_position;
        const size_t bytes = isRunLength ? MeasureRunLengthLine(line, m_maxLineBytes, m_layout.Width) : m_maxLineBytes;
        std::copy_n(line, bytes, &output[written]);
        written += bytes;
        // With rows of 100 bytes and a stride of 104, rows are read at 0, 104 and 208. The padding
        // after the last row is never touched.
        m_position += isRunLength ? bytes : m_stride;
    }
    if (written == 0)
        return ProcessResult::NothingMore;

    Commit(0, static_cast<int64_t>(written));
    return m_linesLeft == 0 ? ProcessResult::Finished : ProcessResult::CallAgain;
}

CReadMemoryImageCallbackPump::CReadMemoryImageCallbackPump(IMemoryImageCallback& callback, const CPageLayout& layout,
                                                           int stride)
{
    // The pumps work in the order in which they are added, so the check sees rows that have
    // already lost their padding.
    Emplace<CMemoryImageTransferCallbackPump>(callback);
    if (layout.ColorType != ImageColorType::RLE) {
        const int rowBytes = GetMaxLineBytes(layout);
        Assert(layout.ColorType != ImageColorType::YCC && rowBytes <= stride);
        if (rowBytes != stride)
            Emplace<CGuillotinePump>(0, rowBytes, stride);
    }
    Emplace<CCheckMemoryImagePump>(layout);
}

CMemoryImageTransferCallbackPump::CMemoryImageTransferCallbackPump(IMemoryImageCallback& callback)
    : m_callback(callback)
{
    SetOutput(0, {.Minimum = RunBytes, .Granularity = AnyGranularity});
}

// Fills all the room there is, so that chunks of any size make the whole units that the consumer takes.
ProcessResult CMemoryImageTransferCallbackPump::Process()
{
    constexpr int MaxBlockBytes = 0x10000;

    const std::span<uint8_t> output = GetOutputBlock(0, MaxBlockBytes);
    size_t written = 0;
    // HasData is asked first, even when the block is full. So the end of the host's data is
    // noticed in the call that delivers the last bytes.
    while (HasData() && written < output.size()) {
        const size_t bytes = std::min(m_chunk.size(), output.size() - written);
        std::copy_n(m_chunk.begin(), bytes, &output[written]);
        m_chunk = m_chunk.subspan(bytes);
        written += bytes;
    }
    // The loop stops only at a full block or at the end of the data, so a remainder here means
    // that the host stopped within a unit.
    CheckImage(written % GetAlignment(0, PortDirection::Output) == 0);

    Commit(0, static_cast<int64_t>(written));
    if (m_hasEnded)
        return ProcessResult::Finished;
    return written == 0 ? ProcessResult::NothingMore : ProcessResult::CallAgain;
}

// Asks the host for its next chunk when the last is used up.
bool CMemoryImageTransferCallbackPump::HasData()
{
    if (m_chunk.empty() && !m_hasEnded) {
        const void* data = nullptr;
        int byteCount = 0;
        {
            // Only the host's own code runs on its heap; the scope ends before the chunk is looked
            // at.
            const CClientHeapSwitcher clientHeap;
            m_callback.GetData(&data, &byteCount);
        }
        Assert(byteCount == 0 || (byteCount > 0 && data != nullptr));
        // The chunk is not copied. Later calls of Process may still read from it, so it must stay
        // valid until the host is asked for the next one.
        m_chunk = {static_cast<const uint8_t*>(data), static_cast<size_t>(byteCount)};
        m_hasEnded = m_chunk.empty();
    }
    return !m_hasEnded;
}

CCheckMemoryImagePump::CCheckMemoryImagePump(const CPageLayout& layout)
    : m_layout(layout)
    , m_maxLineBytes(GetMaxLineBytes(layout))
{
    // Behind the line that waits there must be room for whatever should not follow it.
    SetInput(0, {.Minimum = m_maxLineBytes + RunBytes, .Granularity = GetUnitBytes(layout)});
    SetOutput(0, {.Minimum = m_maxLineBytes, .Granularity = GetUnitBytes(layout)});
    SetInPlace();
}

ProcessResult CCheckMemoryImagePump::Process()
{
    const std::span<const uint8_t> input = GetInPlaceBlock().Input;
    std::span<const uint8_t> rest = input;
    while (m_linesLeft > 0) {
        const size_t lineBytes = MeasureLine(rest);
        if (lineBytes == 0) {
            // An incomplete line is a fault only when no more bytes can come. This also catches an
            // image with too few lines.
            CheckImage(!HasProducerFinished());
            break;
        }
        if (m_linesLeft == 1) {
            // With 3 rows of 100 bytes and 250 bytes of input, two rows pass and 50 bytes wait.
            // Once the third is complete it is held until the producer has finished; 104 bytes at
            // that point would raise the error.
            CheckImage(lineBytes == rest.size());
            if (!HasProducerFinished())
                break;
        }
        rest = rest.subspan(lineBytes);
        --m_linesLeft;
    }
    if (rest.size() == input.size())
        return ProcessResult::NothingMore;

    PassOn(std::ssize(input) - std::ssize(rest));
    return ProcessResult::CallAgain;
}

// 0 unless the bytes begin with a whole line.
size_t CCheckMemoryImagePump::MeasureLine(std::span<const uint8_t> bytes) const
{
    if (m_layout.ColorType == ImageColorType::RLE)
        return MeasureRunLengthLine(bytes.data(), bytes.size(), m_layout.Width);
    return std::ssize(bytes) >= m_maxLineBytes ? m_maxLineBytes : 0;
}
