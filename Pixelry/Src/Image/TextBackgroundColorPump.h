#pragma once

#include "Pump.h"
#include "ZoneWalker.h"

// In the channels of the measured lines, the first in the low byte. A grey is given as its brightness.
struct CZoneColors {
    COLORREF Text = BlackColor;
    COLORREF Background = BlackColor;
};

// Measures the dominant colours of the text and of the background in each zone of a page, usually a word.
//
// Input 0 takes lines of 1 or 3 channels, and input 1 the text mask: for each pixel a byte with its share of black.
class CTextBackgroundColorPump : public CPump {
public:
    // No zone is empty, and each has its flags, of which LightOnDark counts.
    CTextBackgroundColorPump(std::span<const CRegion> zones, std::span<const uint32_t> zoneFlags, int width,
                             int channels);

    void Start() override;
    ProcessResult Process() override;
    void End() override;

    // After the run. A zone that has no text, or no background, gets for it black on grey lines and all bits set on
    // colour lines.
    CZoneColors GetZoneColors(int zone) const;

private:
    using CHistogram = CArray<uint32_t>;

    struct ZoneHistograms {
        bool IsInverse = false;
        CHistogram Text; // both are empty unless the zone crosses the current line
        CHistogram Background;
        int TextBin = 0;
        int BackgroundBin = 0;
    };

    void MeasureLine(const uint8_t* line, const uint8_t* mask);
    void FollowWalker();
    void FinishZone(ZoneHistograms& zone);
    CHistogram TakeHistogram();

    CZoneWalker m_walker;
    int m_width;
    int m_channels;
    CArray<ZoneHistograms> m_zones;
    CArray<CHistogram> m_histogramPool; // of finished zones, for those further down
    CArray<uint16_t> m_lineBins;
};
