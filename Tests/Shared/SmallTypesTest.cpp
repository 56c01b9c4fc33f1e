/*
 * Pins down the edge cases of four small building blocks: the stored form of compact integers, the
 * growth of an array with inline room, rounding division, and the lifetime of temporary files.
 */
#include "CompactInt.h"
#include "FastArray.h"
#include "Scratch.h"
#include "TempFile.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(CompactInt, TakesOneByteOrFive)
{
    // From -127 to 126 a value is its own byte. The byte 0x80 announces four more, lowest first,
    // so -128 is 0x80 followed by 80 FF FF FF, and 127 takes the long form too.
    const std::pair<int32_t, Bytes> cases[] = {
        {126, {126}},
        {-127, {0x81}},
        {127, {0x80, 127, 0, 0, 0}},
        {-128, {0x80, 0x80, 0xFF, 0xFF, 0xFF}},
    };
    const CScratchFolder folder;
    for (const auto& [value, bytes] : cases) {
        CFileExt file(folder.Name("stored"), FileMode::Write | FileMode::Create);
        CArchive storing(file, CArchive::Direction::Store);
        WriteCompactInt(storing, value);
        EXPECT_EQ(folder.Read("stored"), bytes);

        file.Seek(0);
        CArchive loading(file, CArchive::Direction::Load);
        EXPECT_EQ(ReadCompactInt(loading), value);
        // The value was the whole file, so a second read meets its end.
        EXPECT_EQ(ErrorKeyOf([&] { ReadCompactInt(loading); }), "ERR_ARCHIVE");
    }
}

TEST(FastArray, MovesToTheHeapOnlyWhenItMust)
{
    const CHeapStatistics before = GetHeapStatistics();
    CFastArray<int, 3> array;
    for (const int value : {1, 2, 4})
        array.Add(value);
    EXPECT_EQ(GetHeapStatistics(), before);

    // The fourth element exceeds the inline room for 3, and the capacity doubles to 6. Removing
    // elements later does not shrink it.
    array.InsertAt(3, 2);
    const auto copy = array;
    array.RemoveAt(0, 2);
    EXPECT_EQ(array.Capacity(), 6);
    EXPECT_THAT(std::vector(array.begin(), array.end()), ElementsAre(3, 4));
    EXPECT_THAT(std::vector(copy.begin(), copy.end()), ElementsAre(1, 2, 3, 4));
}

TEST(Arithmetic, DividesTowardEitherInfinity)
{
    EXPECT_THAT((std::array{FloorDiv(-1, 4), FloorDiv(-4, 4), FloorDiv(7, 4)}), ElementsAre(-1, -1, 1));
    // Rounding up by first adding divisor - 1 would overflow for INT32_MAX.
    EXPECT_THAT((std::array{CeilDiv(-5, 4), CeilDiv(4, 4), CeilDiv(INT32_MAX, 2)}), ElementsAre(-1, 1, 1 << 30));
}

TEST(TempFile, IsDeletedWithItsLastHolderUnlessItWasMadePermanent)
{
    const CScratchFolder folder;
    {
        CTempFile first;
        CTempFile second;
        CTempFile kept;
        for (CTempFile* file : {&first, &second, &kept})
            file->Create(u"Img");
        // The file that first held is deleted here, leaving the one taken from second and the one
        // in kept.
        first = std::move(second);
        EXPECT_EQ(folder.TempFiles().size(), 2);
        // A failed attempt leaves the file temporary, so it still goes at the end of the scope.
        EXPECT_EQ(ErrorKeyOf([&] { first.MakePermanent(folder.Name("missing/page")); }), "ERR_FILE");
        kept.MakePermanent(folder.Name("page"));
    }
    EXPECT_THAT(folder.TempFiles(), ElementsAre());
    EXPECT_THAT(folder.Files(), ElementsAre("page"));
}

} // namespace
