#pragma once

#include "JpegCodec.h"
#include "JpegFileSource.h"
#include "JpegFrame.h"

#include <array>
#include <bitset>

// Decodes one stream of a file, which it opens for itself, into JPEG lines. The steps are taken in this order.
class CJpegDecompressor : public CJpegCodec<jpeg_decompress_struct> {
public:
    explicit CJpegDecompressor(const CUnicodeString& fileName);

    CJpegFileSource& Source() { return m_source; }
    int64_t FileLength() const { return m_file.GetLength(); }

    // Reads up to the coded data of the first scan. Any stream but a grey or a colour one is unsupported.
    void ReadHeader();

    // For a stream whose container knows the height better than its header does.
    void SetHeight(int lines);

    // For a stream whose coding starts afresh after every so many lines, although its header may not say so.
    void ExpectRestartsEvery(int lines);

    CJpegFrame Frame() const;

    // Refuses a stream whose data could not code an eighth of its page, or whose scans need a store of coefficients,
    // or more passes over it, than a real page needs. The passes are counted from the headers of the scans before the
    // first is made, and each scan is judged again as it begins.
    void Start();

    // Fills whole lines, which the stream must still have.
    void ReadLines(std::span<uint8_t> lines);
    int LinesRead() const { return static_cast<int>(m_state.output_scanline); }

    // Reads what follows the last line.
    void Finish();

private:
    // Of the scans so far: how many, the components that they have passed over, and the blocks of the passes after
    // the first over each.
    struct CPasses {
        int Scans = 0;
        std::bitset<MAX_COMPONENTS> Components;
        int64_t RepeatedBlocks = 0;

        void Add(std::span<const jpeg_component_info* const> scanComponents);
    };

    // At each step of the library, which begins every scan with one.
    void OnProgress();

    void CountScan();
    void CheckCodedData() const;
    void CheckScanAddsDetail();
    void CheckCoefficientStore() const;
    void CheckLaterScans() const;
    void CheckPasses(const CPasses& passes) const;

    CFileExt m_file;
    CJpegFileSource m_source;
    jpeg_progress_mgr m_progress{};

    int64_t m_codedBytes = 0; // that the data of the scans may take

    // The least that coding the blocks may take, in 1/32768 bit.
    int64_t m_pageUnits = 0; // of a complete stream
    int64_t m_scanUnits = 0; // of the scans so far
    int m_countedScans = 0;
    CPasses m_passes;

    // Of each coefficient of each component, the point to which the scans so far have coded it.
    std::array<std::array<int, DCTSIZE2>, MAX_COMPONENTS> m_codedPoints{};
};
