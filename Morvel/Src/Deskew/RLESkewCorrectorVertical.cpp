#include "RLESkewCorrectorVertical.h"

#include "ImageLog.h"

namespace {

constexpr int KilobyteBytes = 1024;

// The first run that ends beyond a column, or the terminator. The search goes either way from a run nearby.
const CRun* SeekRun(RLELine line, const CRun* nearby, int column)
{
    while (nearby != line && nearby[-1].End > column)
        --nearby;
    while (nearby->End <= column)
        ++nearby;
    return nearby;
}

// Appends what lies between two columns to the line from outputBegin up to output, which ends at the left one or
// before. Takes the run on to the first that ends beyond the right column.
CRun* AppendRuns(const CRun*& run, int left, int right, const CRun* outputBegin, CRun* output)
{
    if (run->Start >= right)
        return output;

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

int LastBlackBefore(RLELine line, const CRun* run, int column)
{
    if (run->Start < column)
        return column - 1;
    return run == line ? -1 : run[-1].End - 1;
}

} // namespace

CRLESkewCorrectorVertical::CRLESkewCorrectorVertical(CSkewGeometry geometry, int longestLine)
    : m_geometry(std::move(geometry))
    , m_longestLine(longestLine)
    , m_isRightward(m_geometry.Tangent() < 0)
{
    const int width = m_geometry.PageSize().cx;
    m_columnDrops.SetSize(width);
    for (const CSkewStrip& strip : m_geometry.Strips())
        std::fill(&m_columnDrops[strip.Left], &m_columnDrops[strip.Right - 1] + 1, strip.Drop);
    SetInput(0, {MaxRLELineBytes(width), RunBytes});
    SetOutput(0, {MaxRLELineBytes(width), RunBytes});
    const int64_t heldBytes = int64_t{m_geometry.StripCount()} * longestLine * RunBytes;
    ImageFileLog.Printf("CorrectSkew : Correcting. MinData = %dK.\r\n",
                        static_cast<int>((heldBytes + KilobyteBytes / 2) / KilobyteBytes));
}

void CRLESkewCorrectorVertical::Start()
{
    m_heldLines.SetSize(m_geometry.StripCount());
    for (CHeldLine& held : m_heldLines)
        held.Due = NoLine;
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

void CRLESkewCorrectorVertical::HoldLine(std::span<const CRun> line)
{
    CHeldLine& held = m_heldLines[m_nextLine % m_heldLines.Size()];
    held.Runs.DeleteAll();
    held.Runs.Append(line);
    const CRun* const first = held.Runs.Data();
    const int width = m_geometry.PageSize().cx;
    if (m_isRightward) {
        held.Cursor = first;
        SetDue(held, m_nextLine, FirstBlackFrom(first, 0));
    } else {
        held.Cursor = SeekRun(first, &held.Runs[held.Runs.Size() - 1], width);
        SetDue(held, m_nextLine, LastBlackBefore(first, held.Cursor, width));
    }
}

void CRLESkewCorrectorVertical::SetDue(CHeldLine& held, int line, int column) const
{
    held.Due = column >= 0 && column < m_columnDrops.Size() ? line + m_columnDrops[column] : NoLine;
}

CRun* CRLESkewCorrectorVertical::EmitLine(CRun* output)
{
    const CRun* const outputBegin = output;
    const int newestSlot = m_nextLine % m_heldLines.Size();
    for (const CSkewStrip& strip : m_geometry.Strips()) {
        // The slot holds the line of the strip, or one that no output line needs any more, or none yet.
        const int slot = newestSlot - strip.Drop;
        CHeldLine& held = m_heldLines[slot < 0 ? slot + m_heldLines.Size() : slot];
        if (held.Due != m_nextLine)
            continue;

        const int line = m_nextLine - strip.Drop;
        const CRun* run = SeekRun(held.Runs.Data(), held.Cursor, strip.Left);
        if (m_isRightward) {
            output = AppendRuns(run, strip.Left, strip.Right, outputBegin, output);
            held.Cursor = run;
            SetDue(held, line, FirstBlackFrom(run, strip.Right));
        } else {
            held.Cursor = run;
            output = AppendRuns(run, strip.Left, strip.Right, outputBegin, output);
            SetDue(held, line, LastBlackBefore(held.Runs.Data(), held.Cursor, strip.Left));
        }
    }
    *output++ = RLETerminator;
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
