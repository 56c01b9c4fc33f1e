#pragma once

#include "ByteOrder.h"
#include "File.h"
#include "Rational.h"

#include <array>

namespace KestObjects {

// Stored data that cannot be loaded. Its key is ERR_ARCHIVE.
class CArchiveException : public CKestException {
public:
    enum class Cause { Generic = 1, EndOfFile = 3, BadSchema = 7 };

    CArchiveException(Cause cause, std::u16string_view fileName,
                      std::source_location location = std::source_location::current());
    ~CArchiveException() override;

    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

// Stores little-endian values in an open file from its position on, or loads them. The file stays the caller's.
class CArchive {
public:
    enum class Direction { Store, Load };

    CArchive(CFileExt& file, Direction direction)
        : m_file(file)
        , m_direction(direction)
    {
    }

    bool IsStoring() const { return m_direction == Direction::Store; }
    bool IsLoading() const { return m_direction == Direction::Load; }
    const CUnicodeString& GetFileName() const { return m_file.GetFileName(); }

    // What is left to load; a stored count is believed only as far as this.
    int64_t BytesLeft() const;

    void WriteBytes(std::span<const uint8_t> bytes);
    void ReadBytes(std::span<uint8_t> bytes);

    template<std::integral T>
    void Write(std::type_identity_t<T> value)
    {
        std::array<uint8_t, sizeof(T)> bytes;
        StoreInteger<T>(bytes, 0, value);
        WriteBytes(bytes);
    }

    template<std::integral T>
    T Read()
    {
        std::array<uint8_t, sizeof(T)> bytes;
        ReadBytes(bytes);
        return LoadInteger<T>(bytes);
    }

    // The numerator, then the denominator, 32 bits each and as they are.
    void WriteRational(rational value);
    rational ReadRational();

private:
    CFileExt& m_file;
    Direction m_direction;
};

} // namespace KestObjects
