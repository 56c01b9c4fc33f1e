#pragma once

#include "ByteOrder.h"
#include "Common.h"
#include "File.h"

// A TIFF file with its byte order. Reading what the file does not hold makes it invalid.
class CTiffStream {
public:
    CTiffStream(CFileExt& file, std::endian byteOrder)
        : m_file(file)
        , m_byteOrder(byteOrder)
    {
    }

    CFileExt& File() const { return m_file; }
    std::endian ByteOrder() const { return m_byteOrder; }

    void Read(int64_t position, std::span<uint8_t> bytes) const;
    uint16_t ReadShort(int64_t position) const;
    uint32_t ReadLong(int64_t position) const;

    void Write(int64_t position, std::span<const uint8_t> bytes) const;
    void WriteLong(int64_t position, uint32_t value) const;

    // A position or a size as the format stores it. One that does not fit is a failure of the file: it is too large.
    uint32_t ToOffset(int64_t position) const;

private:
    CFileExt& m_file;
    std::endian m_byteOrder;
};
