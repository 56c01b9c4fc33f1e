#pragma once

#include "Common.h"
#include "KestCOM.h"

namespace KestATL {

// The base of an object that its parent owns. References only count its uses.
template<class Interface>
class CSimpleChildObj : public Interface, public CHeapObject {
public:
    CSimpleChildObj() = default;
    CSimpleChildObj(const CSimpleChildObj&) = delete;
    CSimpleChildObj& operator=(const CSimpleChildObj&) = delete;

    ~CSimpleChildObj() override
    {
        RunOrWarn([this] { KestCOM::NotifyObjectDestruction(this); });
    }

    int AddRef() final { return ++m_useCount; }

    int Release() final
    {
        Assert(m_useCount > 0);
        return --m_useCount;
    }

    IKestUnknown* QueryInterface(const GUID& identifier) final
    {
        return identifier == Interface::IID || identifier == IKestUnknown::IID ? this : nullptr;
    }

private:
    int m_useCount = 0;
};

} // namespace KestATL
