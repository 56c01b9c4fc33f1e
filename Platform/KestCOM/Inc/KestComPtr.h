#pragma once

#include "Errors.h"
#include "KestUnknown.h"

#include <concepts>
#include <utility>

// Holds one reference to a component object.
template<class Object>
class KestComPtr {
public:
    KestComPtr() = default;

    // Adds a reference of its own.
    KestComPtr(Object* object)
        : m_object(object)
    {
        if (m_object != nullptr)
            m_object->AddRef();
    }

    KestComPtr(const KestComPtr& other)
        : KestComPtr(other.Get())
    {
    }

    template<std::derived_from<Object> Derived>
    KestComPtr(const KestComPtr<Derived>& other)
        : KestComPtr(other.Get())
    {
    }

    KestComPtr(KestComPtr&& other) noexcept
        : m_object(other.Detach())
    {
    }

    KestComPtr& operator=(KestComPtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    ~KestComPtr()
    {
        if (m_object != nullptr)
            m_object->Release();
    }

    Object* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    Object* operator->() const { return &**this; }

    Object& operator*() const
    {
        KestObjects::Assert(m_object != nullptr);
        return *m_object;
    }

    // For an operation that hands out an object with a reference. The pointer must be empty.
    Object** Out()
    {
        KestObjects::Assert(m_object == nullptr);
        return &m_object;
    }

    // Hands the reference on.
    [[nodiscard]] Object* Detach() noexcept { return std::exchange(m_object, nullptr); }

private:
    Object* m_object = nullptr;
};
