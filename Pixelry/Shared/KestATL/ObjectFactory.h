/*
 * Turns a plain creator function into a class factory object: CreateFactory binds the creator of
 * one class to it, and CreateInstance does no more than call that function.
 */
#pragma once

#include "KestComObject.h"

namespace KestATL {

// Hands out a new object with one reference.
using CObjectCreator = void (*)(IKestUnknown** object);

class CObjectFactory : public IObjectFactory, public CKestComObjectRoot {
public:
    using InterfaceMap = CInterfaceMap<IObjectFactory>;

    explicit CObjectFactory(CObjectCreator creator)
        : m_creator(creator)
    {
        Assert(creator != nullptr);
    }

    void CreateInstance(IKestUnknown* /*outer*/, IKestUnknown** object) override { m_creator(object); }

private:
    CObjectCreator m_creator;
};

// Detach hands the factory's reference to the caller, who must release it.
template<class Class>
void CreateFactory(IKestUnknown** factory)
{
    *factory = CKestComObject<CObjectFactory>::Create(&CreateInstance<Class>).Detach();
}

} // namespace KestATL
