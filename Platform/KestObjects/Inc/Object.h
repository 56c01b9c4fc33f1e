#pragma once

#include "Heap.h"

#include <string>

namespace KestObjects {

// The base of polymorphic objects that have an identity: they live on the current heap and are never copied.
class CObject : public CHeapObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject();

    // The name of the object's most derived class.
    std::string GetRuntimeClass() const;
};

} // namespace KestObjects
