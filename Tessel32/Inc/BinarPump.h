#pragma once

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
    // Grey lines may be padded to a multiple of 2 or 4 bytes. A resolution of 0, or one at which the bands cannot be
    // held, raises ERR_TSL32_INCORRECT_RESOLUTION.
    CBinarPump(int width, const CResolution& resolution, ImageColorType colorType,
               PassThrough passThrough = PassThrough::No, int lineAlignment = 1);
    ~CBinarPump() override;

    void Start() override;
    ProcessResult Process() override;
    void End() override;

private:
    std::unique_ptr<CGreyAnalyzer> m_analyzer;
};
