#pragma once

#include <array>
#include <compare>
#include <cstdint>

// Names a class or an interface.
struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    constexpr auto operator<=>(const GUID&) const = default;
};

// The identifiers of the registry's own interfaces differ in their first word only.
constexpr GUID MakeKestComIdentifier(uint32_t firstWord)
{
    return {firstWord, 0x9E43, 0x11D2, {0xB4, 0x68, 0x00, 0x80, 0x48, 0xAE, 0x8D, 0x99}};
}

// The base of every interface of a component object. An object is used on one thread at a time.
class IKestUnknown {
public:
    static constexpr GUID IID = MakeKestComIdentifier(0x232C8000);

    // Both return the new count of references. An object that no parent owns is destroyed when that reaches 0.
    virtual int AddRef() = 0;
    virtual int Release() = 0;

    // The object's interface of that identifier, or null. No reference is added.
    virtual IKestUnknown* QueryInterface(const GUID& identifier) = 0;

protected:
    ~IKestUnknown() = default;
};

// Null when the object is null or lacks the interface. No reference is added.
template<class Interface>
Interface* QueryInterface(IKestUnknown* object)
{
    return object != nullptr ? static_cast<Interface*>(object->QueryInterface(Interface::IID)) : nullptr;
}
