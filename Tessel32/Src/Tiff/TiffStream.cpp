/*
 * Moves bytes and integers between memory and given positions of one file, in that file's byte
 * order. Each access seeks first, so reads and writes may be mixed in any order.
 */
#include "TiffStream.h"

#include "ImageFile.h"

#include <array>
#include <cerrno>

void CTiffStream::Read(int64_t position, std::span<uint8_t> bytes) const
{
    m_file.Seek(position);
    // An offset past the end yields too few bytes, so a false position in a directory ends here.
    if (m_file.Read(bytes) != bytes.size())
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_file.GetFileName());
}

uint16_t CTiffStream::ReadShort(int64_t position) const
{
    std::array<uint8_t, sizeof(uint16_t)> bytes;
    Read(position, bytes);
    return LoadInteger<uint16_t>(bytes, 0, m_byteOrder);
}

uint32_t CTiffStream::ReadLong(int64_t position) const
{
    std::array<uint8_t, sizeof(uint32_t)> bytes;
    Read(position, bytes);
    return LoadInteger<uint32_t>(bytes, 0, m_byteOrder);
}

void CTiffStream::Write(int64_t position, std::span<const uint8_t> bytes) const
{
    m_file.Seek(position);
    m_file.Write(bytes);
}

void CTiffStream::WriteLong(int64_t position, uint32_t value) const
{
    std::array<uint8_t, sizeof(uint32_t)> bytes;
    StoreInteger<uint32_t>(bytes, 0, value, m_byteOrder);
    Write(position, bytes);
}

uint32_t CTiffStream::ToOffset(int64_t position) const
{
    // 0xFFFFFFFF still passes, while 0x100000000 or a negative number throws instead of being cut
    // to 32 bits.
    if (!std::in_range<uint32_t>(position))
        throw CFileException(EFBIG, m_file.GetFileName());
    return static_cast<uint32_t>(position);
}
