#pragma once

#include "Pixels.h"

#include <bit>

// An input of the fuzzer, read as a series of decisions. When it is used up, each of them takes its first option.
//
// The order in which a function's arguments are evaluated differs between compilers. So that an input means the same to
// all, a call has one argument at most that makes a choice; the elements of a braced list are safe.
class CChoices {
public:
    explicit CChoices(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    bool IsUsedUp() const { return m_bytes.empty(); }

    // As many of them as are left.
    std::span<const uint8_t> TakeBytes(size_t count);
    std::span<const uint8_t> TakeRest() { return TakeBytes(m_bytes.size()); }

    // Both ends are included. It takes as many bytes as the range needs.
    int Between(int least, int most);

    bool YesOrNo() { return Between(0, 1) == 1; }
    bool Rarely();

    // Mostly up to the usual value; rarely of any magnitude up to the most.
    int Usually(int least, int usual, int most);

    template<class T>
    T OneOf(std::initializer_list<T> options)
    {
        return options.begin()[Between(0, static_cast<int>(options.size()) - 1)];
    }

    template<class Enumeration>
    Enumeration UpTo(Enumeration last)
    {
        return static_cast<Enumeration>(Between(0, ToNumber(last)));
    }

    template<class Flags>
    Flags SomeOf(Flags all)
    {
        return UpTo(Flags{std::bit_ceil(ToNumber(all) + 1) - 1}) & all;
    }

private:
    std::span<const uint8_t> m_bytes;
};

Bytes Joined(Bytes first, std::span<const uint8_t> second);
