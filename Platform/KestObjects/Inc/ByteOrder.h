#pragma once

// Integers in the bytes of files. Every access is checked against the bounds of its span by an assertion, so a caller
// that takes an offset from a file tests it first, and raises its own error.

#include "Errors.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <span>

namespace KestObjects {

// Converts between this machine's byte order and the given one.
template<std::integral T>
constexpr T InByteOrder(T value, std::endian order)
{
    if (order == std::endian::native)
        return value;
    if constexpr (sizeof(T) == sizeof(uint16_t))
        return static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
    else if constexpr (sizeof(T) == sizeof(uint32_t))
        return static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
    else if constexpr (sizeof(T) == sizeof(uint64_t))
        return static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
    return value;
}

template<std::integral T>
T LoadInteger(std::span<const uint8_t> bytes, size_t offset = 0, std::endian order = std::endian::little)
{
    Assert(offset <= bytes.size() && sizeof(T) <= bytes.size() - offset);
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return InByteOrder(value, order);
}

template<std::integral T>
void StoreInteger(std::span<uint8_t> bytes, size_t offset, std::type_identity_t<T> value,
                  std::endian order = std::endian::little)
{
    Assert(offset <= bytes.size() && sizeof(T) <= bytes.size() - offset);
    value = InByteOrder(value, order);
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Reads the fields of a record one after another.
class CByteReader {
public:
    explicit CByteReader(std::span<const uint8_t> bytes, std::endian order = std::endian::little)
        : m_rest(bytes)
        , m_order(order)
    {
    }

    size_t BytesLeft() const { return m_rest.size(); }

    template<std::integral T>
    T Read()
    {
        return LoadInteger<T>(ReadBytes(sizeof(T)), 0, m_order);
    }

    std::span<const uint8_t> ReadBytes(size_t count)
    {
        Assert(count <= m_rest.size());
        const auto bytes = m_rest.first(count);
        m_rest = m_rest.subspan(count);
        return bytes;
    }

    void Skip(size_t count) { ReadBytes(count); }

private:
    std::span<const uint8_t> m_rest;
    std::endian m_order;
};

// Writes the fields of a record one after another.
class CByteWriter {
public:
    explicit CByteWriter(std::span<uint8_t> bytes, std::endian order = std::endian::little)
        : m_rest(bytes)
        , m_order(order)
    {
    }

    size_t BytesLeft() const { return m_rest.size(); }

    template<std::integral T>
    void Write(std::type_identity_t<T> value)
    {
        StoreInteger<T>(Take(sizeof(T)), 0, value, m_order);
    }

    void WriteBytes(std::span<const uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), Take(bytes.size()).begin());
    }
    void Skip(size_t count) { Take(count); }

private:
    std::span<uint8_t> Take(size_t count)
    {
        Assert(count <= m_rest.size());
        const auto bytes = m_rest.first(count);
        m_rest = m_rest.subspan(count);
        return bytes;
    }

    std::span<uint8_t> m_rest;
    std::endian m_order;
};

} // namespace KestObjects
