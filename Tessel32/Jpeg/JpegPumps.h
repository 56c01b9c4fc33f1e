#pragma once

#include "CompoundPump.h"
#include "ImageFile.h"
#include "JpegFrame.h"
#include "UnitConvertPump.h"

class CJpegCompressor;
class CJpegDecompressor;

inline constexpr int GrayJpegQuality = 25;
inline constexpr int ColorJpegQuality = 75;

constexpr int GetJpegQuality(int samplesPerPixel)
{
    return samplesPerPixel == 1 ? GrayJpegQuality : ColorJpegQuality;
}

// Turns the signed chroma of YCC lines into the offset chroma of JPEG lines.
class CYCCToJpegPump : public CUnitConvertPump {
public:
    CYCCToJpegPump();

private:
    void Convert(std::span<const uint8_t> input, uint8_t* output) const override;
};

// Adding 128 modulo 256 is its own inverse.
using CJpegToYCCPump = CYCCToJpegPump;

// Turns JPEG lines into lines of a colour type, inverted if that is asked for.
class CReadJpeg : public CCompoundPump {
public:
    CReadJpeg(ImageColorType colorType, int samplesPerPixel, CSize size, const CResolution& resolution, bool invert);
};

// Turns lines of a colour type into JPEG lines.
class CWriteJpeg : public CCompoundPump {
public:
    CWriteJpeg(ImageColorType colorType, int samplesPerPixel, CSize size, const CResolution& resolution);
};

// Delivers a range of the JPEG lines of a file, which is invalid unless its stream has the given frame.
class CJpegReadPump : public CPump {
public:
    CJpegReadPump(const CUnicodeString& fileName, const CJpegFrame& frame, CLineRange lines);
    ~CJpegReadPump() override;

    void Start() override;
    ProcessResult Process() override;
    void OnComplete() override;
    void End() override;

protected:
    // Reads the header, and leaves the decompressor in front of the coded data.
    virtual void OpenStream(CJpegDecompressor& decompressor);

private:
    CUnicodeString m_fileName;
    CJpegFrame m_frame;
    int m_firstLine;
    int m_lineLimit;
    std::unique_ptr<CJpegDecompressor> m_decompressor;
};

// Writes JPEG lines as a JFIF stream at the position of a file, and closes the file when the run is complete.
class CJpegWritePump : public CPump {
public:
    CJpegWritePump(CFileExt& file, const CJpegFrame& frame, int quality);
    ~CJpegWritePump() override;

    // Leaves all headers in the file, up to that of the scan.
    void Start() override;

    ProcessResult Process() override;
    void OnComplete() override;
    void End() override;

protected:
    // Called once, when the whole stream is in the file.
    virtual void FinishFile();

private:
    CFileExt& m_file;
    CJpegFrame m_frame;
    int m_quality;
    std::unique_ptr<CJpegCompressor> m_compressor;
};
