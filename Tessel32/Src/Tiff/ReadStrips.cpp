/*
 * Reads the bytes of strips through one buffer, which may span several strips. After Open,
 * StartStrip sets the range, and the reading methods take bytes from m_atHand, the part of the
 * buffer that belongs to the strip. When that is empty, Fetch cuts the next part, calling
 * FillBuffer only if the position lies outside the buffer. m_position is the file position behind
 * m_atHand, not that of the next byte to be read.
 */
#include "ReadStrips.h"

#include "FilePumps.h"
#include "TiffImage.h"
#include "Vectorized.h"

namespace {

constexpr int64_t MaxBlockBytes = 0x20000;

VECTORIZED void ReverseBits(std::span<uint8_t> bytes)
{
    // Swaps nibbles, then pairs, then single bits: 0x01 becomes 0x10, 0x40 and 0x80.
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
        byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
        byte = static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
    }
}

} // namespace

CArray<CFileRange> GetStripExtents(const CTiffPage& page, int64_t fileLength)
{
    CArray<CFileRange> extents;
    for (int strip = 0; strip < page.Strips.Size(); ++strip) {
        const auto [offset, size] = page.Strips[strip];
        // A strip of unknown size counts as one byte, so that a start inside another strip is
        // still found.
        int64_t bytes = size == CTiffRange::UnknownSize ? 1 : size;
        if (page.Compression == TiffCompression::None) {
            // Without compression the rows decide, not the stated size. The last strip may be
            // shorter: of 100 rows in strips of 40, it has 20.
            const int rows = std::min(page.RowsPerStrip, page.Height - strip * page.RowsPerStrip);
            bytes = int64_t{rows} * page.LineBytes();
        }
        const int64_t begin = std::min<int64_t>(offset, fileLength);
        extents.Add({begin, std::min(begin + bytes, fileLength)});
    }
    return extents;
}

bool HasSharedBytes(CArray<CFileRange> extents)
{
    // Once sorted, each range need only be compared with the end of the one before: 0 to 10 and 8
    // to 12 share bytes, 0 to 10 and 10 to 12 do not.
    std::ranges::sort(extents, {}, &CFileRange::Begin);
    int64_t end = 0;
    for (const CFileRange& extent : extents) {
        if (extent.Begin == extent.End)
            continue;
        if (extent.Begin < end)
            return true;
        end = extent.End;
    }
    return false;
}

bool HasSharedStripBytes(const CTiffPage& page, int64_t fileLength)
{
    return HasSharedBytes(GetStripExtents(page, fileLength));
}

CReadStrips::CReadStrips(const CTiffImage& directory)
    : m_directory(directory)
{
}

void CReadStrips::Open()
{
    m_file.Open(m_directory.FileName(), FileMode::Read | FileMode::DenyWrite);
    if (HasSharedStripBytes(m_directory.Page(), m_file.GetLength()))
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_directory.FileName());
    for (const CTiffRange& strip : m_directory.Page().Strips)
        m_readAheadEnd = std::max(m_readAheadEnd, int64_t{strip.Offset} + strip.Size);
}

void CReadStrips::StartStrip(int64_t offset, int64_t size)
{
    m_atHand = {};
    m_position = offset;
    m_stripEnd = offset + size;
}

std::span<const uint8_t> CReadStrips::ReadBlock()
{
    // The result of Fetch is not checked, so the end of the strip gives an empty block here, while
    // it is an error in Read.
    if (m_atHand.empty())
        Fetch();
    return Take(m_atHand.size());
}

void CReadStrips::Read(std::span<uint8_t> bytes)
{
    while (!bytes.empty()) {
        if (m_atHand.empty())
            CheckData(Fetch());
        const auto piece = Take(std::min(bytes.size(), m_atHand.size()));
        std::memcpy(bytes.data(), piece.data(), piece.size());
        bytes = bytes.subspan(piece.size());
    }
}

void CReadStrips::Skip(int64_t count)
{
    // The bytes at hand are already counted in m_position. With 200 of them and a position of
    // 1000, skipping 50 leads to 850.
    m_position += count - std::ssize(m_atHand);
    m_atHand = {};
}

void CReadStrips::RaiseInvalid(std::source_location location) const
{
    GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_directory.FileName(), location);
}

bool CReadStrips::Fetch()
{
    if (m_position >= m_stripEnd)
        return false;
    if (m_position < m_bufferPosition || m_position >= m_bufferPosition + m_buffer.Size())
        FillBuffer();

    const int64_t end = std::min(m_stripEnd, m_bufferPosition + m_buffer.Size());
    m_atHand = std::span(m_buffer).subspan(m_position - m_bufferPosition, end - m_position);
    m_position = end;
    return !m_atHand.empty();
}

void CReadStrips::FillBuffer()
{
    const int64_t wanted = std::max(m_readAheadEnd, m_stripEnd) - m_position;
    m_buffer.SetSize(std::min(wanted, MaxBlockBytes));
    m_bufferPosition = m_position;
    m_file.Seek(m_position);
    // The file may end early, so the buffer shrinks to what was read; if that is nothing, Fetch
    // returns false.
    m_buffer.SetSize(static_cast<int64_t>(m_file.Read(m_buffer)));
    // Bits are reversed once for each filling, so parts cut from the buffer later need no further
    // change.
    if (m_directory.Page().FillOrder == TiffFillOrder::LowBitFirst)
        ReverseBits(m_buffer);
}
