/*
 * Keeps one flag set, changed through the interface and readable by derived classes through
 * Attributes.
 */
#pragma once

#include "FlagSet.h"

namespace KestATL {

// Implements the IBinaryAttributes that Interface derives from.
template<class Interface, class Flags>
class CSimpleBinaryAttributesImpl : public Interface {
public:
    bool HasAttributes(Flags mask) final { return HasAll(m_flags, mask); }
    // Bits outside the mask stay: 0x5 with mask 0x3 becomes 0x7 when on, 0x4 when off.
    void SetAttributes(Flags mask, bool isOn) final { m_flags = isOn ? m_flags | mask : m_flags & ~mask; }
    Flags GetAttributes() final { return m_flags; }
    void SetAllAttributes(Flags flags) final { m_flags = flags; }

protected:
    Flags Attributes() const { return m_flags; }

private:
    // The braces zero it, so a new object starts with no flag.
    Flags m_flags{};
};

} // namespace KestATL
