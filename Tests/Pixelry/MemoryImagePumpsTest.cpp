/*
 * Feeds images from a host's memory through the pumps, from one buffer or from a callback that
 * delivers chunks, and compares the lines that come out with those the page should give. The
 * helpers play the host: they lay out rows with padding, cut the stream at awkward places and
 * check that callbacks run on the host's heap and not on the one of the call. Bad runs, wrong
 * lengths and layouts that do not fit must end in errors. The last test covers the opposite
 * direction, where lines are shown to a host callback on their way through.
 */
#include "MemoryImagePumps.h"

#include "ImageHeapSwitcher.h"
#include "PumpRuns.h"
#include "RLETransferCallbackPump.h"
#include "Scratch.h"
#include "StandardPumps.h"

#include <gtest/gtest.h>

namespace {

using enum ImageColorType;

// A copy at an odd address, in a block that ends with it.
class CHostBuffer {
public:
    // The extra byte in front shifts the data off its alignment, and reading past the end leaves
    // the block. Empty input still gives a block of one byte.
    explicit CHostBuffer(std::span<const uint8_t> bytes = {})
        : m_block(bytes.size() + 1)
    {
        std::ranges::copy(bytes, m_block.begin() + 1);
    }

    const uint8_t* Data() const { return m_block.data() + 1; }

private:
    Bytes m_block;
};

// Starts anew after it has ended its stream.
class CChunkSource : public IMemoryImageCallback {
public:
    CChunkSource(Bytes stream, size_t chunkBytes)
        : m_stream(std::move(stream))
        , m_chunkBytes(chunkBytes)
    {
    }

    // Each call replaces the chunk, so the pointer from the call before is dead, and a reader must
    // be done with it. An empty chunk marks the end and rewinds: 10 bytes in chunks of 7 come as
    // 7, 3, 0 and then 7 again. That lets one source serve several runs.
    void GetData(const void** data, int* byteCount) override
    {
        EXPECT_EQ(CHeapSwitcher::GetCurrentHeap(), nullptr);
        const size_t bytes = std::min(m_chunkBytes, m_stream.size() - m_position);
        m_chunk = CHostBuffer(std::span(m_stream).subspan(m_position, bytes));
        m_position = bytes == 0 ? 0 : m_position + bytes;
        *data = m_chunk.Data();
        *byteCount = static_cast<int>(bytes);
    }

private:
    Bytes m_stream;
    size_t m_chunkBytes;
    size_t m_position = 0;
    CHostBuffer m_chunk;
};

class CLinesCollector : public IRLELinesCallback {
public:
    void OnLines(const void* data, int byteCount) override
    {
        EXPECT_EQ(CHeapSwitcher::GetCurrentHeap(), nullptr);
        // A run is two 16-bit numbers, so no call may split one.
        EXPECT_EQ(byteCount % 4, 0);
        std::copy_n(static_cast<const uint8_t*>(data), byteCount, std::back_inserter(Lines));
    }

    Bytes Lines;
};

struct CHostImage {
    CPageLayout Layout;
    int Stride = 0;
    Bytes Lines;
    Bytes Stored; // the last row has no padding
};

// Lines is what the pump must deliver, Stored is what the host holds. They differ only by the
// padding between rows.
CHostImage MakeHostImage(ImageColorType type, int paddingBytes)
{
    const CPixels page = IsBilevelColorType(type)
                             ? RandomBilevelPage(21, 30, 0.5, 1)
                             : RandomPage(21, 30, GetColorTypeBitsAndSamples(type).SamplesPerPixel, 1);
    CHostImage image{{type, page.Width, page.Height}, 0, ToLines(page, type), ToLines(page, type)};
    // Rows of runs vary in length, so there is no stride and it stays 0.
    if (type == RLE)
        return image;

    const int rowBytes = GetRowBytes(type, page.Width);
    image.Stride = rowBytes + paddingBytes;
    // Goes from the last row up, so an insertion does not shift the places still to come. Padding
    // lands in front of rows 29 to 1, hence none follows the last row.
    for (int y = page.Height - 1; y > 0; --y)
        image.Stored.insert(image.Stored.begin() + y * rowBytes, paddingBytes, 0xA5);
    return image;
}

Bytes RunsAsBytes(const std::vector<uint16_t>& values)
{
    const auto* const bytes = reinterpret_cast<const uint8_t*>(values.data());
    return {bytes, bytes + values.size() * sizeof(uint16_t)};
}

TEST(MemoryImagePumps, ReadEveryFormatFromABufferAndFromChunksOfAnySize)
{
    for (const auto& [type, paddingBytes] : {std::pair{RLE, 0}, {Bitmap, 2}, {Gray8, 5}, {ImageColorType::RGB, 0}}) {
        const CHostImage image = MakeHostImage(type, paddingBytes);
        const CImageHeapSwitcher heapScope;

        const CHostBuffer buffer(image.Stored);
        EXPECT_EQ(RunSourceInEveryPipe([&] {
                      return std::make_unique<CReadMemoryImageBufferPump>(buffer.Data(), image.Layout, image.Stride);
                  }),
                  image.Lines);

        // Single bytes split every run and pixel, 7 cuts rows at changing places, and 100000 holds
        // the whole image at once.
        for (const size_t chunkBytes : {1, 7, 100000}) {
            CChunkSource source(image.Stored, chunkBytes);
            EXPECT_EQ(RunSourceInEveryPipe([&] {
                          return std::make_unique<CReadMemoryImageCallbackPump>(source, image.Layout, image.Stride);
                      }),
                      image.Lines);
        }
    }
}

TEST(MemoryImagePumps, StopAtTheFirstRunThatIsNotValid)
{
    const CPageLayout layout{RLE, 10, 1};
    // A run is a start and an end in a line of 10 pixels. In turn: an end beyond the line, an
    // empty run, a run that touches the one before, and a run that goes back. The data ends right
    // there, and the buffer pump is given no length, so it must stop at the bad run.
    for (const std::vector<uint16_t>& runs : {std::vector<uint16_t>{5, 11}, {3, 3}, {0, 2, 2, 4}, {5, 6, 1, 2}}) {
        const CHostBuffer buffer(RunsAsBytes(runs));
        CChunkSource source(RunsAsBytes(runs), 3);

        EXPECT_EQ(
            ErrorKeyOf([&] { RunSource(std::make_unique<CReadMemoryImageBufferPump>(buffer.Data(), layout, 0)); }),
            "ERR_IMG_INVALID_MEMORY_IMAGE");
        EXPECT_EQ(ErrorKeyOf([&] { RunSource(std::make_unique<CReadMemoryImageCallbackPump>(source, layout, 0)); }),
                  "ERR_IMG_INVALID_MEMORY_IMAGE");
    }
}

TEST(MemoryImagePumps, AStreamOfTheWrongLengthIsAnErrorEvenWhenTheSinkIsSatisfied)
{
    for (const ImageColorType type : {RLE, Gray8}) {
        const CHostImage image = MakeHostImage(type, 0);
        const auto size = static_cast<int>(image.Stored.size());
        for (const int streamBytes : {0, size - 21, size - 4, size - 1, size + 1, size + 4, 2 * size}) {
            for (const int capacity : {1, 0x80000}) {
                Bytes stream = image.Stored;
                // A second copy follows, so a stream that is too long goes on with valid data and
                // only its length is wrong.
                stream.insert(stream.end(), image.Stored.begin(), image.Stored.end());
                stream.resize(streamBytes);
                CChunkSource source(stream, 5);
                // Exactly the size of the image, so the sink is full before any surplus arrives.
                // The source itself has to notice that the stream does not end there.
                Bytes lines(size);

                CPipeLine pipeLine;
                pipeLine.AddPipe(capacity)
                    << std::make_unique<CReadMemoryImageCallbackPump>(source, image.Layout, image.Stride)
                    << std::make_unique<CToBufPump>(lines);
                EXPECT_EQ(ErrorKeyOf([&] { pipeLine.Run(); }), "ERR_IMG_INVALID_MEMORY_IMAGE") << streamBytes - size;
            }
        }
    }
}

TEST(MemoryImagePumps, RefuseAShortStrideAndOtherFormats)
{
    const uint8_t pixel = 0;
    CChunkSource source({}, 1);

    // One byte stands for the whole image, so the constructor must refuse before it reads
    // anything. Here 5 pixels need 5 bytes and the stride is 4; below, 9 bits need 2 bytes and the
    // stride is 1.
    EXPECT_EQ(ErrorKeyOf([&] { CReadMemoryImageBufferPump(&pixel, {Gray8, 5, 1}, 4); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CReadMemoryImageBufferPump(&pixel, {Gray4, 1, 1}, 4); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CReadMemoryImageCallbackPump(source, {Bitmap, 9, 1}, 1); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { GetMemoryImageLayout({.SamplesPerPixel = 3, .BitsPerSample = 1}); }), "ERR_ASSERTION");
}

TEST(RLETransferCallbackPump, ShowsTheHostEveryByteOnItsOwnHeap)
{
    const Bytes lines = ToRLE(RandomBilevelPage(50, 20, 0.3, 1));
    const CImageHeapSwitcher heapScope;
    CLinesCollector collector;
    const auto makePump = [&] {
        // The pump is made anew for each pipe, so without this the lines of several runs would
        // pile up.
        collector.Lines.clear();
        return std::make_unique<CRLETransferCallbackPump>(collector);
    };

    EXPECT_EQ(RunInEveryPipe(makePump, lines), lines);
    EXPECT_EQ(collector.Lines, lines);
}

} // namespace
