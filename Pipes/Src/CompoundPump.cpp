#include "CompoundPump.h"

#include "Pipe.h"

CCompoundPump& CCompoundPump::AddChild(std::unique_ptr<CPump> pump)
{
    if (pump != nullptr)
        AdoptChild(std::move(pump));
    return *this;
}

void CCompoundPump::Connect(int /*port*/, PortDirection direction, const CPumpLink& link)
{
    Assert(HasChildren());
    if (direction == PortDirection::Input) {
        Children().First()->Connect(0, direction, link);
        Chain(Children().First()->Next(), link.Pipe);
    } else {
        // As the source of a pipe it has no input by which it could have been chained. Its first child takes its role.
        if (!m_isChained)
            Chain(Children().First(), link.Pipe);
        Children().Last()->Connect(0, direction, link);
    }
}

void CCompoundPump::Chain(CPump* firstChild, CPipe& pipe)
{
    for (CPump* child = firstChild; child != nullptr; child = child->Next())
        pipe.Append(*child, 0);
    m_isChained = true;
}
