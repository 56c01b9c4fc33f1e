/*
 * Applies each transformation to a tiny page in two orders of its steps, and checks Inverse and
 * Append by comparing the resulting pixels.
 */
#include "ImageTransformation.h"

#include "PageFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<CImageTransformation> AllTransformations()
{
    std::vector<CImageTransformation> all;
    // The lowest two bits give the turn and the next two the flags, so each combination comes
    // once: 13 is one quarter turn with both flags set.
    for (int i = 0; i < 16; ++i)
        all.emplace_back(ImageRotation{i % 4}, (i & 4) != 0, (i & 8) != 0);
    return all;
}

CPixels MirrorThenTurn(CPixels page, const CImageTransformation& transformation)
{
    page = Turned(transformation.IsMirrored() ? Mirrored(page) : page, transformation.Rotation());
    return transformation.IsInverted() ? Inverted(page) : page;
}

CPixels TurnThenMirror(CPixels page, const CImageTransformation& transformation)
{
    page = Turned(transformation.IsInverted() ? Inverted(page) : page, transformation.Rotation());
    return transformation.IsMirrored() ? Mirrored(page) : page;
}

} // namespace

TEST(ImageTransformation, TheInverseUndoesItInEitherOrderOfItsSteps)
{
    // The sides differ, so a quarter turn too many or too few also shows in the size.
    const CPixels page = RandomPage(3, 2, 1, 1);
    for (const CImageTransformation& transformation : AllTransformations()) {
        EXPECT_EQ(MirrorThenTurn(MirrorThenTurn(page, transformation), transformation.Inverse()), page);
        EXPECT_EQ(TurnThenMirror(TurnThenMirror(page, transformation), transformation.Inverse()), page);
    }
}

TEST(ImageTransformation, AppendAddsATurnAndThenAMirror)
{
    const CPixels page = RandomPage(3, 2, 1, 1);
    for (const CImageTransformation& first : AllTransformations()) {
        for (const CImageTransformation& second : AllTransformations()) {
            CImageTransformation both = first;
            both.Append(second);
            // A mirror in the second step reverses the turn before it: a quarter turn followed by
            // a mirror equals a mirror followed by three quarter turns.
            EXPECT_EQ(MirrorThenTurn(page, both), TurnThenMirror(MirrorThenTurn(page, first), second));
        }
    }
}
