/*
 * Tests the heaps, the containers and pools built on memory, and the conversion of names.
 * CHeapSwitcher makes a CHeapManager the current heap for a scope, and the heap tests compare the
 * statistics before and after to find lost blocks. CDebugOutput records the warnings, so a test
 * can ask for one or for silence.
 */
#include "MemoryManagers.h"
#include "Scratch.h"

#include <cstring>
#include <gmock/gmock.h>
#include <set>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(Heap, ABlockReturnsToItsOwnHeapWhicheverIsCurrent)
{
    const CDebugOutput output;
    const CHeapStatistics before = GetHeapStatistics();
    CHeapManager heap;
    heap.Create();
    {
        CArray<int> outside(5);
        std::optional<CHeapSwitcher> switcher(&heap);
        CArray<int> inside(5);
        EXPECT_EQ(GetBlockHeap(inside.Data()), &heap);
        EXPECT_EQ(GetBlockHeap(outside.Data()), nullptr);
        // Freed while the other heap is current; the block must still return to the default heap,
        // which GetBlockHeap reports as null.
        outside.FreeBuffer();
        // The reverse case: inside is freed at the end of the scope, when its heap is no longer
        // current but not yet destroyed.
        switcher.reset();
    }
    heap.Destroy();
    EXPECT_EQ(GetHeapStatistics(), before);
    EXPECT_EQ(output.Text(), "");
}

TEST(Heap, DestructionFreesWhatIsLeftWithAWarning)
{
    const CDebugOutput output;
    const CHeapStatistics before = GetHeapStatistics();
    CHeapManager heap;
    heap.Create();
    {
        const CHeapSwitcher switcher(&heap);
        const std::array blocks{Allocate(1), Allocate(2), Allocate(3)};
        // The middle block is freed, so two remain for Destroy to find.
        Free(blocks[1]);
    }
    heap.Destroy();
    EXPECT_EQ(GetHeapStatistics(), before);
    EXPECT_THAT(output.Text(), HasSubstr("still allocated"));
}

TEST(Heap, AnExceptionOutlivesTheHeapOnWhichItWasRaised)
{
    CHeapManager heap;
    heap.Create();
    try {
        const CHeapSwitcher switcher(&heap);
        // The name is too long for inline storage and is built while the heap is current. The
        // handler destroys that heap before it reads the message, so the exception must not depend
        // on memory there.
        GenCheckExt(ERR_ALLOC, CUnicodeString(u"a name too long to be kept inline.tif"));
    } catch (const CKestException& failure) {
        heap.Destroy();
        EXPECT_STREQ(failure.what(), "a name too long to be kept inline.tif: There is not enough memory.");
        EXPECT_THAT(failure.Location().file_name(), testing::EndsWith("MemoryTest.cpp"));
    }
}

TEST(Array, GrowsByHalfAndByEightAtLeast)
{
    CArray<int> array;
    std::set<int> capacities;
    while (array.Size() < 50) {
        array.Add(0);
        capacities.insert(array.Capacity());
    }
    // Half of 8 is only 4, so the step is 8; from 24 on half is more: 24 + 12 = 36 and 36 + 18 =
    // 54.
    EXPECT_THAT(capacities, ElementsAre(8, 16, 24, 36, 54));

    array.SetSize(100);
    EXPECT_EQ(array.Capacity(), 100);
    // One more than the largest 32-bit int, which must be refused and not wrap to a negative size.
    EXPECT_EQ(ErrorKeyOf([&] { array.SetSize(int64_t{1} << 31); }), "ERR_ALLOC");
}

TEST(Array, KeepsElementsThatOwnMemoryIntact)
{
    // Forty letters are too long for the inline buffer of a usual std::string, so each element
    // owns memory.
    const auto text = [](char letter) { return std::string(40, letter); };
    CArray<std::string> array{text('a'), text('b'), text('c')};
    // The source is an element of the array itself and moves during the insertion. The steps give
    // a, seven c, b, c; then d in front; and the removal of six c leaves d, a, c, b, c.
    array.InsertCopiesAt(array[2], 1, 7);
    array.InsertAt(text('d'), 0);
    array.RemoveAt(2, 6);
    array.RemoveAt(1, 0);
    CArray<std::string> copy{text('x')};
    copy = array;
    EXPECT_EQ(copy, (CArray<std::string>{text('d'), text('a'), text('c'), text('b'), text('c')}));
    EXPECT_EQ(ErrorKeyOf([&] { array.RemoveAt(4, 2); }), "ERR_ASSERTION");
}

TEST(BlockManager, GrowsAndReusesFreedBlocks)
{
    CBlockManager pool(20);
    std::set<void*> blocks;
    // Filling whole blocks would destroy records that the pool kept inside blocks in use.
    for (int i = 0; i < 5000; ++i)
        blocks.insert(std::memset(pool.Allocate(), 0xFF, 20));
    EXPECT_EQ(blocks.size(), 5000);

    pool.Free(*blocks.begin());
    EXPECT_EQ(pool.Allocate(), *blocks.begin());
}

TEST(StackManager, GrowsInPlaceUpToItsReservation)
{
    CStackManager stack(1'000'000);
    stack.Commit(10);
    stack.Data()[9] = std::byte{7};
    stack.Commit(1'000'000);
    stack.Data()[999'999] = stack.Data()[9];
    EXPECT_EQ(stack.Data()[999'999], std::byte{7});
    EXPECT_EQ(ErrorKeyOf([&] { stack.Commit(2'000'000); }), "ERR_ALLOC");
}

TEST(Strings, EveryNameOnDiskSurvivesTheTripThroughUtf16)
{
    EXPECT_EQ(ToUnicode("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x93\x84"), u"Grüß € 📄");
    for (unsigned seed = 0; seed < 2000; ++seed) {
        const Bytes bytes = RandomBytes(8, seed);
        // The fixed part holds an encoded surrogate, a valid character of four bytes and an
        // overlong zero. Names on Linux need not be valid UTF-8, so these bytes must come back
        // unchanged too.
        const std::string name = "\xED\xB2\x80\xF0\x9F\x93\x84\xC0\x80" + std::string(bytes.begin(), bytes.end());
        ASSERT_EQ(ToUtf8(ToUnicode(name)), name);
    }
}

} // namespace
