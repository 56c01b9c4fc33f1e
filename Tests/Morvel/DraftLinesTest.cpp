/*
 * Writes page lines into CDraftLines and reads them back, checking where they were kept in
 * between. Small pages stay in memory and large ones go to a temporary file, unless a source is
 * set that can make them again. The order is fixed: the source is set first, then the write pump
 * runs to its end, and then read pumps may be created, more than one if need be. Lines made again
 * must equal those first written, or the reading fails.
 */
#include "DraftLines.h"

#include "PumpRuns.h"
#include "Scratch.h"
#include "StartedLibrary.h"

#include <gmock/gmock.h>

using Type = ImageColorType;

TEST(DraftLines, KeepsFewLinesInMemoryAndManyOnTheDisk)
{
    const CScratchFolder folder;
    // Random pixels give a run for every four of them: the medium page takes some 1 MB as run-length lines, the large
    // one some 5 MB.
    const CPixels small = RandomBilevelPage(300, 200, 0.5, 1);
    // This page of about 1 MB stays in memory and the grey one of 2.4 MB goes to the disk, so the
    // limit lies between them.
    const CPixels medium = RandomBilevelPage(1000, 1000, 0.5, 7);
    const CPixels large = RandomBilevelPage(4000, 1200, 0.5, 2);
    const CPixels gray = RandomPage(2000, 1200, 1, 3);
    const CPixels color = RandomPage(300, 200, 3, 4);
    const struct {
        const CPixels& Page;
        Type ColorType;
        bool IsHeightKnown;
        bool IsInMemory;
    } cases[] = {
        {small, Type::RLE, false, true},  {medium, Type::RLE, true, true},  {large, Type::RLE, true, false},
        {large, Type::RLE, false, false}, {gray, Type::Gray8, true, false}, {gray, Type::Gray8, false, false},
        {color, Type::YCC, true, true},
    };
    for (const auto& [page, type, isHeightKnown, isInMemory] : cases) {
        for (const CPipeShape shape : {CPipeShape{}, CPipeShape{0x1000, 333}}) {
            SCOPED_TRACE(testing::Message() << page.Width << " x " << page.Height << ", type " << ToNumber(type)
                                            << ", pipe of " << shape.Capacity);
            const Bytes written = ToLines(page, type);
            CDraftLines lines;
            RunSink(lines.CreateWritePump({type, page.Width, isHeightKnown ? page.Height : UnknownHeight}), written,
                    shape);
            EXPECT_EQ(lines.IsInMemory(), isInMemory);
            EXPECT_EQ(lines.Layout().Height, page.Height);
            EXPECT_TRUE(RunSource(lines.CreateReadPump(), shape) == written);
        }
    }
    EXPECT_THAT(folder.TempFiles(), testing::IsEmpty());
}

// A large page is not stored but produced afresh by the source at each reading, provided that its
// size can be told in advance: 2000 by 1200 grey pixels make 2.4 MB, but with the height unknown
// this cannot be worked out before the lines arrive, and they go to a file.
TEST(DraftLines, AreMadeAgainByTheirSourceOnlyWhereTheyWouldGoToTheDisk)
{
    const CScratchFolder folder;
    const CPixels small = RandomPage(300, 200, 1, 5);
    const CPixels large = RandomPage(2000, 1200, 1, 3);
    const struct {
        const CPixels& Page;
        bool IsHeightKnown;
        bool IsMadeAgain;
        bool IsInMemory;
    } cases[] = {{small, true, false, true}, {large, true, true, false}, {large, false, false, false}};
    for (const auto& [page, isHeightKnown, isMadeAgain, isInMemory] : cases) {
        SCOPED_TRACE(testing::Message() << page.Width << " x " << page.Height << ", height known " << isHeightKnown);
        const Bytes written = ToLines(page, Type::Gray8);
        int madeAgain = 0;
        CDraftLines lines;
        lines.SetSource([&] {
            ++madeAgain;
            // Pieces of 5000 bytes end in the middle of a 2000-byte line.
            return std::make_unique<CBytesSourcePump>(written, 5000);
        });
        RunSink(lines.CreateWritePump({Type::Gray8, page.Width, isHeightKnown ? page.Height : UnknownHeight}), written);
        EXPECT_EQ(lines.IsMadeAgain(), isMadeAgain);
        EXPECT_EQ(lines.IsInMemory(), isInMemory);
        // Looked up while the lines still exist, since their file goes when they do.
        EXPECT_EQ(folder.TempFiles().size(), isMadeAgain || isInMemory ? 0u : 1u);
        EXPECT_EQ(lines.Layout().Height, page.Height);
        for (int read = 1; read <= 2; ++read)
            EXPECT_TRUE(RunSource(lines.CreateReadPump()) == written);
        // Writing must not call the source; each of the two readings calls it once.
        EXPECT_EQ(madeAgain, isMadeAgain ? 2 : 0);
    }
    EXPECT_THAT(folder.TempFiles(), testing::IsEmpty());
}

// As when another program changes the file of the page between the passes: a byte changed anywhere, two words
// exchanged, a line missing or one more.
TEST(DraftLines, LinesMadeOtherwiseTheSecondTimeFailTheExport)
{
    const CScratchFolder folder;
    const CPixels page = RandomPage(2000, 1200, 1, 3);
    const Bytes written = ToLines(page, Type::Gray8);
    const auto changed = [&](auto change) {
        Bytes bytes = written;
        change(bytes);
        return bytes;
    };
    // Exchanging the first two words keeps the same bytes in another order, which a plain sum
    // would not notice. The last two pages are one line of 2000 bytes shorter and longer.
    const Bytes others[] = {
        changed([](Bytes& bytes) { bytes[0] ^= 1; }),
        changed([](Bytes& bytes) { bytes[bytes.size() / 2 + 3] += 1; }),
        changed([](Bytes& bytes) { bytes.back() ^= 0x80; }),
        changed([](Bytes& bytes) { std::swap_ranges(bytes.begin(), bytes.begin() + 8, bytes.begin() + 8); }),
        changed([&](Bytes& bytes) { bytes.resize(bytes.size() - page.Width); }),
        changed([&](Bytes& bytes) { bytes.insert(bytes.end(), page.Width, 7); }),
    };
    for (const Bytes& other : others) {
        // Guards against a change that alters nothing, such as an exchange of two equal words.
        ASSERT_FALSE(other == written);
        CDraftLines lines;
        lines.SetSource([&] { return std::make_unique<CBytesSourcePump>(other, 4096); });
        RunSink(lines.CreateWritePump({Type::Gray8, page.Width, page.Height}), written);
        // Were the lines kept instead, the reading would not ask the source and the changed bytes
        // would go unseen.
        ASSERT_TRUE(lines.IsMadeAgain());
        EXPECT_EQ(ErrorKeyOf([&] { RunSource(lines.CreateReadPump()); }), "ERR_MORVL_CANT_PREPARE_IMAGE");
    }
}
