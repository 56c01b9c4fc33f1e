#pragma once

#include "TiffFile.h"

// The tags that describe a page. A directory may hold any other as well.
enum class TiffTag : uint16_t {
    NewSubfileType = 254,
    SubfileType = 255,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    PhotometricInterpretation = 262,
    FillOrder = 266,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    T4Options = 292,
    T6Options = 293,
    ResolutionUnit = 296,
    Predictor = 317,
    ColorMap = 320,
    TileWidth = 322,
    JPEGProc = 512,
    JPEGInterchangeFormat = 513,
    JPEGInterchangeFormatLength = 514,
    JPEGRestartInterval = 515,
    JPEGDCTables = 520,
};

// The bytes of one value; 0 for a type that a directory does not keep.
int GetFieldBytes(TiffFieldType type);

// Converts values between little-endian and the given byte order, either way.
void ReorderValues(std::span<uint8_t> data, TiffFieldType type, std::endian byteOrder);

// A tag with its values.
struct CTiffEntry {
    TiffTag Tag;
    TiffFieldType Type;
    CArray<uint8_t> Data; // little-endian, whatever the file's byte order

    // Of the type Short or Long, or Rational with two numbers for each value.
    static CTiffEntry FromNumbers(TiffTag tag, TiffFieldType type, std::span<const uint32_t> numbers);

    int Count() const { return Data.Size() / GetFieldBytes(Type); }
    bool HoldsIntegers() const { return Type == TiffFieldType::Short || Type == TiffFieldType::Long; }

    // A value of the type Short or Long, or a term of a Rational.
    uint32_t Number(int index) const;
};

// The entries of a directory, in the order in which they were read or set.
class CTiffEntries {
public:
    std::span<const CTiffEntry> All() const { return m_entries; }

    // The first entry with the tag; null when there is none.
    const CTiffEntry* FindEntry(TiffTag tag) const;

    void AddEntry(CTiffEntry entry) { m_entries.Add(std::move(entry)); }
    void SetEntry(CTiffEntry entry);
    void RemoveEntry(TiffTag tag);
    void SortByTag();

private:
    CArray<CTiffEntry> m_entries;
};
