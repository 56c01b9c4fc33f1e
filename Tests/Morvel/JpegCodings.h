#pragma once

#include <ostream>

// The JPEG pages that this process has started to code and to decode. The test program stands in for the two calls of
// libjpeg that start them, and passes them on.
struct CJpegCodings {
    int Encoded = 0;
    int Decoded = 0;

    bool operator==(const CJpegCodings&) const = default;
    CJpegCodings operator-(const CJpegCodings& earlier) const
    {
        return {Encoded - earlier.Encoded, Decoded - earlier.Decoded};
    }
};

inline void PrintTo(const CJpegCodings& codings, std::ostream* stream)
{
    *stream << codings.Encoded << " encoded, " << codings.Decoded << " decoded";
}

CJpegCodings CountJpegCodings();
