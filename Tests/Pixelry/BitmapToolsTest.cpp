#include "BitmapTools.h"

#include "GlobalMemory.h"
#include "Scratch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BitmapTools, ASectionHasItsSizeResolutionAndThePaletteOfDarkness)
{
    const CDibSection section = CreateDibSection({{10, 3}, 4, {200, 72}});
    const BITMAPINFOHEADER header = GetBitmapInfoHeader(section.Bitmap.get());
    CPalette palette;

    EXPECT_TRUE(IsBitmapHandle(section.Bitmap.get()));
    EXPECT_EQ(GetDibSize(section.Bitmap.get()), (CSize{10, 3}));
    EXPECT_EQ(section.Pixels.size(), 24);
    EXPECT_EQ(header.biXPelsPerMeter, 7874);
    EXPECT_EQ(header.biYPelsPerMeter, 2835);
    ASSERT_EQ(GetDIBColorTable(section.Bitmap.get(), palette), 16);
    EXPECT_EQ(palette[1], (RGBQUAD{238, 238, 238}));
}

TEST(BitmapTools, AHeaderTellsTheRowOrderAndTheMasks)
{
    EXPECT_EQ(MakeBitmapInfoHeader({{10, 3}, 1, {1, 1}}).bmiHeader.biHeight, -3);
    EXPECT_EQ(MakeBitmapInfoHeader({{10, 3}, 1, {1, 1}, DibRowOrder::BottomUp}).bmiHeader.biHeight, 3);
    EXPECT_EQ(MakeBitmapInfoHeader({{10, 3}, 16, {1, 1}}).bmiMasks, RGB555Masks);
    EXPECT_EQ(ErrorKeyOf([] { MakeBitmapInfoHeader({{10, 3}, 32, {1, 1}}); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([] { MakeBitmapInfoHeader({{10, 0}, 1, {1, 1}}); }), "ERR_ASSERTION");
}

TEST(BitmapTools, APlainBitmapHasNoResolution)
{
    const CBitmapExt bitmap(CreateBitmap(7, 5, 1));
    const BITMAPINFOHEADER header = GetBitmapInfoHeader(bitmap.get());

    EXPECT_EQ(GetDibSize(bitmap.get()), (CSize{7, 5}));
    EXPECT_EQ(header.biBitCount, 1);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
}

TEST(BitmapTools, APackedBitmapIsReadOnlyWhenItHoldsAHeaderAndIsLeftUnlocked)
{
    const BITMAPINFOHEADER header{.biWidth = 9, .biHeight = -4, .biBitCount = 8};
    const HGLOBAL whole = GlobalAlloc(sizeof(header));
    const HGLOBAL tooShort = GlobalAlloc(sizeof(header) - 1);
    std::memcpy(CGlobalLock(whole).Bytes().data(), &header, sizeof(header));

    EXPECT_FALSE(IsBitmapHandle(whole));
    EXPECT_EQ(GetDibSize(whole), (CSize{9, 4}));
    EXPECT_EQ(GetBitmapInfoHeader(whole).biBitCount, 8);
    EXPECT_EQ(ErrorKeyOf([&] { GetDibSize(tooShort); }), "NORESOURCE");
    EXPECT_TRUE(GlobalFree(whole) && GlobalFree(tooShort));
    EXPECT_EQ(ErrorKeyOf([&] { GetDibSize(whole); }), "NORESOURCE");
}

} // namespace
