/*
 * Folds rotations, mirrorings and inversions of a page into one combined state. A rotation is
 * added as a number of clockwise quarter turns. The state can also be derived from the orientation
 * tag of a TIFF page.
 */
#include "ImageTransformation.h"

#include "ByteOrder.h"
#include "TiffTags.h"

namespace {

using enum ImageRotation;

constexpr uint16_t OrientationTag = 274;

// For the values from 1 on.
constexpr std::array<CImageTransformation, 8> Orientations{{
    {None, false, false},
    {None, true, false},
    {Down, false, false},
    {Down, true, false},
    {Left, true, false},
    {Left, false, false},
    {Right, true, false},
    {Right, false, false},
}};

constexpr std::array ClockwiseTurns{None, Right, Down, Left};

// The position in ClockwiseTurns is the number of turns: Right is 1, Down 2 and Left 3.
size_t CountQuarterTurns(ImageRotation rotation)
{
    Assert(IsValidRotation(rotation));
    return std::ranges::find(ClockwiseTurns, rotation) - ClockwiseTurns.begin();
}

} // namespace

void CImageTransformation::Rotate(ImageRotation rotation)
{
    // Left and then Down make 3 + 2 = 5 turns, and 5 % 4 = 1 is Right.
    m_rotation = ClockwiseTurns[(CountQuarterTurns(m_rotation) + CountQuarterTurns(rotation)) % ClockwiseTurns.size()];
}

void CImageTransformation::Mirror()
{
    // Mirroring reverses the sense of the turn made before it.
    m_rotation = OppositeRotation(m_rotation);
    m_isMirrored = !m_isMirrored;
}

void CImageTransformation::Append(const CImageTransformation& other)
{
    Rotate(other.m_rotation);
    if (other.m_isMirrored)
        Mirror();
    if (other.m_isInverted)
        ToggleInvert();
}

// A plain turn is undone by its opposite. A mirrored one undoes itself: Mirror, called by Append,
// reverses the opposite again and so restores the rotation.
CImageTransformation CImageTransformation::Inverse() const
{
    CImageTransformation inverse;
    inverse.Append({OppositeRotation(m_rotation), m_isMirrored, m_isInverted});
    return inverse;
}

CImageTransformation GetOrientationTransformation(const CImageFile& page)
{
    std::array<uint8_t, sizeof(uint16_t)> stored{};
    if (ReadTiffTag(page, OrientationTag, stored).Type != TiffFieldType::Short)
        return {};
    const size_t orientation = LoadInteger<uint16_t>(stored);
    // The value 3 takes index 2, which is Down; 0 and values above 8 give the default
    // transformation.
    return orientation >= 1 && orientation <= Orientations.size() ? Orientations[orientation - 1]
                                                                  : CImageTransformation();
}
