/*
 * Recognises a JPEG file by its first two bytes, and ties its page description to the pumps that
 * decode and code it. ReadHeader fills layout and encoding from the stream; WriteHeader only
 * settles the compression. Both pump factories build their frame from those members, so these must
 * be set first.
 */
#include "JpegFile.h"

#include "JpegDecompressor.h"
#include "JpegPumps.h"

namespace {

constexpr std::array<uint8_t, 2> StartOfImage{JpegMarkerPrefix, StartOfImageCode};

CJpegFrame GetFrame(const CImageFile& page)
{
    return {page.Layout().Size(), page.Encoding().Depth.SamplesPerPixel, page.Layout().Resolution};
}

} // namespace

bool IsJpegSignature(std::span<const uint8_t> firstBytes)
{
    return firstBytes.size() >= StartOfImage.size()
           && std::ranges::equal(firstBytes.first(StartOfImage.size()), StartOfImage);
}

void CJpegFile::ReadHeader()
{
    // Opens the file for itself and is gone on return; CreateReadPump starts from the name again.
    CJpegDecompressor decompressor(GetFileName());
    decompressor.ReadHeader();

    const CJpegFrame frame = decompressor.Frame();
    m_layout.Width = frame.Size.cx;
    m_layout.Height = frame.Size.cy;
    // Already DefaultResolution where the stream gives a density of 0 or no unit.
    m_layout.Resolution = frame.Resolution;
    m_encoding = {ImageFileFormat::Jpeg, ImageCompression::Jpeg, {BITS_IN_JSAMPLE, frame.SamplesPerPixel}};
    m_colorClass = m_encoding.Depth.ColorClass();
}

void CJpegFile::WriteHeader()
{
    Assert(m_encoding.Compression == ImageCompression::Default || m_encoding.Compression == ImageCompression::Jpeg);
    Assert(m_colorClass != ImageColorClass::Bilevel);
    m_encoding.Compression = ImageCompression::Jpeg;
}

std::unique_ptr<CPump> CJpegFile::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    const CJpegFrame frame = GetFrame(*this);
    auto pump = std::make_unique<CCompoundPump>();
    pump->Emplace<CJpegReadPump>(GetFileName(), frame, lines);
    pump->Emplace<CReadJpeg>(colorType, frame.SamplesPerPixel, frame.Size, frame.Resolution, m_isInverted);
    return pump;
}

std::unique_ptr<CPump> CJpegFile::CreateWritePump()
{
    const CJpegFrame frame = GetFrame(*this);
    auto pump = std::make_unique<CCompoundPump>();
    // Runs opposite to reading: conversion to JPEG lines first, then coding.
    pump->Emplace<CWriteJpeg>(m_layout.ColorType, frame.SamplesPerPixel, frame.Size, frame.Resolution);
    pump->Emplace<CJpegWritePump>(GetFile(), frame, GetJpegQuality(frame.SamplesPerPixel));
    return pump;
}
