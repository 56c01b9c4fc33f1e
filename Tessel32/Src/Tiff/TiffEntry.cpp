#include "TiffEntry.h"

#include "ByteOrder.h"

namespace {

// The unit that has a byte order.
int GetNumberBytes(TiffFieldType type)
{
    return GetFieldBytes(type == TiffFieldType::Rational ? TiffFieldType::Long : type);
}

} // namespace

int GetFieldBytes(TiffFieldType type)
{
    switch (type) {
    case TiffFieldType::Ascii:
    case TiffFieldType::RawBytes:
        return sizeof(uint8_t);
    case TiffFieldType::Short:
        return sizeof(uint16_t);
    case TiffFieldType::Long:
        return sizeof(uint32_t);
    case TiffFieldType::Rational:
        return 2 * sizeof(uint32_t);
    }
    return 0;
}

void ReorderValues(std::span<uint8_t> data, TiffFieldType type, std::endian byteOrder)
{
    if (byteOrder == std::endian::little)
        return;
    const size_t numberBytes = GetNumberBytes(type);
    for (size_t offset = 0; offset < data.size(); offset += numberBytes)
        std::ranges::reverse(data.subspan(offset, numberBytes));
}

CTiffEntry CTiffEntry::FromNumbers(TiffTag tag, TiffFieldType type, std::span<const uint32_t> numbers)
{
    CTiffEntry entry{tag, type, CArray<uint8_t>(std::ssize(numbers) * GetNumberBytes(type))};
    CByteWriter writer(entry.Data);
    for (const uint32_t number : numbers) {
        if (type == TiffFieldType::Short)
            writer.Write<uint16_t>(static_cast<uint16_t>(number));
        else
            writer.Write<uint32_t>(number);
    }
    return entry;
}

uint32_t CTiffEntry::Number(int index) const
{
    if (Type == TiffFieldType::Short)
        return LoadInteger<uint16_t>(Data, index * sizeof(uint16_t));
    return LoadInteger<uint32_t>(Data, index * sizeof(uint32_t));
}

const CTiffEntry* CTiffEntries::FindEntry(TiffTag tag) const
{
    const CTiffEntry* const found = std::ranges::find(m_entries, tag, &CTiffEntry::Tag);
    return found == m_entries.end() ? nullptr : found;
}

void CTiffEntries::SetEntry(CTiffEntry entry)
{
    RemoveEntry(entry.Tag);
    AddEntry(std::move(entry));
}

void CTiffEntries::RemoveEntry(TiffTag tag)
{
    m_entries.RemoveIf([tag](const CTiffEntry& entry) { return entry.Tag == tag; });
}

void CTiffEntries::SortByTag()
{
    std::ranges::sort(m_entries, {}, &CTiffEntry::Tag);
}
