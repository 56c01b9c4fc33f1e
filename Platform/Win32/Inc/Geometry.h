#pragma once

#include <algorithm>
#include <cstdint>

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr bool operator==(const CPoint&) const = default;
};

struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;

    constexpr bool operator==(const CSize&) const = default;
};

// The right and the bottom edge lie outside the rectangle.
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static constexpr CRect OfSize(CSize size) { return {0, 0, size.cx, size.cy}; }

    constexpr bool operator==(const CRect&) const = default;

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

    constexpr bool Contains(CPoint point) const
    {
        return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
    }

    constexpr bool Contains(const CRect& other) const
    {
        return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
    }

    constexpr void Offset(int32_t dx, int32_t dy) { *this = {left + dx, top + dy, right + dx, bottom + dy}; }
};

// All zero when the rectangles do not meet.
constexpr CRect IntersectRect(const CRect& first, const CRect& second)
{
    const CRect common{std::max(first.left, second.left), std::max(first.top, second.top),
                       std::min(first.right, second.right), std::min(first.bottom, second.bottom)};
    return common.IsEmpty() ? CRect{} : common;
}

// The bounding rectangle, to which an empty rectangle adds nothing.
constexpr CRect UnionRect(const CRect& first, const CRect& second)
{
    if (first.IsEmpty())
        return second.IsEmpty() ? CRect{} : second;
    if (second.IsEmpty())
        return first;
    return {std::min(first.left, second.left), std::min(first.top, second.top), std::max(first.right, second.right),
            std::max(first.bottom, second.bottom)};
}
