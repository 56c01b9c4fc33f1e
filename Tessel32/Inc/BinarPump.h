#pragma once

#include "BinarGeometry.h"
#include "PageLayout.h"
#include "Pump.h"

class CGreyAnalyzer;

enum class PassThrough {
    No,  // the run-length lines leave on output 0
    Yes, // the input leaves unchanged on output 0, and the run-length lines on output 1
};

// Turns Gray8, RGB or YCC lines into run-length lines by thresholds that follow the paper and the ink across the page.
// It works in bands of a quarter inch, and keeps two bands and a quarter waiting in its input.
class CBinarPump : public CPump {
public:
    // The height, which may be UnknownHeight, only limits the memory: fewer lines may come, but no more.
    // Grey lines may be padded to a multiple of 2 or 4 bytes. A resolution of 0, or one at which the bands cannot be
    // held, raises ERR_TSL32_INCORRECT_RESOLUTION.
    CBinarPump(CSize size, const CResolution& resolution, ImageColorType colorType,
               PassThrough passThrough = PassThrough::No, int lineAlignment = 1);
    ~CBinarPump() override;

    void Start() override;
    ProcessResult Process() override;
    void End() override;

private:
    enum class Phase { Collecting, Emitting };

    ProcessResult CollectBand();
    void AddBand(int lineCount);
    ProcessResult EmitLines();

    std::span<const uint8_t> GetInput();
    void ReleaseLines(int lineCount);

    // The lines are counted from the top of the page.
    const uint8_t* InputLine(int64_t line) const;
    uint8_t* ConvertedLine(int64_t line);
    const uint8_t* GreyLine(int64_t line);

    BinarGeometry m_geometry;
    int m_maxLines;
    PassThrough m_passThrough;
    int m_runLengthPort;
    ImageColorType m_colorType;
    int m_inputLineBytes;

    std::unique_ptr<CGreyAnalyzer> m_analyzer;
    CArray<uint8_t> m_greyBuffer; // for a colour page: the analyser's bands as grey, in a ring
    Phase m_phase = Phase::Collecting;
    int64_t m_addedLines = 0;   // given to the analyser
    int64_t m_emittedLines = 0; // the input starts with the line after these
};
