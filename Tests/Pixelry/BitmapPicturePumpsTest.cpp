#include "BitmapPicturePumps.h"

#include "BitmapInMemory.h"
#include "HostCallbacks.h"
#include "ImageHeapSwitcher.h"
#include "PumpRuns.h"
#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using enum BitmapColorDepth;

Bytes PixelsOf(HBITMAP bitmap)
{
    BITMAP description;
    EXPECT_TRUE(GetObject(bitmap, description));
    return {description.bmBits, description.bmBits + description.bmWidthBytes * description.bmHeight};
}

class CBandCollector : public IBitmapBandCallback {
public:
    void OnBand(const CRect& band, HBITMAP bitmap) override
    {
        const CBitmapExt owned(bitmap);
        EXPECT_EQ(CHeapSwitcher::GetCurrentHeap(), nullptr);
        EXPECT_EQ(GetDibSize(bitmap), band.Size());
        Bands.push_back(band);
        std::ranges::copy(PixelsOf(bitmap), std::back_inserter(Pixels));
    }

    std::vector<CRect> Bands;
    Bytes Pixels;
};

TEST(BitmapPumps, StoreEachLineTypeAsPaddedRows)
{
    struct CCase {
        CPageLayout Layout;
        BitmapColorDepth Depth;
        Bytes Lines;
        Bytes Rows;
    };
    const CCase cases[] = {
        {{ImageColorType::Bitmap, 10, 2}, HighColor, {1, 64, 3, 128}, {1, 64, 0, 0, 3, 128, 0, 0}},
        {{ImageColorType::Gray4, 5, 1}, TrueColor, {1, 2, 48}, {1, 2, 48, 0}},
        {{ImageColorType::Gray8, 4, 1}, TrueColor, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{ImageColorType::RGB, 1, 2}, TrueColor, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 0, 6, 5, 4, 0}},
        {{ImageColorType::RGB, 1, 2}, HighColor, {255, 0, 0, 0, 0, 255}, {0, 0x7C, 0, 0, 0x1F, 0, 0, 0}},
    };

    for (const auto& [layout, depth, lines, rows] : cases) {
        for (const CPipeShape shape : {CPipeShape{}, {.Capacity = 1, .PieceBytes = 1}}) {
            const CDibFormat format = GetDibFormat(layout, depth);
            CBitmapExt bitmap;
            RunSink(std::make_unique<CBitmapPicturePump>(format, nullptr, bitmap), lines, shape);
            EXPECT_EQ(PixelsOf(bitmap.get()), rows);

            const auto inMemory = CBitmapInMemory::Create(format);
            std::ranges::fill(inMemory->Pixels(), 0xA5);
            RunSink(std::make_unique<CBitmapInMemoryPump>(format, inMemory->Pixels()), lines, shape);
            EXPECT_EQ(PixelsOf(CBitmapExt(inMemory->CreateBitmap()).get()), rows);
        }
    }
}

TEST(BitmapPumps, HandOverBandsOfSixteenLinesAndOverrunNothingOnSurplusLines)
{
    const Bytes lines = RandomBytes(8 * 50, 1);
    const std::vector<CRect> bands{{0, 0, 8, 16}, {0, 16, 8, 32}, {0, 32, 8, 40}};
    for (const auto& [height, bandCount] : {std::pair{32, 2}, {40, 3}}) {
        const CImageHeapSwitcher heapScope;
        CBandCollector collector;
        CBitmapExt bitmap;
        const CDibFormat format = GetDibFormat({ImageColorType::Gray8, 8, height}, TrueColor);
        RunSink(std::make_unique<CBitmapPicturePump>(format, &collector, bitmap), lines);

        EXPECT_EQ(collector.Bands, std::vector(bands.begin(), bands.begin() + bandCount));
        EXPECT_EQ(collector.Pixels, Bytes(lines.begin(), lines.begin() + 8 * height));
        EXPECT_EQ(PixelsOf(bitmap.get()), collector.Pixels);
    }
}

TEST(BitmapPumps, TheFormatRoundsTheResolutionUpAndItsSizeNeverWraps)
{
    const CPageLayout largest{ImageColorType::RGB, MaxImageSize, MaxImageSize, {rational(299, 2), 72}};

    EXPECT_EQ(GetDibFormat(largest, TrueColor).DotsPerInch, (CSize{150, 72}));
    EXPECT_EQ(GetDibImageSize(GetDibFormat(largest, HighColor)), 65024 * MaxImageSize);
    EXPECT_EQ(ErrorKeyOf([&] { GetDibImageSize(GetDibFormat(largest, TrueColor)); }), "ERR_MORVL_CANT_PREPARE_IMAGE");
    EXPECT_EQ(ErrorKeyOf([] { GetDibFormat({ImageColorType::YCC, 1, 1}, TrueColor); }), "ERR_ASSERTION");
}

TEST(BitmapInMemory, OutlivesThePrivateHeapOnAHeapThatEndsWithTheLastBitmap)
{
    const auto create = [](CSize size) {
        const CImageHeapSwitcher heapScope;
        return CBitmapInMemory::Create({size, 24, {300, 300}});
    };
    const ptrdiff_t heaps = GetHeapStatistics().Heaps;

    KestComPtr<CBitmapInMemory> first = create({3, 2});
    KestComPtr<CBitmapInMemory> second = create({3, 5});
    first = nullptr;
    EXPECT_EQ(GetHeapStatistics().Heaps, heaps + 1);
    EXPECT_EQ(second->GetBufferSize(), 12 * 5);
    second = nullptr;
    EXPECT_EQ(GetHeapStatistics().Heaps, heaps);

    EXPECT_EQ(ErrorKeyOf([&] { create({MaxImageSize, MaxImageSize}); }), "ERR_MORVL_CANT_PREPARE_IMAGE");
    EXPECT_EQ(GetHeapStatistics().Heaps, heaps);
}

} // namespace
