#pragma once

#include "Common.h"

class CImageFile;

constexpr ImageRotation OppositeRotation(ImageRotation rotation)
{
    Assert(IsValidRotation(rotation));
    if (!IsQuarterTurn(rotation))
        return rotation;
    return rotation == ImageRotation::Right ? ImageRotation::Left : ImageRotation::Right;
}

// A turn by quarter turns, a left-to-right mirror and an inversion of a page.
//
// A quarter turn followed by the mirror equals the mirror followed by the opposite turn, so the order matters. Rotate,
// Mirror and Append add steps to a value that stands for "mirror, then turn"; Append reads its argument as "turn, then
// mirror". Inverse is right in either reading.
class CImageTransformation {
public:
    constexpr CImageTransformation() = default;

    constexpr CImageTransformation(ImageRotation rotation, bool isMirrored, bool isInverted)
        : m_rotation(rotation)
        , m_isMirrored(isMirrored)
        , m_isInverted(isInverted)
    {
    }

    constexpr bool operator==(const CImageTransformation&) const = default;

    constexpr ImageRotation Rotation() const { return m_rotation; }
    constexpr bool IsMirrored() const { return m_isMirrored; }
    constexpr bool IsInverted() const { return m_isInverted; }

    void Clear() { *this = {}; }
    void Rotate(ImageRotation rotation);
    void Mirror();
    void ToggleInvert() { m_isInverted = !m_isInverted; }
    void Append(const CImageTransformation& other);

    CImageTransformation Inverse() const;

private:
    ImageRotation m_rotation = ImageRotation::None;
    bool m_isMirrored = false;
    bool m_isInverted = false;
};

// What was done to the upright page to store it, by its TIFF Orientation tag: first the mirror, then the turn.
CImageTransformation GetOrientationTransformation(const CImageFile& page);
