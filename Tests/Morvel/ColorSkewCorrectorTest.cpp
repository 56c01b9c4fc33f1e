/*
 * Checks the colour skew corrector against the run-length one, pixel by pixel. CRunLengthLandings
 * learns from bilevel pages which source pixel the run-length corrector puts at each place, then
 * applies that map to a random grey or colour page to get the expected result. Another test
 * compares both page types on a large text page, and the last checks that straightening a window
 * gives the same pixels as cutting it out of the whole straightened page. Creating a corrector
 * changes the layout passed in to that of the straightened page, so the tests read its size after
 * the run.
 */
#include "ColorSkewCorrector.h"

#include "PageFixtures.h"
#include "PumpFactories.h"
#include "PumpRuns.h"
#include "RLESkewCorrector.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Type = ImageColorType;

// Where the run-length corrector puts the pixels of a page of that size: for each pixel of the straightened page, the
// pixel of the page that lands there, if any. Each bit of the coordinates is sent through the corrector as a bilevel
// page of its own, besides a black page for where anything lands.
class CRunLengthLandings {
public:
    CRunLengthLandings(CSize size, rational tangent)
    {
        const auto straighten = [&](const std::function<bool(int, int)>& isBlack) {
            CPixels page(size.cx, size.cy);
            for (int y = 0; y < size.cy; ++y) {
                for (int x = 0; x < size.cx; ++x)
                    page.At(x, y) = isBlack(x, y) ? CPixels::Black : CPixels::White;
            }
            CPageLayout layout{Type::RLE, size.cx, size.cy};
            const Bytes lines =
                RunPump(std::make_unique<CRLESkewCorrector>(layout, tangent, AnyLongestLine), ToRLE(page));
            return FromRLE(lines, layout.Width);
        };

        // On a wholly black page, white in the result can only be filler, so this run tells both
        // where a pixel lands and how large the straightened page is.
        const CPixels landed = straighten([](int, int) { return true; });
        m_size = landed.Size();
        m_sources.assign(landed.Samples.size(), std::nullopt);
        for (size_t i = 0; i < m_sources.size(); ++i) {
            if (landed.Samples[i] == CPixels::Black)
                m_sources[i] = CPoint{};
        }
        // Rebuilds the coordinates from their binary digits. For a longer side of 70 the bits 0 to
        // 6 are sent, as 64 is below 70 and 128 is not; a pixel of column 5 lands black on the
        // pages of bits 0 and 2, which gives 1 + 4. A page of one pixel sends none and keeps (0,
        // 0).
        for (int bit = 0; (1 << bit) < std::max(size.cx, size.cy); ++bit) {
            const CPixels columns = straighten([&](int x, int) { return (x >> bit & 1) != 0; });
            const CPixels rows = straighten([&](int, int y) { return (y >> bit & 1) != 0; });
            for (size_t i = 0; i < m_sources.size(); ++i) {
                if (m_sources[i].has_value()) {
                    m_sources[i]->x |= (columns.Samples[i] == CPixels::Black) << bit;
                    m_sources[i]->y |= (rows.Samples[i] == CPixels::Black) << bit;
                }
            }
        }
    }

    CSize Size() const { return m_size; }

    // The page straightened by the same shears, with the white of its type where no pixel lands.
    CPixels Straighten(const CPixels& page, const Bytes& white) const
    {
        CPixels result(m_size.cx, m_size.cy, page.Channels);
        for (size_t i = 0; i < m_sources.size(); ++i) {
            for (int channel = 0; channel < page.Channels; ++channel) {
                result.Samples[i * page.Channels + channel] =
                    m_sources[i].has_value() ? page.At(m_sources[i]->x, m_sources[i]->y, channel) : white[channel];
            }
        }
        return result;
    }

private:
    CSize m_size;
    // Row by row, one entry for each pixel of the straightened page; an empty one means paper that
    // the shears brought in.
    std::vector<std::optional<CPoint>> m_sources;
};

// White holds one byte for each channel, and its length also serves as the channel count of the
// pages made for the type.
struct CLineType {
    Type ColorType;
    Bytes White;
};

const CLineType LineTypes[] = {{Type::Gray8, {0}}, {Type::RGB, {255, 255, 255}}, {Type::YCC, {255, 0, 0}}};

CPageLayout LayoutOf(const CPixels& page, Type type)
{
    return {type, page.Width, page.Height};
}

} // namespace

TEST(ColorSkewCorrector, PutsEveryPixelWhereTheRunLengthCorrectorPutsItsPixel)
{
    const rational tangents[] = {0, {37, 2000}, {3, 40001}, {1, 12}, {1, 5}, {2, 5}, 1};
    std::mt19937 random(1);
    const auto upTo = [&](int limit) { return static_cast<int>(random() % (limit + 1)); };
    for (int trial = 0; trial < 300; ++trial) {
        // Every fourth page is at most 4 by 4 pixels, so that nearly all of it is edge; the others
        // reach 71 a side.
        const int limit = trial % 4 == 0 ? 3 : 70;
        const CLineType& type = LineTypes[trial % std::size(LineTypes)];
        const CPixels page = RandomPage(1 + upTo(limit), 1 + upTo(limit), std::ssize(type.White), trial);
        const rational tangent = tangents[upTo(std::size(tangents) - 1)] * (upTo(1) == 0 ? 1 : -1);
        const CRunLengthLandings landings(page.Size(), tangent);

        CPageLayout layout;
        const Bytes lines = RunInEveryPipe(
            [&] {
                // Set anew for each pump, because creating one leaves the straightened size in the
                // layout and a second pump would otherwise start from that.
                layout = LayoutOf(page, type.ColorType);
                return CreateColorSkewCorrector(layout, tangent);
            },
            page.Samples);
        ASSERT_EQ(layout.Size(), landings.Size()) << "trial " << trial;
        ASSERT_EQ(GetColorSkewCorrectedSize(tangent, page.Size()), landings.Size()) << "trial " << trial;
        ASSERT_EQ(CPixels(layout.Width, layout.Height, page.Channels, lines), landings.Straighten(page, type.White))
            << "trial " << trial;
    }
}

// As the skew of a scan, on a page as large as a scan's: a straightened grey page is the straightened black-and-white
// page, whatever the skew.
TEST(ColorSkewCorrector, AGreyPageLiesOnItsBlackAndWhitePage)
{
    const CPixels bilevel = TextPage(1300, 900, 0.05);
    // A line of 1300 pixels has at most 650 black runs, as white must part them; the longest line
    // counts one more, 651.
    const int anyLongestLine = bilevel.Width / 2 + 1;
    for (const double degrees : {-4.6, -3.84, 0.3, 1.5, 3.84, 4.6}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        // Rounded to ten-thousandths, so that both correctors get the same exact fraction: 1.5
        // degrees gives 262/10000.
        const rational tangent(std::lround(std::tan(degrees * std::numbers::pi / 180) * 10000), 10000);
        CPageLayout straightBilevel = LayoutOf(bilevel, Type::RLE);
        CPageLayout straightGray = LayoutOf(bilevel, Type::Gray8);
        const Bytes runs = RunPump(CreateSkewCorrectionPump(straightBilevel, tangent, anyLongestLine), ToRLE(bilevel));
        const Bytes gray = RunPump(CreateSkewCorrectionPump(straightGray, tangent, anyLongestLine), bilevel.Samples);
        ASSERT_EQ(straightGray.Size(), straightBilevel.Size());
        EXPECT_EQ(CPixels(straightGray.Width, straightGray.Height, 1, gray), FromRLE(runs, straightBilevel.Width));
    }
}

TEST(ColorSkewCorrector, AnyWindowIsThatPartOfTheWholeStraightenedPage)
{
    const rational tangents[] = {{37, 2000}, {4001, 50001}, {1, 12}, {1, 5}, {2, 5}, 1};
    std::mt19937 random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto randomRect = [&](CSize size) {
        // The corner lies inside the page and each side is at least one pixel: with a width of 10
        // and a left of 7, the right edge falls on 8, 9 or 10.
        const CPoint corner{below(size.cx), below(size.cy)};
        return CRect{corner.x, corner.y, corner.x + 1 + below(size.cx - corner.x),
                     corner.y + 1 + below(size.cy - corner.y)};
    };
    for (int trial = 0; trial < 60; ++trial) {
        const CLineType& type = LineTypes[trial % std::size(LineTypes)];
        const CPixels page = RandomPage(1 + below(150), 1 + below(150), std::ssize(type.White), trial);
        const rational tangent = tangents[below(std::size(tangents))] * (trial % 2 == 0 ? 1 : -1);
        const CPageLayout layout = LayoutOf(page, type.ColorType);
        CPageLayout straight = layout;
        const Bytes lines = RunPump(CreateColorSkewCorrector(straight, tangent), page.Samples);
        const CPixels whole(straight.Width, straight.Height, page.Channels, lines);

        for (int round = 0; round < 20; ++round) {
            const CRect window = round == 0 ? CRect::OfSize(whole.Size()) : randomRect(whole.Size());
            const CRect block = GetColorSkewSourceBlock(layout, tangent, window);
            CPixels part(window.Width(), window.Height(), page.Channels);
            // With an empty block no pixel of the page lands in the window, so it must be white
            // throughout. Otherwise the output of the pump replaces this fill.
            for (size_t i = 0; i < part.Samples.size(); ++i)
                part.Samples[i] = type.White[i % type.White.size()];
            if (!block.IsEmpty()) {
                // The pump gets the pixels of the block and no others, so a block that is too
                // small would show as a wrong window.
                part.Samples = RunPump(CreateColorSkewWindowCorrector(layout, tangent, window),
                                       Cropped(page, block).Samples, {0x1000});
            }
            ASSERT_EQ(part, Cropped(whole, window)) << "trial " << trial << ", round " << round;
        }
    }
}
