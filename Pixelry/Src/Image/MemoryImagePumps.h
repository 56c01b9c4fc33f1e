#pragma once

// The sources of an image that lies in the host's memory. They read nothing but the image, at any alignment, and raise
// ERR_IMG_INVALID_MEMORY_IMAGE for a run-length line that is not valid and for a wrong number of lines.
//
// The stride is the bytes from one row to the next, at least those of a row. Run-length lines have none.

#include "CompoundPump.h"
#include "HostCallbacks.h"
#include "PageLayout.h"

// RLE, Bitmap, Gray8, RGB or YCC.
using MemoryImageFormat = ImageColorType;

// A description of any other lines than those of the types RLE, Bitmap, Gray8 and RGB is an assertion.
CPageLayout GetMemoryImageLayout(const MemoryImageDescription& description);

class CReadMemoryImageBufferPump : public CPump {
public:
    CReadMemoryImageBufferPump(const void* buffer, const CPageLayout& layout, int stride);

    void Start() override;
    ProcessResult Process() override;

private:
    const uint8_t* m_buffer;
    CPageLayout m_layout;
    int m_stride;
    int m_maxLineBytes;
    size_t m_position = 0; // of the next line in the buffer
    int m_linesLeft = 0;
};

class CReadMemoryImageCallbackPump : public CCompoundPump {
public:
    CReadMemoryImageCallbackPump(IMemoryImageCallback& callback, const CPageLayout& layout, int stride);
};

// Delivers the host's chunks as one stream.
class CMemoryImageTransferCallbackPump : public CPump {
public:
    explicit CMemoryImageTransferCallbackPump(IMemoryImageCallback& callback);

    ProcessResult Process() override;

private:
    bool HasData();

    IMemoryImageCallback& m_callback;
    std::span<const uint8_t> m_chunk; // what is left of it
    bool m_hasEnded = false;
};

// Passes on the lines of the layout, and nothing else. The last of them waits for the end of the stream, so a sink that
// finishes with its last line neither hides a fault nor leaves the host in the middle of its image.
class CCheckMemoryImagePump : public CPump {
public:
    explicit CCheckMemoryImagePump(const CPageLayout& layout);

    void Start() override { m_linesLeft = m_layout.Height; }
    ProcessResult Process() override;

private:
    size_t MeasureLine(std::span<const uint8_t> bytes) const;

    CPageLayout m_layout;
    int m_maxLineBytes;
    int m_linesLeft = 0;
};
