/*
 * Writes page lines through CDraftLinesPump into a temporary file, reads that file back by its
 * name, and checks the bytes, the height and whether the file stayed in memory, for small and
 * large pages of known and unknown height.
 */
#include "DraftLinesPump.h"

#include "PumpRuns.h"
#include "Scratch.h"
#include "StartedLibrary.h"

#include <gmock/gmock.h>

namespace {

using Type = ImageColorType;

struct CKeptLines {
    Bytes Lines;
    int Height = 0;
    bool IsInMemory = false;
};

// The layout is a copy of the caller's that the pump completes, so its height is read after the
// run: UnknownHeight goes in and the number of lines written comes out.
CKeptLines KeepLines(const Bytes& lines, CPageLayout layout, CPipeShape shape)
{
    CTempFile file;
    RunSink(std::make_unique<CDraftLinesPump>(file, layout), lines, shape);
    CFileExt kept(file.Name(), FileMode::Read);
    Bytes bytes(kept.GetLength());
    kept.ReadRecord(bytes);
    return {bytes, layout.Height, kept.isMemoryFile()};
}

} // namespace

TEST(DraftLinesPump, KeepsFewLinesInMemoryAndMovesManyToTheDisk)
{
    const CScratchFolder folder;
    // Random pixels give a run for every four of them, so the large page takes some 5 MB as run-length lines.
    const CPixels small = RandomBilevelPage(300, 200, 0.5, 1);
    const CPixels large = RandomBilevelPage(4000, 1200, 0.5, 2);
    const CPixels gray = RandomPage(2000, 1200, 1, 3);
    const struct {
        const CPixels& Page;
        Type ColorType;
        bool IsHeightKnown;
        bool IsInMemory;
    } cases[] = {
        {small, Type::RLE, false, true},   {large, Type::RLE, true, false},  {large, Type::RLE, false, false},
        {gray, Type::Gray8, false, false}, {gray, Type::Gray8, true, false}, {small, Type::Gray8, true, true},
    };
    for (const auto& [page, type, isHeightKnown, isInMemory] : cases) {
        // The second pipe is fed pieces of 333 bytes, which cut through the 2000-byte grey lines.
        for (const CPipeShape shape : {CPipeShape{}, CPipeShape{0x1000, 333}}) {
            SCOPED_TRACE(testing::Message() << page.Width << " x " << page.Height << ", type " << ToNumber(type)
                                            << ", pipe of " << shape.Capacity);
            const Bytes lines = ToLines(page, type);
            const CKeptLines kept =
                KeepLines(lines, {type, page.Width, isHeightKnown ? page.Height : UnknownHeight}, shape);
            EXPECT_TRUE(kept.Lines == lines);
            EXPECT_EQ(kept.Height, page.Height);
            EXPECT_EQ(kept.IsInMemory, isInMemory);
        }
    }
    // Each temporary file ended with its call of KeepLines, so none may be left, not even of the
    // pages that went to the disk.
    EXPECT_THAT(folder.TempFiles(), testing::IsEmpty());
}
