#pragma once

#include "PipeLine.h"
#include "Pixels.h"

#include <functional>

// Delivers bytes, at most one piece in a pass. The piece is rounded up to the consumer's alignment.
class CBytesSourcePump : public CPump {
public:
    explicit CBytesSourcePump(Bytes bytes, int pieceBytes = std::numeric_limits<int>::max());

    ProcessResult Process() override;

private:
    Bytes m_bytes;
    int m_pieceBytes;
    size_t m_position = 0;
};

// Appends all its input to the caller's bytes.
class CBytesSinkPump : public CPump {
public:
    explicit CBytesSinkPump(Bytes& bytes);

    ProcessResult Process() override;

private:
    Bytes& m_bytes;
};

struct CPipeShape {
    int Capacity = 0x80000;
    int PieceBytes = std::numeric_limits<int>::max();
};

using CPumpMaker = std::function<std::unique_ptr<CPump>()>;

// These run one pipe, and throw unless the run is complete. A null pump in the middle is no stage at all.
Bytes RunPump(std::unique_ptr<CPump> pump, const Bytes& input, CPipeShape shape = {});
Bytes RunSource(std::unique_ptr<CPump> source, CPipeShape shape = {});
void RunSink(std::unique_ptr<CPump> sink, const Bytes& input, CPipeShape shape = {});

// Run a new pump in a large pipe, in the smallest one and with input in odd pieces; expect the same bytes from all, and
// return them.
Bytes RunInEveryPipe(const CPumpMaker& makePump, const Bytes& input);
Bytes RunSourceInEveryPipe(const CPumpMaker& makeSource);
