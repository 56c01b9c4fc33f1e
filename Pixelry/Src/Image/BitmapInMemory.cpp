/*
 * Creates bitmap objects whose pixel buffer is allocated in the constructor from the format's byte
 * count, on one counted heap that they share.
 */
#include "BitmapInMemory.h"

#include "BitmapPicturePumps.h"
#include "CountedHeap.h"

namespace {

constinit CCountedHeap BitmapHeap;

// The bitmaps' heap, as CKestComObjectExt needs it.
struct CBitmapHeap {
    class Scope : public CHeapSwitcher {
    public:
        Scope()
            : CHeapSwitcher(&BitmapHeap)
        {
            // The use is held for the length of the scope, which spans an object's creation.
            AddUse();
        }

        ~Scope() { ReleaseUse(); }
    };

    static void AddUse() { BitmapHeap.AddUse(); }
    static void ReleaseUse() noexcept { BitmapHeap.ReleaseUse(); }
};

} // namespace

KestComPtr<CBitmapInMemory> CBitmapInMemory::Create(const CDibFormat& format)
{
    Assert(format.Size.cx >= 1 && format.Size.cy >= 1);
    return KestATL::CKestComObjectExt<CBitmapInMemory, CBitmapHeap>::Create(format);
}

CBitmapInMemory::CBitmapInMemory(const CDibFormat& format)
    : m_format(format)
    , m_pixels(GetDibImageSize(format))
{
}
