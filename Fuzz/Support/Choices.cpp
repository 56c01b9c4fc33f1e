/*
 * Decodes numbers from the front of the input, where each draw shortens what is left for the next.
 */
#include "Choices.h"

#include <climits>

std::span<const uint8_t> CChoices::TakeBytes(size_t count)
{
    const auto taken = m_bytes.first(std::min(count, m_bytes.size()));
    m_bytes = m_bytes.subspan(taken.size());
    return taken;
}

int CChoices::Between(int least, int most)
{
    Assert(least <= most);
    const uint64_t range = int64_t{most} - least;
    uint64_t number = 0;
    int shift = 0;
    // Between(1, 16) has a range of 15, so it takes one byte, and byte 20 gives 1 + 20 % 16 = 5.
    // Equal ends take none. Missing bytes count as zero.
    for (const uint64_t byte : TakeBytes(CeilDiv(static_cast<int>(std::bit_width(range)), CHAR_BIT)))
        number |= byte << std::exchange(shift, shift + CHAR_BIT);
    return static_cast<int>(least + static_cast<int64_t>(number % (range + 1)));
}

bool CChoices::Rarely()
{
    constexpr int Odds = 16;
    return Between(1, Odds) == Odds;
}

int CChoices::Usually(int least, int usual, int most)
{
    if (!Rarely())
        return Between(least, usual);
    // Needs most > 0. For 1000, a shift of 3 gives 125, less up to 62.
    const int magnitude = most >> Between(0, static_cast<int>(std::bit_width(static_cast<unsigned>(most))) - 1);
    return std::max(least, magnitude - Between(0, std::min(magnitude / 2, UINT8_MAX)));
}

Bytes Joined(Bytes first, std::span<const uint8_t> second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
