#pragma once

#include "JpegCodec.h"
#include "JpegFileSource.h"
#include "JpegFrame.h"

#include <array>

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

    // Refuses a stream whose data could not code an eighth of its page, or whose scans need a store of coefficients
    // that no real page needs. Each later scan is judged as it begins.
    void Start();

    // Fills whole lines, which the stream must still have.
    void ReadLines(std::span<uint8_t> lines);
    int LinesRead() const { return static_cast<int>(m_state.output_scanline); }

    // Reads what follows the last line.
    void Finish();

private:
    // At each step of the library, which begins every scan with one.
    void OnProgress();

    void CheckScanCount() const;
    void CountScan();
    void CheckCodedData() const;
    void CheckScanAddsDetail();
    void CheckCoefficientStore() const;

    CFileExt m_file;
    CJpegFileSource m_source;
    jpeg_progress_mgr m_progress{};

    // In units of the least that coding a block may take.
    int64_t m_codedUnits = 0; // that the data holds
    int64_t m_pageUnits = 0;  // that a complete stream needs
    int64_t m_scanUnits = 0;  // that the scans so far need
    int m_countedScans = 0;

    // Of each coefficient of each component, the point to which the scans so far have coded it.
    std::array<std::array<int, DCTSIZE2>, MAX_COMPONENTS> m_codedPoints{};
};
