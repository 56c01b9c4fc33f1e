#pragma once

#include "Pump.h"

class CDustWindow;

// Deletes from run-length lines the 8-connected black areas of at most so many pixels.
//
// It works within the include rectangles less the exclude rectangles, and decides that row by row: a speck is deleted
// from the rows in which that region spans all its columns. A pump serves one run.
class CFilterDustPump : public CPump {
public:
    CFilterDustPump(int width, std::span<const CRect> includeRects, std::span<const CRect> excludeRects,
                    int maxDustPixels);
    ~CFilterDustPump() override;

    ProcessResult Process() override;

private:
    std::unique_ptr<CDustWindow> m_window;
};
