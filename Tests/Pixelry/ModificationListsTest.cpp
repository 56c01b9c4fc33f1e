/*
 * Checks how the lists of a modification are narrowed to its cut boxes, and how they are fetched
 * from an object that the host has written. The first test compares the filter with a plain search
 * over random rectangles, the second looks at the heap on which the host's code allocates.
 */
#include "ModificationLists.h"

#include "ImageHeapSwitcher.h"
#include "ImageModification.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(ModificationLists, KeepsExactlyTheEntriesThatMeetACutBox)
{
    // The fixed seed and the plain remainder give the same rectangles in every run, so a failing
    // round can be repeated.
    std::mt19937 random(1);
    const auto randomRect = [&] {
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        const CPoint corner{below(30), below(30)};
        // At least 1 pixel wide and high, so an empty intersection always means that the two do
        // not meet.
        return CRect{corner.x, corner.y, corner.x + 1 + below(8), corner.y + 1 + below(8)};
    };
    for (int round = 0; round < 200; ++round) {
        CModificationLists lists;
        // From 1 to 10 boxes: the cut is never empty here.
        for (int i = 0; i <= round % 10; ++i)
            lists.CutBoxes.Add(randomRect());

        CArray<CRectWithValue> expected;
        for (uint32_t i = 0; i < 30; ++i) {
            const CRectWithValue word = lists.ListF.Add({randomRect(), i});
            // Rectangles that only share an edge have an empty intersection and are dropped. The
            // value i shows that order and identity are kept too.
            if (std::ranges::any_of(lists.CutBoxes,
                                    [&](CRect box) { return IntersectRect(box, word.Rect) != CRect(); }))
                expected.Add(word);
        }
        ASSERT_EQ(lists.KeepThoseInCut(lists.ListF), expected) << "round " << round;
    }
}

// Builds something of its own when it is first asked.
class CHostModification : public CImageModification {
public:
    // Cache is filled inside the call, so its block comes from whatever heap is current when the
    // host's method runs.
    void GetCutBoxes(CArray<CRect>& boxes) override { boxes = Cache = {{1, 2, 3, 4}}; }

    CArray<CRect> Cache;
};

TEST(ModificationLists, WhatTheHostsOwnModificationBuildsOutlivesTheCall)
{
    const auto modification = KestATL::CKestComObject<CHostModification>::Create();
    {
        const CImageHeapSwitcher call;
        EXPECT_EQ(FetchModification(modification.Get(), {0, 0, 10, 10}).Region(), (CRect{1, 2, 3, 4}));
    }
    // Null stands for the ordinary heap. A block taken from the heap of the call would not outlast
    // the scope above.
    EXPECT_EQ(GetBlockHeap(modification->Cache.Data()), nullptr);
}

} // namespace
