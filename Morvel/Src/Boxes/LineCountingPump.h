#pragma once

#include "Pump.h"

// The base of the pumps that pass on, drop or add lines by their number, without looking at the pixels.
class CLineCountingPump : public CPump {
public:
    void Start() override { m_line = 0; }

protected:
    static constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();

    // For run-length lines. These are passed on in any pieces, so their width need not be known.
    CLineCountingPump();

    // For lines of a fixed size.
    explicit CLineCountingPump(int lineBytes);

    // The lines passed on, dropped and added so far.
    int64_t Line() const { return m_line; }

    // Each does what it can until Line() reaches the end. An added line of fixed size is made of copies of the fill
    // pixel, and an added run-length line is empty.
    ProcessResult PassLinesUntil(int64_t end);
    ProcessResult DropLinesUntil(int64_t end);
    ProcessResult AddLinesUntil(int64_t end, std::span<const uint8_t> fillPixel);

private:
    int64_t CountLinesUntil(int64_t end, std::span<const uint8_t> block);

    bool m_isRunLength;
    int m_unitBytes; // a run, or a line
    int64_t m_line = 0;
};
