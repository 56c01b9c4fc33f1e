#include "RLESkewCorrectorVertical.h"

#include "ByteOrder.h"
#include "ImageLog.h"

#include <bit>
#include <cstring>

namespace {

constexpr int KilobyteBytes = 1024;
constexpr int NoLine = -1;
constexpr int FlagBits = 8;                 // a byte flags a strip
constexpr int WordFlags = sizeof(uint64_t); // the flags that are looked at together

// Before the first run of a held line: it ends before every column, so a search to the left stops at it.
constexpr CRun LineStart{0, 0};

// The first run that ends beyond a column, from one that does.
const CRun* SeekRunBack(const CRun* beyond, int column)
{
    while (beyond[-1].End > column)
        --beyond;
    return beyond;
}

// Appends what lies between two columns to the line from outputBegin up to output, which ends at the left one or
// before. The run is the first that ends beyond the left column, and it starts before the right one; it is taken on
// to the first that ends beyond the right column.
CRun* AppendRuns(const CRun*& run, int left, int right, const CRun* outputBegin, CRun* output)
{
    const int start = std::max<int>(run->Start, left);
    if (output != outputBegin && output[-1].End == start)
        output[-1].End = run->End;
    else
        *output++ = MakeRun(start, run->End);
    while ((++run)->Start < right)
        *output++ = *run;
    if (output[-1].End > right) {
        output[-1].End = static_cast<uint16_t>(right);
        --run;
    }
    return output;
}

// Where a run is the first that ends beyond a column: the first black column from it on, beyond the line when there is
// none, and the last black column before it, or -1.

int FirstBlackFrom(const CRun* run, int column)
{
    return std::max<int>(run->Start, column);
}

int LastBlackBefore(const CRun* run, int column)
{
    return run->Start < column ? column - 1 : run[-1].End - 1;
}

// The output line where the strip of a column takes a line, and none for a column off the page.
int DueLine(std::span<const int> columnDrops, int line, int column)
{
    return column >= 0 && column < std::ssize(columnDrops) ? line + columnDrops[column] : NoLine;
}

// Eight flags, the first in the lowest byte.
uint64_t LoadFlags(const uint8_t* flags)
{
    uint64_t word;
    std::memcpy(&word, flags, sizeof(word));
    return InByteOrder(word, std::endian::little);
}

} // namespace

CRLESkewCorrectorVertical::CRLESkewCorrectorVertical(CSkewGeometry geometry, int longestLine)
    : m_geometry(std::move(geometry))
    , m_longestLine(longestLine)
    , m_isRightward(m_geometry.Tangent() < 0)
{
    const int width = m_geometry.PageSize().cx;
    const std::span<const CSkewStrip> strips = m_geometry.Strips();
    m_columnDrops.SetSize(width);
    for (const CSkewStrip& strip : strips)
        std::fill(&m_columnDrops[strip.Left], &m_columnDrops[strip.Right - 1] + 1, strip.Drop);
    // Neighbouring strips differ by one line, so their lines lie in neighbouring slots.
    for (size_t index = 1; index < strips.size(); ++index)
        Assert(std::abs(strips[index].Drop - strips[index - 1].Drop) == 1);
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
    const int64_t heldBytes = int64_t{m_geometry.StripCount()} * longestLine * RunBytes;
    ImageFileLog.Printf("CorrectSkew : Correcting. MinData = %dK.\r\n",
                        static_cast<int>((heldBytes + KilobyteBytes / 2) / KilobyteBytes));
}

void CRLESkewCorrectorVertical::Start()
{
    const int slots = m_geometry.StripCount();
    m_heldLines.SetSize(slots);
    m_dueLines.DeleteAll();
    m_dueLines.InsertCopiesAt(NoLine, 0, int64_t{2} * slots);
    m_dueStrips.DeleteAll();
    const int64_t words = (std::ssize(m_geometry.Strips()) + WordFlags - 1) / WordFlags;
    m_dueStrips.InsertCopiesAt(0, 0, words * WordFlags);
    m_nextLine = 0;
}

// Each input line completes one output line; the lines of the tail need no input.
ProcessResult CRLESkewCorrectorVertical::Process()
{
    const int outputHeight = m_geometry.ShearedSize().cy;
    if (m_nextLine == outputHeight)
        return ProcessResult::NothingMore;

    // Lines come out about as long as they go in, and a further call follows where they do not.
    const CSize size = m_geometry.PageSize();
    const int lineBytes = MaxRLELineBytes(size.cx);
    const auto room = GetOutputBlock(0, int64_t{InputData(0)} + lineBytes);
    if (std::ssize(room) < lineBytes)
        return ProcessResult::NothingMore;
    const auto input = AsRuns(GetInputBlock(0));

    RLELine line = input.data();
    CRun* const outputBegin = AsRuns(room.data());
    CRun* output = outputBegin;
    for (; m_nextLine < outputHeight && RLEBytes(outputBegin, output) <= std::ssize(room) - lineBytes; ++m_nextLine) {
        if (m_nextLine < size.cy) {
            const CRun* const end = RLESkipLines(input.subspan(line - input.data()), 1);
            if (end == nullptr)
                break;
            // The longest line may come from a stored record, and the memory limit rests on it.
            if (end - line - 1 > m_longestLine)
                return ProcessResult::Abort;
            HoldLine({line, end});
            line = end;
        }
        output = EmitLine(output);
    }
    Consume(0, RLEBytes(input.data(), line));
    Commit(0, RLEBytes(outputBegin, output));
    return output == outputBegin ? ProcessResult::NothingMore : ProcessResult::CallAgain;
}

int CRLESkewCorrectorVertical::SlotOf(int line) const
{
    const int slot = (m_isRightward ? -line : line) % m_heldLines.Size();
    return slot < 0 ? slot + m_heldLines.Size() : slot;
}

void CRLESkewCorrectorVertical::HoldLine(std::span<const CRun> line)
{
    const int slot = SlotOf(m_nextLine);
    CHeldLine& held = m_heldLines[slot];
    held.Runs.DeleteAll();
    held.Runs.Add(LineStart);
    held.Runs.Append(line);
    const int width = m_geometry.PageSize().cx;
    if (m_isRightward) {
        held.Cursor = &held.Runs[1];
        SetDue(slot, DueLine(m_columnDrops, m_nextLine, FirstBlackFrom(held.Cursor, 0)));
    } else {
        held.Cursor = &held.Runs.Last();
        SetDue(slot, DueLine(m_columnDrops, m_nextLine, LastBlackBefore(held.Cursor, width)));
    }
}

// The second copy lets the slots of an output line's strips lie side by side, from the left strip's.
void CRLESkewCorrectorVertical::SetDue(int slot, int dueLine)
{
    m_dueLines[slot] = dueLine;
    m_dueLines[slot + m_heldLines.Size()] = dueLine;
}

// A slot holds the line of its strip, or one that no output line needs any more, or none yet. The compiler makes
// several comparisons at a time, where a test for each strip would be guessed wrong often.
void CRLESkewCorrectorVertical::FlagDueStrips(int firstSlot)
{
    const int* const dueLines = &m_dueLines[firstSlot];
    uint8_t* const flags = m_dueStrips.Data();
    const int line = m_nextLine;
    const int stripCount = static_cast<int>(m_geometry.Strips().size());
    for (int strip = 0; strip < stripCount; ++strip)
        flags[strip] = dueLines[strip] == line;
}

CRun* CRLESkewCorrectorVertical::EmitLine(CRun* output)
{
    const int firstSlot = SlotOf(m_nextLine - m_geometry.Strips().front().Drop);
    FlagDueStrips(firstSlot);
    output = m_isRightward ? TakeDueStrips<true>(firstSlot, output) : TakeDueStrips<false>(firstSlot, output);
    *output++ = RLETerminator;
    return output;
}

// The strips come from the left. A strip that takes a line leaves its cursor at the first run that ends beyond the
// strip for a negative tangent, which is the first that ends beyond the left edge of the strip that takes the line
// next. For a positive tangent it leaves it at the first run that ends beyond its left edge, which is the first that
// ends beyond the strip that takes the line next. Either way the first run of that strip starts in it. The loop keeps
// the members in locals, which its stores cannot change.
template<bool IsRightward>
CRun* CRLESkewCorrectorVertical::TakeDueStrips(int firstSlot, CRun* output)
{
    const CRun* const outputBegin = output;
    const std::span<const CSkewStrip> strips = m_geometry.Strips();
    const std::span<const int> columnDrops = m_columnDrops;
    CHeldLine* const heldLines = m_heldLines.Data();
    int* const dueLines = m_dueLines.Data();
    const uint8_t* const flags = m_dueStrips.Data();
    const int slotCount = m_heldLines.Size();
    const int nextLine = m_nextLine;
    for (int word = 0; word < std::ssize(strips); word += WordFlags) {
        for (uint64_t due = LoadFlags(flags + word); due != 0; due &= due - 1) {
            const int index = word + std::countr_zero(due) / FlagBits;
            const CSkewStrip& strip = strips[index];
            const int slot = firstSlot + index < slotCount ? firstSlot + index : firstSlot + index - slotCount;
            CHeldLine& held = heldLines[slot];
            int column;
            if constexpr (IsRightward) {
                output = AppendRuns(held.Cursor, strip.Left, strip.Right, outputBegin, output);
                column = FirstBlackFrom(held.Cursor, strip.Right);
            } else {
                held.Cursor = SeekRunBack(held.Cursor, strip.Left);
                const CRun* run = held.Cursor;
                output = AppendRuns(run, strip.Left, strip.Right, outputBegin, output);
                column = LastBlackBefore(held.Cursor, strip.Left);
            }
            const int dueLine = DueLine(columnDrops, nextLine - strip.Drop, column);
            dueLines[slot] = dueLine;
            dueLines[slot + slotCount] = dueLine;
        }
    }
    return output;
}

CRLESkewCorrClockwise::CRLESkewCorrClockwise(CSkewGeometry geometry, int longestLine)
    : CRLESkewCorrectorVertical(std::move(geometry), longestLine)
{
    Assert(Geometry().Tangent() < 0);
}

CRLESkewCorrCounterclockwise::CRLESkewCorrCounterclockwise(CSkewGeometry geometry, int longestLine)
    : CRLESkewCorrectorVertical(std::move(geometry), longestLine)
{
    Assert(Geometry().Tangent() > 0);
}
