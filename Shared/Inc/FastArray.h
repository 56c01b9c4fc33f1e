/*
 * Keeps elements in a buffer inside the object until they outgrow it, then in a CArray on the
 * heap. m_elements points to whichever buffer is in use, and access goes through it, so whatever
 * changes the buffer must also reset the pointer. The size of the heap array serves as capacity,
 * while m_size counts the elements in use.
 */
#pragma once

#include "Common.h"

#include <array>

// An array of trivially copyable elements that needs no heap while it holds at most InlineSize of them.
template<class T, int InlineSize>
class CFastArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    using value_type = T;

    CFastArray() = default;
    // A memberwise copy would leave m_elements pointing into the other object. Here the default
    // initializers point it at this object's own buffer before the assignment copies the elements.
    CFastArray(const CFastArray& other) { *this = other; }

    CFastArray& operator=(const CFastArray& other)
    {
        if (this != &other) {
            SetSize(other.Size());
            std::ranges::copy(other, begin());
        }
        return *this;
    }

    int Size() const { return m_size; }
    int Capacity() const { return std::max(InlineSize, m_heapElements.Size()); }
    bool IsEmpty() const { return m_size == 0; }

    T* begin() { return m_elements; }
    const T* begin() const { return m_elements; }
    T* end() { return m_elements + m_size; }
    const T* end() const { return m_elements + m_size; }

    T& operator[](ptrdiff_t index) { return std::span(begin(), end())[index]; }
    const T& operator[](ptrdiff_t index) const { return std::span(begin(), end())[index]; }
    T& Last() { return (*this)[m_size - 1]; }
    const T& Last() const { return (*this)[m_size - 1]; }

    // The element is passed by value, so one taken from this same array survives a reallocation.
    void Add(T element) { InsertAt(element, m_size); }

    void InsertAt(T element, int index)
    {
        Assert(index >= 0 && index <= m_size);
        SetSize(m_size + 1);
        std::copy_backward(begin() + index, end() - 1, end());
        m_elements[index] = element;
    }

    void RemoveAt(int index, int count = 1)
    {
        Assert(index >= 0 && count >= 0 && count <= m_size - index);
        std::copy(begin() + index + count, end(), begin() + index);
        m_size -= count;
    }

    // New elements have no particular value.
    void SetSize(int size)
    {
        Assert(size >= 0);
        // Grows by half, but at least by InlineSize: with an InlineSize of 4, the capacities run
        // 4, 8, 12, 18.
        if (size > Capacity())
            Reserve(std::max(size, Capacity() + std::max(Capacity() / 2, InlineSize)));
        m_size = size;
    }

    void Reserve(int capacity)
    {
        if (capacity <= Capacity())
            return;
        CArray<T> elements(capacity);
        // The old buffer may be the heap array itself, so it is copied before being replaced.
        std::copy(begin(), end(), elements.begin());
        m_heapElements = std::move(elements);
        m_elements = m_heapElements.Data();
    }

    void DeleteAll() { m_size = 0; }

    void FreeBuffer()
    {
        DeleteAll();
        m_heapElements.FreeBuffer();
        m_elements = m_inlineElements.data();
    }

private:
    std::array<T, InlineSize> m_inlineElements;
    CArray<T> m_heapElements;
    T* m_elements = m_inlineElements.data();
    int m_size = 0;
};
