#pragma once

#include "JpegErrorManager.h"
#include "JpegMemoryManager.h"
#include "Object.h"

// The unit of the density in a JFIF marker.
enum class JfifUnit : uint8_t { None = 0, Inch = 1, Centimetre = 2 };

// Owns the library's state of a compressor or a decompressor, which the derived class creates, and its managers.
template<class State>
class CJpegCodec : public CObject {
public:
    ~CJpegCodec() override { jpeg_destroy(Common()); }

protected:
    explicit CJpegCodec(const CUnicodeString& fileName)
        : m_fileName(fileName)
    {
        m_state.err = SetJpegErrorManager(m_errors, m_fileName);
    }

    void InstallMemoryManager() { m_memory.Install(Common()); }

    CUnicodeString m_fileName;
    State m_state{};

private:
    j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&m_state); }

    CJpegErrorManager m_errors{};
    CJpegMemoryManager m_memory;
};
