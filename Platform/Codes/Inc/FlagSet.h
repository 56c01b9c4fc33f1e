#pragma once

#include <type_traits>

// Specialize this as true to give an enumeration of bits the operators below.
template<class Enum>
inline constexpr bool IsFlagSet = false;

template<class Enum>
concept FlagSet = IsFlagSet<Enum>;

// The fixed value of a code or a set of flags.
template<class Enum>
constexpr auto ToNumber(Enum code)
{
    return static_cast<std::underlying_type_t<Enum>>(code);
}

template<FlagSet Flags>
constexpr Flags operator|(Flags first, Flags second)
{
    return static_cast<Flags>(ToNumber(first) | ToNumber(second));
}

template<FlagSet Flags>
constexpr Flags operator&(Flags first, Flags second)
{
    return static_cast<Flags>(ToNumber(first) & ToNumber(second));
}

template<FlagSet Flags>
constexpr Flags operator~(Flags flags)
{
    return static_cast<Flags>(~ToNumber(flags));
}

template<FlagSet Flags>
constexpr Flags& operator|=(Flags& flags, Flags added)
{
    return flags = flags | added;
}

template<FlagSet Flags>
constexpr Flags& operator&=(Flags& flags, Flags kept)
{
    return flags = flags & kept;
}

template<FlagSet Flags>
constexpr bool HasAll(Flags flags, Flags wanted)
{
    return (flags & wanted) == wanted;
}

template<FlagSet Flags>
constexpr bool HasAny(Flags flags, Flags wanted)
{
    return (flags & wanted) != Flags{};
}

// The flags when the condition holds, else none.
template<FlagSet Flags>
constexpr Flags FlagIf(bool condition, Flags flags)
{
    return condition ? flags : Flags{};
}
