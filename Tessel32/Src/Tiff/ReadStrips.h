#pragma once

#include "File.h"
#include "FilePumps.h"
#include "TiffPage.h"

class CTiffImage;

// The bytes that a decoder may take for each strip: plain rows, or as many as the strip's size. A strip whose size is
// not known runs on to the next one, and takes its first byte at least.
CArray<CFileRange> GetStripExtents(const CTiffPage& page, int64_t fileLength);

// Whether a byte lies in two of the ranges.
bool HasSharedBytes(CArray<CFileRange> extents);

// Strips that share their bytes would let a small file claim a page of any cost, so each byte may serve one strip only.
// The strip decoders refuse such a page, and its strips are not copied.
bool HasSharedStripBytes(const CTiffPage& page, int64_t fileLength);

// The bytes of one strip after another, with their first bit highest. They are read through a file of its own, in
// large blocks that serve many small strips. A strip ends at its size, or at the end of the file: nothing is made up.
class CReadStrips {
public:
    explicit CReadStrips(const CTiffImage& directory);

    void Open();
    void Close() { m_file.Abort(); }

    void StartStrip(int64_t offset, int64_t size);

    // Takes all of the strip that is at hand, which stays valid until the next call. Empty only at the strip's end.
    std::span<const uint8_t> ReadBlock();

    // These raise when the strip ends first.
    void Read(std::span<uint8_t> bytes);

    uint8_t ReadByte()
    {
        if (m_atHand.empty())
            CheckData(Fetch());
        return Take(1).front();
    }

    // Reads nothing.
    void Skip(int64_t count);

    // For the decoders too: the file is invalid unless the condition holds.
    void CheckData(bool isValid, std::source_location location = std::source_location::current()) const
    {
        if (!isValid) [[unlikely]]
            RaiseInvalid(location);
    }

private:
    [[noreturn, gnu::cold]] void RaiseInvalid(std::source_location location) const;

    // Puts more of the strip at hand, when nothing is; false at its end.
    bool Fetch();
    void FillBuffer();

    std::span<const uint8_t> Take(size_t count)
    {
        const auto bytes = m_atHand.first(count);
        m_atHand = m_atHand.subspan(count);
        return bytes;
    }

    const CTiffImage& m_directory;
    CFileExt m_file;
    int64_t m_readAheadEnd = 0;
    CArray<uint8_t> m_buffer;
    int64_t m_bufferPosition = 0;
    std::span<const uint8_t> m_atHand;
    int64_t m_position = 0; // behind what is at hand
    int64_t m_stripEnd = 0;
};
