// The debugger trace of a pump's step.

#include "Pump.h"
#include "Section.h"

using enum PortDirection;

namespace {

constexpr size_t NameColumns = 32;

// TraceStep indexes this by the number of the state, so the order must follow PumpState.
constexpr std::array StateWords{"Null", "Complete", "Can't do", "Ok", "Break", "Abort"};

} // namespace

CPump::CPortLevels CPump::GetPortLevels() const
{
    CPortLevels levels;
    if (const CSection* const input = GetPortSection(0, Input))
        levels.InputData = input->Count();
    if (const CSection* const output = GetPortSection(0, Output)) {
        levels.OutputData = output->Count();
        // This is the space after packing, not the gap that happens to be free now.
        levels.OutputSpace = output->AttainableSpace();
    }
    return levels;
}

std::string CPump::TraceName() const
{
    // The recursion stops at a direct child of the root, whose own name is left out. The pump must
    // therefore have a parent.
    return Parent() == &GetRoot() ? GetRuntimeClass() : Parent()->TraceName() + "::" + GetRuntimeClass();
}

void CPump::TraceStep(const CPortLevels& before) const
{
    std::string name = TraceName();
    // Short names are padded to 32 columns; one of 40 characters gets 41, so a space still follows
    // it.
    name.resize(std::max(name.size() + 1, NameColumns), ' ');
    Trace(Format("%s\t\t\t\t%s\r\n", name.c_str(), StateWords[ToNumber(m_state)]));

    const CPortLevels after = GetPortLevels();
    if (IsPortConnected(0, Input))
        Trace(Format("\tInput:\t\tdata = %ld, %ld\r\n", before.InputData, after.InputData));
    if (IsPortConnected(0, Output)) {
        Trace(Format("\tOutput:\t\tdata = %ld, %ld; space = %ld, %ld\r\n", before.OutputData, after.OutputData,
                     before.OutputSpace, after.OutputSpace));
    }
}
