/*
 * Checks the zoom that is set, and writes and reads the whole modification. Each list travels as a
 * 32-bit count followed by the fields of its elements, in one block of bytes. Nothing in the
 * archive names a list, so Store and Load must go through the members in the same order.
 */
#include "ImageModification.h"

#include <bit>

namespace {

// An element of a list is stored as its fields, 32 bits each.
template<class Element>
using CFields = std::array<int32_t, sizeof(Element) / sizeof(int32_t)>;

template<class Element>
void StoreList(CArchive& archive, const CArray<Element>& list)
{
    // Two elements of 16 bytes take 4 + 2 * 16 = 36 bytes; an empty list takes just the 4 of its
    // count.
    CArray<uint8_t> bytes(sizeof(int32_t) + std::span(list).size_bytes());
    CByteWriter writer(bytes);
    writer.Write<int32_t>(list.Size());
    for (const Element& element : list) {
        for (const int32_t field : std::bit_cast<CFields<Element>>(element))
            writer.Write<int32_t>(field);
    }
    archive.WriteBytes(bytes);
}

template<class Element>
void LoadList(CArchive& archive, CArray<Element>& list)
{
    list.DeleteAll();
    const int64_t count = archive.Read<int32_t>();
    // Multiplied in 64 bits, as a large count times the element size would overflow 32.
    const int64_t byteCount = count * int64_t{sizeof(Element)};
    if (count < 0)
        throw CArchiveException(CArchiveException::Cause::Generic, {});
    // Compared before the buffer is allocated, so a damaged count ends in an exception and not in
    // a huge allocation.
    if (byteCount > archive.BytesLeft())
        throw CArchiveException(CArchiveException::Cause::EndOfFile, archive.GetFileName());

    CArray<uint8_t> bytes(byteCount);
    archive.ReadBytes(bytes);
    CByteReader reader(bytes);
    list.SetSize(count);
    for (Element& element : list) {
        CFields<Element> fields;
        std::ranges::generate(fields, [&] { return reader.Read<int32_t>(); });
        element = std::bit_cast<Element>(fields);
    }
}

} // namespace

void CImageModification::SetZoom(rational zoom)
{
    // Zero and negative zooms are refused.
    Assert(zoom.Numerator() >= 1);
    m_zoom = zoom;
}

void CImageModification::Store(CArchive& archive) const
{
    StoreList(archive, m_cutBoxes);
    archive.WriteRational(m_zoom);
    StoreList(archive, m_invertBoxes);
    for (const auto* list : {&m_paintBoxes, &m_darkZones, &m_lightZones, &m_erasedWords})
        StoreList(archive, *list);
    StoreList(archive, m_dustAreas);
}

void CImageModification::Load(CArchive& archive)
{
    LoadList(archive, m_cutBoxes);
    m_zoom = archive.ReadRational();
    LoadList(archive, m_invertBoxes);
    for (auto* list : {&m_paintBoxes, &m_darkZones, &m_lightZones, &m_erasedWords})
        LoadList(archive, *list);
    LoadList(archive, m_dustAreas);
}
