// Each code is found by one look-up on as many bits as the longest code has. The seven vertical modes, which are most
// of a page of text, share one path, so that no branch depends on which of them it is.

#include "CcittLineDecoder.h"

#include "CcittCodes.h"

namespace {

using Position = CChangeLine::Position;

// The end of a line's changes, and whether any two of them are equal.
struct CDecodedLine {
    Position* End;
    bool HasEmptyRuns;
};

// A length of 0 means that no code begins with those bits.
struct CRunLookup {
    uint16_t Length : 4;
    uint16_t Run : 12;
};

enum class Mode : uint8_t { Invalid, Vertical, Horizontal, Pass };

struct alignas(uint32_t) CModeLookup {
    uint8_t Length;
    Mode Kind;
    int8_t Offset; // of a vertical mode
};

// Gives the entry to every index that begins with the code.
template<class Entry, size_t Size>
constexpr void Enter(std::array<Entry, Size>& table, CCcittCode code, Entry entry)
{
    const size_t count = Size >> code.Length;
    std::fill_n(table.begin() + code.Value * count, count, entry);
}

consteval auto MakeRunLookup(RunColor color)
{
    std::array<CRunLookup, 1 << MaxRunCodeBits> table{};
    const CRunCodes& codes = RunCodes[ToNumber(color)];
    for (int i = 0; i < std::ssize(codes); ++i)
        Enter(table, codes[i], {codes[i].Length, static_cast<uint16_t>(GetCodedRun(i))});
    return table;
}

consteval auto MakeModeLookup()
{
    std::array<CModeLookup, 1 << MaxModeCodeBits> table{};
    Enter(table, PassCode, {PassCode.Length, Mode::Pass, 0});
    Enter(table, HorizontalCode, {HorizontalCode.Length, Mode::Horizontal, 0});
    for (int i = 0; i < std::ssize(VerticalCodes); ++i) {
        const auto offset = static_cast<int8_t>(i - MaxVerticalOffset);
        Enter(table, VerticalCodes[i], {VerticalCodes[i].Length, Mode::Vertical, offset});
    }
    return table;
}

constexpr std::array RunLookups{MakeRunLookup(RunColor::White), MakeRunLookup(RunColor::Black)};
constexpr auto ModeLookup = MakeModeLookup();

// A refill serves a horizontal mode with its two terminating codes, and leaves enough for the code of the next mode;
// only a make-up code needs another.
static_assert(MaxModeCodeBits + 2 * MaxRunCodeBits + MaxModeCodeBits <= CBitReader::RefillBits);

// Returns the end of the run that begins at the position.
[[gnu::always_inline]] inline int DecodeRun(CBitReader& bits, RunColor color, int position, int width)
{
    for (;;) {
        const CRunLookup code = RunLookups[ToNumber(color)][bits.Peek(MaxRunCodeBits)];
        bits.Skip(code.Length);
        position += code.Run;
        bits.CheckData(code.Length != 0 && position <= width);
        if (code.Run < MakeupStep) [[likely]]
            return position;
        bits.Refill();
    }
}

// An empty white run and the empty black one after it leave no change at all, as fax files are commonly read. Any
// other empty run stays.
CDecodedLine DecodeRuns(CBitReader& source, Position* changes, const Position* limit, int width)
{
    CBitReader bits = source;
    bool hasEmptyRuns = false;
    for (int position = 0;;) {
        bits.Refill();
        const int whiteEnd = DecodeRun(bits, RunColor::White, position, width);
        bits.CheckData(changes != limit);
        *changes++ = static_cast<Position>(whiteEnd);
        if (whiteEnd == width)
            break;

        bits.Refill();
        const int blackEnd = DecodeRun(bits, RunColor::Black, whiteEnd, width);
        if (blackEnd == position) {
            --changes;
            continue;
        }
        // Either run is empty where it ends at the change before it; the line's first white run has none.
        hasEmptyRuns |= (whiteEnd == position && position != 0) || blackEnd == whiteEnd;
        bits.CheckData(changes != limit);
        *changes++ = static_cast<Position>(blackEnd);
        if (blackEnd == width)
            break;
        position = blackEnd;
    }
    source = bits;
    return {changes, hasEmptyRuns};
}

// The names a0, a1, a2 and b1 are those of T.4.
CDecodedLine DecodeModes(CBitReader& source, const Position* b1, Position* const begin, const Position* limit,
                         int width)
{
    CBitReader bits = source;
    Position* end = begin;
    int lowest = 0; // where the next change may lie: the last one, or a0 after a pass
    bool hasEmptyRuns = false;
    const auto addChange = [&](int position) {
        // Only a change that lies at the lowest can equal the one before it.
        if (position <= lowest) [[unlikely]]
            hasEmptyRuns |= position == end[-1];
        bits.CheckData(position >= lowest && position <= width && end != limit);
        *end++ = static_cast<Position>(lowest = position);
        return position < width;
    };

    // A mode's code is looked up in the bits that the last mode left, so that the refill behind them, which waits for
    // the length of the code before, is done beside the look-up and not before it.
    bits.Refill();
    for (int a0 = 0;;) {
        const CModeLookup mode = ModeLookup[bits.Peek(MaxModeCodeBits)];
        bits.Refill();
        bits.Skip(mode.Length);
        if (mode.Kind == Mode::Vertical) [[likely]] {
            a0 = *b1 + mode.Offset;
            if (!addChange(a0))
                break;
            b1 = FindB1AfterChange(b1, a0);
        } else if (mode.Kind == Mode::Horizontal) {
            const RunColor color{static_cast<int>((end - begin) & 1)};
            const int a1 = DecodeRun(bits, color, a0, width);
            a0 = DecodeRun(bits, Opposite(color), a1, width);
            if (!addChange(a1) || !addChange(a0))
                break;
            b1 = FindB1(b1, a0);
        } else {
            bits.CheckData(mode.Kind == Mode::Pass);
            a0 = lowest = b1[1];
            if (a0 == width)
                break;
            // b1 is the next pair's first change. Where an empty run above puts that at a0, it is passed like any other
            // change that does not lie right of a0, but only once the line has a change, as fax files are commonly
            // read.
            b1 += 2;
            if (end != begin)
                b1 = FindB1(b1, a0);
        }
    }
    source = bits;
    return {end, hasEmptyRuns};
}

} // namespace

CCcittLineDecoder::CCcittLineDecoder(CReadStrips& strips, int width)
    : m_strips(strips)
    , m_width(width)
    , m_bits(strips)
    , m_reference(width)
    , m_coding(width)
{
}

void CCcittLineDecoder::StartStrip()
{
    m_bits = CBitReader(m_strips);
    m_reference.MakeWhite();
}

const CChangeLine& CCcittLineDecoder::DecodeOneDimensional()
{
    const auto [end, hasEmptyRuns] = DecodeRuns(m_bits, m_coding.Begin(), m_coding.Limit(), m_width);
    return EndLine(end, hasEmptyRuns);
}

const CChangeLine& CCcittLineDecoder::DecodeTwoDimensional()
{
    const auto [end, hasEmptyRuns] =
        DecodeModes(m_bits, m_reference.Begin(), m_coding.Begin(), m_coding.Limit(), m_width);
    return EndLine(end, hasEmptyRuns);
}

const CChangeLine& CCcittLineDecoder::EndLine(Position* end, bool hasEmptyRuns)
{
    m_bits.CheckNotBeyondEnd();
    m_coding.SetEnd(end, hasEmptyRuns);
    m_reference.Swap(m_coding);
    return m_reference;
}
