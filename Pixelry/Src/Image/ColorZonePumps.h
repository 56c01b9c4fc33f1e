#pragma once

// The pumps that repaint the dark or the light points within zones, on lines of 1 or 3 channels.

#include "Pump.h"
#include "RLELine.h"
#include "ZoneWalker.h"

enum class ZonePoints : int32_t { Light = 0, Dark = 1 };

struct ColorZone {
    CRegion Rectangles;
    ZonePoints Points = ZonePoints::Dark;
    COLORREF Color = BlackColor; // the channels of the lines from the low byte up; for grey lines, the brightness
    int Radius = 0;              // by which the points of a mask are widened in every direction
};

// Where zones overlap, the one whose bottom edge is lowest wins.
class CColorZonesPump : public CPump {
public:
    void Start() override { m_walker.Start(); }
    ProcessResult Process() final;

protected:
    // One zone at least.
    CColorZonesPump(std::span<const ColorZone> zones, int width, int channels);

    // Gets ready for the current line, which is not repainted yet. False when that must wait for another input.
    virtual bool PrepareLine(std::span<const uint8_t> line) = 0;

    virtual void RepaintSpan(uint8_t* line, const CRect& span, const ColorZone& zone) const = 0;

    const CZoneWalker& Walker() const { return m_walker; }
    int Width() const { return m_width; }
    int Channels() const { return m_channels; }

private:
    CZoneWalker m_walker;
    CArray<ColorZone> m_zones;
    int m_width;
    int m_channels;
};

// For a grey or colour page. Its dark points are the black runs of its black-and-white counterpart, whose run-length
// lines input 1 takes.
class CChangeColorPointPump : public CColorZonesPump {
public:
    CChangeColorPointPump(std::span<const ColorZone> zones, int width, int channels);

    void Start() override;

private:
    // Without their terminators.
    struct CMaskLine {
        CArray<CRun> Black;
        CArray<CRun> White;
    };

    bool PrepareLine(std::span<const uint8_t> line) override;
    void RepaintSpan(uint8_t* line, const CRect& span, const ColorZone& zone) const override;
    bool ReadMaskLine();

    int m_maxRadius;
    CArray<CMaskLine> m_maskRing; // the lines within that radius of the current one
    int m_maskLinesRead = 0;
};

// For a black-and-white page that has been converted to grey or colour lines. The radius does not count, and the
// colours for grey lines must be greys.
class CChangeBWPointsPump : public CColorZonesPump {
public:
    CChangeBWPointsPump(std::span<const ColorZone> zones, int width, int channels);

private:
    bool PrepareLine(std::span<const uint8_t> line) override;
    void RepaintSpan(uint8_t* line, const CRect& span, const ColorZone& zone) const override;

    CArray<ZonePoints> m_points; // of the line as it came, so that no zone takes another's colour for a point
};
