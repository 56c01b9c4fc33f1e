#pragma once

#include "Common.h"

// A private heap that exists as long as it has a use.
class CCountedHeap : public CHeapManager {
public:
    void AddUse()
    {
        if (m_useCount == 0)
            Create();
        ++m_useCount;
    }

    void ReleaseUse() noexcept
    {
        if (--m_useCount == 0)
            Destroy();
    }

private:
    int m_useCount = 0;
};
