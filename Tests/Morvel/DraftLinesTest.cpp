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
