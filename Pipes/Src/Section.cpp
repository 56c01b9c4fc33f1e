/*
 * Keeps the data of one link in the shared buffer and finds room for its producer.
 * ComputeAlignment must come before Layout, which places this section and then those upstream.
 * After that, InputData and OutputSpace record grants, and Consume and Commit check against them
 * and use them up, so each needs a new request first.
 */
#include "Section.h"

#include "Arithmetic.h"
#include "Pipe.h"

#include <cstring>
#include <numeric>

void CSection::Follow(CSection& upstream)
{
    m_upstream = &upstream;
    upstream.m_downstream = this;
}

void CSection::ComputeAlignment()
{
    int granularity = ProducerNeeds().Granularity;
    if (granularity == CPump::AnyGranularity)
        granularity = ConsumerNeeds().Granularity;
    // AlignDown masks with the negated alignment, which is right only for a power of two. Sharing
    // a divisor with MaxAlignment must yield one.
    m_alignment = granularity == CPump::AnyGranularity ? 1 : std::gcd(granularity, CPump::MaxAlignment);

    for (CPump::CPortNeeds* needs : {&ProducerNeeds(), &ConsumerNeeds()})
        *needs = {std::max<int64_t>(needs->Minimum, m_alignment), m_alignment};
}

void CSection::Layout(std::span<uint8_t> buffer, int64_t begin, int64_t quota)
{
    m_buffer = buffer.data();
    m_windowBegin = AlignUp(begin);
    m_windowEnd = AlignDown(std::ssize(buffer));
    m_quota = std::min(m_windowEnd - m_windowBegin, AlignDown(quota));
    m_data = m_windowEnd;
    DropData();

    if (m_upstream != nullptr) {
        // An in-place pump shifts the border between its two sections, so both get the same window
        // and quota.
        if (Producer().m_isInPlace)
            m_upstream->Layout(buffer, begin, quota);
        else
            m_upstream->Layout(buffer, begin + MinimumBlocks(), m_quota / Producer().m_ratio);
        // A coarser alignment upstream may end lower: in a buffer of 1000 bytes, 16 ends at 992
        // and 1 at 1000, so this section starts at 992.
        m_data = std::min(m_data, UpperLimit());
    }
    Assert(m_windowBegin <= m_data && m_data <= m_windowEnd);
    // A small quota must still admit the minimum blocks of both ends, or the producer could never
    // write one.
    m_quota = std::max(m_quota, AlignUp(MinimumBlocks()));
}

int CSection::InputData(int granularity)
{
    m_inputGrant = RoundDown(m_count, CheckedGranularity(granularity));
    return static_cast<int>(m_inputGrant);
}

int CSection::OutputSpace(int64_t wanted, int granularity, Placement placement)
{
    const int unit = CheckedGranularity(granularity);
    Assert(wanted >= 0 && wanted == AlignDown(wanted));
    const int64_t limit = placement == Placement::InPlaceWithoutQuota ? wanted : std::min(wanted, QuotaLimit());

    const bool isInPlace = placement != Placement::Separate && m_upstream != nullptr;
    // In-place work skips this, since packing would move the input that the pump is about to read.
    if (!isInPlace)
        MakeRoom(limit);
    // In place, the input's own bytes count as room, because they are consumed as the output is
    // written: a gap of 16 and 100 bytes of input allow 116.
    m_outputGrant = RoundDown(std::min(limit, Room() + (isInPlace ? m_upstream->m_count : 0)), unit);
    return static_cast<int>(m_outputGrant);
}

void CSection::Consume(int64_t bytes)
{
    Assert(bytes >= 0 && bytes <= m_inputGrant && bytes == AlignDown(bytes));
    m_data += bytes;
    m_count -= bytes;
    m_inputGrant = 0;
}

void CSection::Commit(int64_t bytes)
{
    Assert(bytes >= 0 && bytes <= m_outputGrant && bytes == AlignDown(bytes));
    m_count += bytes;
    m_outputGrant = 0;
}

void CSection::DropData()
{
    m_count = 0;
    ClearGrants();
}

int64_t CSection::AttainableSpace() const
{
    // With an alignment of 1, a window from 0 to 1000, 200 bytes upstream, 100 here and 300
    // downstream, this gives 800 - 400 = 400, unless the quota is lower.
    return std::min(TopLimit() - BottomLimit(), QuotaLimit());
}

bool CSection::CanTakeMinimumBlock() const
{
    return std::max(std::min(Room(), QuotaLimit()), AttainableSpace()) >= ProducerNeeds().Minimum;
}

CPump::CPortNeeds& CSection::ProducerNeeds() const
{
    return Producer().Port(m_producer.Port, PortDirection::Output).Needs;
}

CPump::CPortNeeds& CSection::ConsumerNeeds() const
{
    return Consumer().Port(m_consumer.Port, PortDirection::Input).Needs;
}

int CSection::CheckedGranularity(int granularity) const
{
    Assert(granularity >= 0 && granularity == AlignDown(granularity));
    return granularity == CPump::AnyGranularity ? m_alignment : granularity;
}

int64_t CSection::UpperLimit() const
{
    return m_upstream != nullptr ? AlignDown(m_upstream->m_data) : m_windowEnd;
}

int64_t CSection::QuotaLimit() const
{
    // Grace lifts the quota, but only to what the int returned by OutputSpace can hold. A section
    // already above its quota gets 0.
    return m_pipe.IsInGrace() ? std::numeric_limits<int>::max() : std::max<int64_t>(m_quota - m_count, 0);
}

// Where the data could end, were the sections upstream packed.
int64_t CSection::TopLimit() const
{
    return m_upstream != nullptr ? AlignDown(m_upstream->TopLimit() - m_upstream->m_count) : m_windowEnd;
}

// Where the data would end, were this section and those downstream packed.
int64_t CSection::BottomLimit() const
{
    return m_count + AlignUp(std::max(m_windowBegin, m_downstream != nullptr ? m_downstream->BottomLimit() : 0));
}

void CSection::MakeRoom(int64_t bytes)
{
    if (Room() < bytes && m_upstream != nullptr)
        m_upstream->PushUp();
    if (Room() < bytes)
        PullDown(bytes - Room());
}

void CSection::PushUp()
{
    // The upper sections go first, so that this one finds its final limit and does not overwrite
    // them.
    if (m_upstream != nullptr)
        m_upstream->PushUp();
    MoveData(std::min(m_windowEnd, UpperLimit()) - m_count);
}

// The sections downstream move only when the gap below this one is less than is needed.
void CSection::PullDown(int64_t bytes)
{
    if (m_downstream == nullptr)
        return MoveData(m_windowBegin);

    // If 64 bytes are needed and the gap below is 40, the section downstream has to give way by
    // 24.
    const int64_t lacking = AlignUp(bytes) - (m_data - m_downstream->DataEnd());
    if (lacking > 0)
        m_downstream->PullDown(lacking);
    MoveData(std::max(m_windowBegin, AlignUp(m_downstream->DataEnd())));
}

void CSection::MoveData(int64_t position)
{
    // An empty section only changes its position.
    if (position != m_data && m_count > 0)
        std::memmove(m_buffer + position, m_buffer + m_data, m_count);
    m_data = position;
}
