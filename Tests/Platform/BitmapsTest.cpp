/*
 * Checks bitmap and global memory handles through the calls of the Windows API: the layout of scan
 * lines in sections and plain bitmaps, the refusal of bad sizes, and the lifetime of handles. Both
 * kinds of handle share one live count, and a call for one kind must turn down the other.
 */
#include "Bitmaps.h"
#include "GlobalMemory.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(Bitmaps, ASectionKeepsItsDescriptionAndGivesScanLinesFromTheBottom)
{
    // A positive height stores the bottom row first, a negative one the top row.
    for (const int height : {2, -2}) {
        const BITMAPINFO info{{.biWidth = 3, .biHeight = height, .biBitCount = 8}, MakeDarknessPalette(8)};
        std::span<uint8_t> pixels;
        const CBitmapExt bitmap(CreateDIBSection(info, pixels));
        ASSERT_EQ(pixels.size(), 8U);
        // Three pixels are padded to a row of four bytes, so the bottom row starts at byte 0 or at
        // byte 4.
        pixels[height > 0 ? 0 : 4] = 7;

        DIBSECTION section;
        ASSERT_TRUE(GetObject(bitmap.get(), section));
        EXPECT_EQ(section.dsBmih.biHeight, height);
        EXPECT_EQ(section.dsBm.bmHeight, 2);
        EXPECT_EQ(section.dsBm.bmBits, pixels.data());

        CPalette colors;
        EXPECT_EQ(GetDIBColorTable(bitmap.get(), colors), 256);
        EXPECT_EQ(colors[1], (RGBQUAD{254, 254, 254}));

        std::array<uint8_t, 4> row;
        // Two lines are asked for, but the buffer has room for one.
        EXPECT_EQ(GetDIBits(bitmap.get(), 0, 2, row), 1);
        EXPECT_THAT(row, ElementsAre(7, 0, 0, 0));
        EXPECT_EQ(GetDIBits(bitmap.get(), 2, 1, row), 0);
    }
}

TEST(Bitmaps, APlainBitmapTakesRowsOfWordsAndIsNoSection)
{
    const std::array<uint8_t, 4> rows{1, 2, 3, 4};
    const CBitmapExt bitmap(CreateBitmap(16, 2, 1, rows));
    std::array<uint8_t, 8> copy;
    EXPECT_EQ(GetDIBits(bitmap.get(), 0, 2, copy), 2);
    // The source has its top row first in two bytes; the copy has the bottom row first, padded to
    // four.
    EXPECT_THAT(copy, ElementsAre(3, 4, 0, 0, 1, 2, 0, 0));

    DIBSECTION section;
    EXPECT_FALSE(GetObject(bitmap.get(), section));
    // Seventeen bits need two words, so two rows would take 8 bytes of the 4 given.
    EXPECT_EQ(CreateBitmap(17, 2, 1, rows), nullptr);
    EXPECT_EQ(CreateBitmap(0, 2, 1), nullptr);
    EXPECT_EQ(CreateBitmap(2, 2, 3), nullptr);
}

TEST(Handles, StaleOnesAndThoseOfTheOtherKindAreRefused)
{
    const int countBefore = GetLiveHandleCount();
    const HBITMAP bitmap = CreateBitmap(1, 1, 1);
    const HGLOBAL block = GlobalAlloc(10);
    EXPECT_EQ(GetLiveHandleCount(), countBefore + 2);

    BITMAP description;
    EXPECT_FALSE(GetObject(block, description));
    EXPECT_EQ(GlobalLock(bitmap), nullptr);
    EXPECT_FALSE(GlobalFree(bitmap));
    {
        const CGlobalLock lock(block);
        EXPECT_EQ(lock.Bytes().size(), 10U);
        // A locked block cannot be freed, and the lock lasts until the end of this scope.
        EXPECT_FALSE(GlobalFree(block));
    }

    EXPECT_TRUE(GlobalFree(block));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GlobalSize(block), 0U);
    EXPECT_EQ(GetLiveHandleCount(), countBefore);
}
