#include "ReadLZW.h"

namespace {

constexpr int ClearCode = 256;
constexpr int EndCode = 257;
constexpr int FirstFreeCode = 258;

} // namespace

CReadLZW::CReadLZW(const CTiffImage& directory, CLineRange lines)
    : CStripDecoder(directory, lines)
    , m_bits(m_strips)
{
    for (int code = 0; code < ClearCode; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        m_strings[code] = {.Prefix = 0, .Length = 1, .FirstByte = byte, .LastByte = byte};
    }
}

void CReadLZW::StartStrip(const CTiffRange& strip)
{
    CStripDecoder::StartStrip(strip);
    m_bits = CBitReader(m_strips);
    m_nextFreeCode = FirstFreeCode;
}

int CReadLZW::DecodeLine(std::span<uint8_t> line)
{
    for (std::span<uint8_t> rest = DeliverPending(line); !rest.empty();) {
        const int code = ReadCode();
        if (code == EndCode)
            continue;
        AddString(code);
        const size_t length = m_strings[code].Length;
        if (length <= rest.size()) {
            WriteString(code, rest.data());
            rest = rest.subspan(length);
        } else {
            WriteString(code, m_crossing.data());
            m_pending = std::span(m_crossing).first(length);
            rest = DeliverPending(rest);
        }
    }
    m_bits.CheckNotBeyondEnd();
    return static_cast<int>(line.size());
}

void CReadLZW::FinishStrip()
{
    m_strips.CheckData(m_pending.empty());

    // Some writers leave out the end code, which loses nothing when the strip ends there.
    m_bits.Refill();
    if (m_bits.Holds(CodeBits()))
        m_strips.CheckData(ReadCode() == EndCode);
    m_bits.CheckNotBeyondEnd();
}

// The codes widen one code early, since the newest string still lacks its last byte.
int CReadLZW::CodeBits() const
{
    return static_cast<int>(std::bit_width(static_cast<unsigned>(m_nextFreeCode)));
}

// The next code of a string, or the end code, behind which a new stream may begin on the next byte.
int CReadLZW::ReadCode()
{
    for (;;) {
        m_strips.CheckData(m_nextFreeCode < TableSize);
        m_bits.Refill();
        const auto code = static_cast<int>(m_bits.Read(CodeBits()));
        m_strips.CheckData(code < m_nextFreeCode);

        if (code == ClearCode || code == EndCode)
            m_nextFreeCode = FirstFreeCode;
        if (code == EndCode)
            m_bits.SkipToByte();
        if (code != ClearCode)
            return code;
    }
}

// Completes the newest string, which may be this code's own, and begins the next.
void CReadLZW::AddString(int code)
{
    const uint8_t firstByte = m_strings[code].FirstByte;
    m_strings[m_nextFreeCode - 1].LastByte = firstByte;
    m_strings[m_nextFreeCode++] = {.Prefix = static_cast<uint16_t>(code),
                                   .Length = static_cast<uint16_t>(m_strings[code].Length + 1),
                                   .FirstByte = firstByte,
                                   .LastByte = 0};
}

void CReadLZW::WriteString(int code, uint8_t* output) const
{
    for (int i = m_strings[code].Length; i-- > 0;) {
        const CString string = m_strings[code];
        output[i] = string.LastByte;
        code = string.Prefix;
    }
}

// Returns the room that is left.
std::span<uint8_t> CReadLZW::DeliverPending(std::span<uint8_t> room)
{
    const size_t count = std::min(m_pending.size(), room.size());
    std::copy_n(m_pending.begin(), count, room.begin());
    m_pending = m_pending.subspan(count);
    return room.subspan(count);
}
