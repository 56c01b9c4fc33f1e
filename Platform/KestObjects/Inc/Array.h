#pragma once

#include "Errors.h"
#include "Heap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>

namespace KestObjects {

// A growable array whose buffer is taken from the heap that is current when it grows. It is a contiguous range, so it
// converts to a std::span. A size beyond 2^31 - 1 elements raises ERR_ALLOC.
template<class T>
class CArray {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CArray() = default;

    // Elements of a trivial type are left uninitialized.
    explicit CArray(int64_t size)
        : CArray()
    {
        Reserve(size);
        SetSize(size);
    }

    CArray(int64_t size, const T& value)
        : CArray()
    {
        Reserve(size);
        InsertCopiesAt(value, 0, size);
    }

    explicit CArray(std::span<const T> elements)
        : CArray()
    {
        Append(elements);
    }

    CArray(std::initializer_list<T> elements)
        : CArray(std::span(elements.begin(), elements.size()))
    {
    }

    CArray(const CArray& other)
        : CArray(std::span<const T>(other))
    {
    }

    CArray(CArray&& other) noexcept { Swap(other); }
    ~CArray() { FreeBuffer(); }

    // Keeps this array's buffer when it is large enough.
    CArray& operator=(const CArray& other)
    {
        if (this != &other) {
            DeleteAll();
            Append(other);
        }
        return *this;
    }

    CArray& operator=(CArray&& other) noexcept
    {
        CArray(std::move(other)).Swap(*this);
        return *this;
    }

    bool operator==(const CArray& other) const { return std::ranges::equal(*this, other); }

    int Size() const { return m_size; }
    int Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_size == 0; }

    T* Data() { return m_buffer; }
    const T* Data() const { return m_buffer; }
    T* begin() { return m_buffer; }
    const T* begin() const { return m_buffer; }
    T* end() { return m_buffer + m_size; }
    const T* end() const { return m_buffer + m_size; }

    T& operator[](ptrdiff_t index) { return m_buffer[Checked(index)]; }
    const T& operator[](ptrdiff_t index) const { return m_buffer[Checked(index)]; }
    T& First() { return (*this)[0]; }
    const T& First() const { return (*this)[0]; }
    T& Last() { return (*this)[m_size - 1]; }
    const T& Last() const { return (*this)[m_size - 1]; }

    T& Add(T element)
    {
        Grow(int64_t{m_size} + 1);
        return *std::construct_at(m_buffer + m_size++, std::move(element));
    }

    // The elements must not be this array's own.
    void Append(std::span<const T> elements)
    {
        Grow(m_size + std::ssize(elements));
        std::uninitialized_copy(elements.begin(), elements.end(), end());
        m_size += static_cast<int>(elements.size());
    }

    void InsertAt(T element, int index)
    {
        Assert(index >= 0 && index <= m_size);
        Add(std::move(element));
        std::rotate(begin() + index, end() - 1, end());
    }

    void InsertCopiesAt(T element, int index, int64_t count)
    {
        Assert(index >= 0 && index <= m_size);
        if (count < 1)
            return;
        Grow(m_size + count);
        std::uninitialized_fill_n(end(), count, element);
        m_size += static_cast<int>(count);
        std::rotate(begin() + index, end() - count, end());
    }

    void RemoveAt(int index, int count = 1)
    {
        Assert(index >= 0 && count >= 0 && count <= m_size - index);
        if (count > 0)
            Truncate(static_cast<int>(std::move(begin() + index + count, end(), begin() + index) - begin()));
    }

    template<class Predicate>
    void RemoveIf(Predicate isUnwanted)
    {
        Truncate(static_cast<int>(std::remove_if(begin(), end(), isUnwanted) - begin()));
    }

    // New elements of a trivial type are left uninitialized.
    void SetSize(int64_t size)
    {
        Assert(size >= 0);
        if (size <= m_size)
            return Truncate(static_cast<int>(size));
        Grow(size);
        std::uninitialized_default_construct(end(), m_buffer + size);
        m_size = static_cast<int>(size);
    }

    // Makes the capacity exactly that many elements, unless it is larger already.
    void Reserve(int64_t capacity)
    {
        if (capacity <= m_capacity)
            return;
        if (capacity > MaxSize)
            GenCheck(ERR_ALLOC);
        T* const buffer = static_cast<T*>(Allocate(static_cast<size_t>(capacity) * sizeof(T)));
        std::uninitialized_move(begin(), end(), buffer);
        std::destroy(begin(), end());
        Free(std::exchange(m_buffer, buffer));
        m_capacity = static_cast<int>(capacity);
    }

    // Keeps the buffer.
    void DeleteAll() noexcept { Truncate(0); }

    void FreeBuffer() noexcept
    {
        DeleteAll();
        Free(std::exchange(m_buffer, nullptr));
        m_capacity = 0;
    }

    void Swap(CArray& other) noexcept
    {
        std::swap(m_buffer, other.m_buffer);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    static constexpr int64_t MaxSize = std::numeric_limits<int>::max();
    static constexpr int MinGrowth = 8;

    ptrdiff_t Checked(ptrdiff_t index) const
    {
#ifdef PIXELRY_CHECK_INDEXES
        Assert(index >= 0 && index < m_size);
#endif
        return index;
    }

    void Grow(int64_t needed)
    {
        if (needed > m_capacity) [[unlikely]]
            Reserve(std::max(needed, std::min(int64_t{m_capacity} + std::max(m_capacity / 2, MinGrowth), MaxSize)));
    }

    void Truncate(int size) noexcept
    {
        std::destroy(begin() + size, end());
        m_size = size;
    }

    T* m_buffer = nullptr;
    int m_size = 0;
    int m_capacity = 0;
};

} // namespace KestObjects
