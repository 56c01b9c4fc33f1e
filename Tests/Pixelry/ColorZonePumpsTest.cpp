#include "ColorZonePumps.h"

#include "PumpRuns.h"
#include "Scratch.h"
#include "TextBackgroundColorPump.h"

#include <gtest/gtest.h>

namespace {

constexpr CPipeShape PipeShapes[] = {{}, {.Capacity = 1}, {.Capacity = 300, .PieceBytes = 7}};

// The pump takes the lines on input 0 and the mask on input 1.
template<class Pump, class... Arguments>
Pump& AddMaskedPump(CPipe& pipe, CPipe& maskPipe, const Bytes& lines, const Bytes& mask, int pieceBytes,
                    Arguments&&... arguments)
{
    pipe.Emplace<CBytesSourcePump>(lines, pieceBytes);
    Pump& pump = pipe.Emplace<Pump>(std::forward<Arguments>(arguments)...);
    maskPipe.Emplace<CBytesSourcePump>(mask, pieceBytes);
    maskPipe.AttachInput(1, pump);
    return pump;
}

using CColorPairs = std::vector<std::pair<COLORREF, COLORREF>>;

CColorPairs DetectColors(const CPixels& page, const CPixels& mask, const CArray<CRegion>& zones,
                         const CArray<uint32_t>& flags, CPipeShape shape = {})
{
    CPipeLine pipeLine;
    CPipe& pipe = pipeLine.AddPipe(shape.Capacity);
    const auto& pump =
        AddMaskedPump<CTextBackgroundColorPump>(pipe, pipeLine.AddPipe(shape.Capacity), page.Samples, mask.Samples,
                                                shape.PieceBytes, zones, flags, page.Width, page.Channels);
    EXPECT_EQ(pipeLine.Run(), RunResult::Complete);

    CColorPairs colors;
    for (int i = 0; i < zones.Size(); ++i)
        colors.emplace_back(pump.GetZoneColors(i).Text, pump.GetZoneColors(i).Background);
    return colors;
}

CPixels RepaintByMask(const CPixels& page, const CPixels& mask, const CArray<ColorZone>& zones, CPipeShape shape)
{
    Bytes lines;
    CPipeLine pipeLine;
    CPipe& pipe = pipeLine.AddPipe(shape.Capacity);
    AddMaskedPump<CChangeColorPointPump>(pipe, pipeLine.AddPipe(shape.Capacity), page.Samples, ToRLE(mask),
                                         shape.PieceBytes, zones, page.Width, page.Channels);
    pipe.Emplace<CBytesSinkPump>(lines);
    EXPECT_EQ(pipeLine.Run(), RunResult::Complete);
    return {page.Width, page.Height, page.Channels, lines};
}

bool IsNearPoint(const CPixels& mask, CPoint pixel, const ColorZone& zone)
{
    for (int y = pixel.y - zone.Radius; y <= pixel.y + zone.Radius; ++y) {
        for (int x = pixel.x - zone.Radius; x <= pixel.x + zone.Radius; ++x) {
            if (mask.Contains(x, y) && mask.IsBlack(x, y) == (zone.Points == ZonePoints::Dark))
                return true;
        }
    }
    return false;
}

// The zones are given in the order of their bottom edges.
CPixels RepaintPixelByPixel(CPixels page, const CPixels& mask, const CArray<ColorZone>& zones)
{
    for (const ColorZone& zone : zones) {
        for (int y = 0; y < page.Height; ++y) {
            for (int x = 0; x < page.Width; ++x) {
                if (!zone.Rectangles.Contains(CArray<CRect>{{x, y, x + 1, y + 1}}) || !IsNearPoint(mask, {x, y}, zone))
                    continue;
                for (int channel = 0; channel < page.Channels; ++channel)
                    page.At(x, y, channel) = page.Channels == 1 ? ~zone.Color : zone.Color >> 8 * channel;
            }
        }
    }
    return page;
}

CArray<ColorZone> OverlappingZones(int radius)
{
    const CArray<CRect> steps{{2, 3, 12, 6}, {20, 8, 50, 11}};
    return {{CRegion(CRect{-5, -2, 15, 9}), ZonePoints::Dark, 0xF0F0F0, radius},
            {CRegion(steps), ZonePoints::Light, 0x101010, radius / 2},
            {CRegion(CRect{10, 0, 40, 20}), ZonePoints::Dark, 0x707070, radius}};
}

TEST(ColorDetection, FindsTheColoursOfEachZoneInTheCallersOrder)
{
    CPixels page(30, 20, 1, 10);
    CPixels mask(30, 20);
    page.Fill({15, 0, 30, 20}, 30);
    for (const auto& [stroke, darkness] : {std::pair{CRect{2, 12, 5, 18}, 200}, {{20, 1, 22, 5}, 150}}) {
        page.Fill(stroke, static_cast<uint8_t>(darkness));
        mask.Fill(stroke, CPixels::Black);
    }
    const CRegion lower(CRect{0, 10, 10, 25});
    const CRegion upper(CRect{18, -3, 40, 8});
    const CRegion outside(CRect{0, 30, 10, 40});

    for (const CPipeShape shape : PipeShapes) {
        EXPECT_EQ(
            DetectColors(page, mask, {lower, upper, lower, outside}, {0, 2, 1, 0}, shape),
            (CColorPairs{{0x373737, 0xF5F5F5}, {0x696969, 0xE1E1E1}, {0xF5F5F5, 0x373737}, {BlackColor, BlackColor}}));
    }
}

TEST(ColorDetection, WeighsPixelsByTheMaskAndGivesATieToTheHigherBin)
{
    const auto detect = [](const Bytes& greys, const Bytes& mask) {
        const int width = static_cast<int>(greys.size());
        return DetectColors({width, 1, 1, greys}, {width, 1, 1, mask}, {CRegion(CRect{0, 0, width, 1})}, {0}).front();
    };

    EXPECT_EQ(detect({1, 2}, {100, 100}), std::pair(0xFDFDFDu, 0xFDFDFDu));
    EXPECT_EQ(detect({1, 1, 2}, {63, 63, 64}), std::pair(0xFDFDFDu, 0xFEFEFEu));
    EXPECT_EQ(detect({1, 1, 2}, {192, 192, 191}), std::pair(0xFEFEFEu, 0xFDFDFDu));
}

TEST(ColorDetection, MeasuresFourBitsOfEachChannelInThousandsOfZonesOnALine)
{
    constexpr int Width = 2100;
    const CPixels page = RandomPage(Width, 1, 3, 1);
    CArray<CRegion> zones;
    CColorPairs expected;
    for (int x = 0; x < Width; ++x) {
        const auto level = [&](int channel) { return static_cast<uint8_t>(page.At(x, 0, channel) / 16 * 17); };
        zones.Add(CRegion(CRect{x, 0, x + 1, 1}));
        expected.emplace_back(RGB(level(0), level(1), level(2)), WhiteColor);
    }

    EXPECT_EQ(DetectColors(page, CPixels(Width, 1, 1, CPixels::Black), zones, CArray<uint32_t>(Width, 0)), expected);
}

TEST(ChangeColorPointPump, RepaintsNearThePointsOfTheMaskUpToTheEdgesOfThePage)
{
    for (const auto& [channels, height, radius] : {std::tuple{1, 20, 0}, {1, 20, 2}, {3, 20, 3}, {3, 1, 2}}) {
        const CPixels page = RandomPage(40, height, channels, 1);
        CArray<ColorZone> zones = OverlappingZones(radius);
        zones.Last().Color = channels == 1 ? 0x707070 : 0x123456;
        for (const double blackShare : {0.04, 0.9}) {
            const CPixels mask = RandomBilevelPage(40, height, blackShare, 2);
            for (const CPipeShape shape : PipeShapes)
                EXPECT_EQ(RepaintByMask(page, mask, zones, shape), RepaintPixelByPixel(page, mask, zones));
        }
    }
}

TEST(ChangeBWPointsPump, RepaintsThePointsAsTheyCameWhateverOtherZonesMadeOfThem)
{
    const CPixels mask = RandomBilevelPage(40, 20, 0.5, 1);
    const CArray<ColorZone> zones = OverlappingZones(0);
    for (const int channels : {1, 3}) {
        CPixels page(40, 20, channels);
        for (size_t i = 0; i < page.Samples.size(); ++i)
            page.Samples[i] = channels == 1 ? 126 + mask.Samples[i] % 2 : 128 - mask.Samples[i / 3] % 2;

        const auto makePump = [&] { return std::make_unique<CChangeBWPointsPump>(zones, 40, channels); };
        EXPECT_EQ(RunInEveryPipe(makePump, page.Samples), RepaintPixelByPixel(page, mask, zones).Samples);
    }
}

TEST(ColorZonePumps, RefuseWhatTheyCannotWorkOn)
{
    const CArray<ColorZone> red{{CRegion(CRect{0, 0, 1, 1}), ZonePoints::Dark, RGB(255, 0, 0)}};
    const CArray<CRegion> zones{red.First().Rectangles};
    const CArray<uint32_t> flags{0};

    EXPECT_EQ(ErrorKeyOf([&] { CChangeBWPointsPump(red, 10, 1); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CChangeBWPointsPump(red, 10, 2); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CChangeColorPointPump({}, 10, 1); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CTextBackgroundColorPump(zones, flags, 32767, 1); }), "ERR_ASSERTION");
    EXPECT_EQ(ErrorKeyOf([&] { CTextBackgroundColorPump(zones, {}, 10, 1); }), "ERR_ASSERTION");
}

} // namespace
