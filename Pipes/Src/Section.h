#pragma once

#include "Pump.h"

// One link of a pipe: the bytes that a producer has written and its consumer has not yet read.
//
// The sections of a pipe are stacked in its buffer, the most downstream one lowest. Each holds its data in one block,
// written at the upper end and read at the lower one, so a pump that works in place hands bytes on by moving the border
// between its two sections. When a producer lacks room, the sections upstream are packed towards the top of the buffer,
// and then those downstream towards its bottom.
//
//     bottom | sink's input ... | free | converter's input ... | free | top
//
// Each section's window begins higher than that of the section below by the minimum blocks needed there, so no producer
// can take the room that the pumps after it need to go on.
class CSection : public CHeapObject {
public:
    struct CEnd {
        CPump* Pump = nullptr;
        int Port = 0;
    };

    enum class Placement { Separate, InPlace, InPlaceWithoutQuota };

    explicit CSection(const CPipe& pipe)
        : m_pipe(pipe)
    {
    }

    void Attach(PortDirection direction, CEnd end)
    {
        (direction == PortDirection::Input ? m_consumer : m_producer) = end;
    }
    void Follow(CSection& upstream);

    CPump& Producer() const { return *m_producer.Pump; }
    CPump& Consumer() const { return *m_consumer.Pump; }

    // Also raises the minimum blocks of both ends to the alignment.
    void ComputeAlignment();

    // What the buffer needs for this section beyond the pipe's capacity.
    int64_t ReservedBytes() const { return MinimumBlocks() + m_alignment; }

    // Empties this section and those upstream, and gives them their windows from the offset to the end of the buffer.
    void Layout(std::span<uint8_t> buffer, int64_t begin, int64_t quota);

    int Alignment() const { return m_alignment; }
    int64_t Count() const { return m_count; }
    const uint8_t* InputPtr() const { return m_buffer + m_data; }
    uint8_t* OutputPtr() const { return m_buffer + DataEnd(); }

    int InputData(int granularity);
    int OutputSpace(int64_t wanted, int granularity, Placement placement);
    void Consume(int64_t bytes);
    void Commit(int64_t bytes);
    void ClearGrants() { m_inputGrant = m_outputGrant = 0; }
    void DropData();

    // The room that could be granted, were the buffer compacted.
    int64_t AttainableSpace() const;
    bool CanTakeMinimumBlock() const;

private:
    CPump::CPortNeeds& ProducerNeeds() const;
    CPump::CPortNeeds& ConsumerNeeds() const;
    int64_t MinimumBlocks() const { return ProducerNeeds().Minimum + ConsumerNeeds().Minimum; }
    int CheckedGranularity(int granularity) const;

    int64_t AlignDown(int64_t value) const { return value & -m_alignment; }
    int64_t AlignUp(int64_t value) const { return AlignDown(value + m_alignment - 1); }

    int64_t DataEnd() const { return m_data + m_count; }
    int64_t UpperLimit() const;
    int64_t Room() const { return UpperLimit() - DataEnd(); }
    int64_t QuotaLimit() const;
    int64_t TopLimit() const;
    int64_t BottomLimit() const;

    void MakeRoom(int64_t bytes);
    void PushUp();
    void PullDown(int64_t bytes);
    void MoveData(int64_t position);

    const CPipe& m_pipe;
    CEnd m_producer;
    CEnd m_consumer;
    CSection* m_upstream = nullptr;
    CSection* m_downstream = nullptr;

    // Positions are offsets into the buffer. They, the counts and the quota are multiples of the alignment.
    uint8_t* m_buffer = nullptr;
    int m_alignment = 1;
    int64_t m_windowBegin = 0;
    int64_t m_windowEnd = 0;
    int64_t m_data = 0;
    int64_t m_count = 0;
    int64_t m_quota = 0; // the most data that the section holds outside grace
    int64_t m_inputGrant = 0;
    int64_t m_outputGrant = 0;
};
