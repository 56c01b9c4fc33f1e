#include "Bitmaps.h"

#include "HandleTable.h"

#include <algorithm>

namespace {

constexpr int PlainRowAlignmentBits = 16;

struct CBitmap : CHandleObject {
    CBitmap(const BITMAPINFO& info, int64_t stride, bool isSection)
        : CHandleObject(stride * std::abs(info.bmiHeader.biHeight))
        , Info(info)
        , Stride(static_cast<int32_t>(stride))
        , IsSection(isSection)
    {
    }

    int Height() const { return std::abs(Info.bmiHeader.biHeight); }

    std::span<const uint8_t> ScanLine(int index) const
    {
        const size_t row = Info.bmiHeader.biHeight > 0 ? index : Height() - 1 - index;
        return Bytes().subspan(row * Stride, Stride);
    }

    BITMAP Description() const
    {
        const BITMAPINFOHEADER& header = Info.bmiHeader;
        uint8_t* const bits = IsSection ? Bytes().data() : nullptr;
        return {header.biWidth, Height(), Stride, header.biPlanes, header.biBitCount, bits};
    }

    BITMAPINFO Info;
    int32_t Stride;
    bool IsSection;
};

bool IsValidShape(int width, int height, int bitsPerPixel)
{
    return IsDibDepth(bitsPerPixel) && width > 0 && height != 0 && height != INT32_MIN
           && GetDibStride(width, bitsPerPixel) <= INT32_MAX;
}

bool IsValidSection(const BITMAPINFOHEADER& header)
{
    return IsValidShape(header.biWidth, header.biHeight, header.biBitCount) && header.biPlanes == 1
           && (header.biCompression == BI_RGB || (header.biCompression == BI_BITFIELDS && HasColorMasks(header)));
}

HBITMAP AddBitmap(const BITMAPINFO& info, int64_t stride, bool isSection, std::span<uint8_t>& pixels) noexcept
{
    try {
        auto bitmap = std::make_unique<CBitmap>(info, stride, isSection);
        const auto bytes = bitmap->Bytes();
        const HANDLE handle = CHandleTable().Add(std::move(bitmap));
        pixels = bytes;
        return static_cast<HBITMAP>(handle);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

HBITMAP CreateBitmap(int width, int height, int bitsPerPixel, std::span<const uint8_t> rows) noexcept
{
    if (height < 1 || !IsValidShape(width, height, bitsPerPixel))
        return nullptr;
    const int64_t words = (int64_t{width} * bitsPerPixel + PlainRowAlignmentBits - 1) / PlainRowAlignmentBits;
    const int64_t stride = words * (PlainRowAlignmentBits / 8);
    if (!rows.empty() && std::ssize(rows) < stride * height)
        return nullptr;

    const BITMAPINFO info{{.biWidth = width, .biHeight = -height, .biBitCount = static_cast<uint16_t>(bitsPerPixel)}};
    std::span<uint8_t> pixels;
    const HBITMAP bitmap = AddBitmap(info, stride, /*isSection=*/false, pixels);
    std::copy_n(rows.begin(), std::min(rows.size(), pixels.size()), pixels.begin());
    return bitmap;
}

HBITMAP CreateDIBSection(const BITMAPINFO& info, std::span<uint8_t>& pixels) noexcept
{
    pixels = {};
    const BITMAPINFOHEADER& header = info.bmiHeader;
    if (!IsValidSection(header))
        return nullptr;
    return AddBitmap(info, GetDibStride(header.biWidth, header.biBitCount), /*isSection=*/true, pixels);
}

bool DeleteObject(HBITMAP bitmap) noexcept
{
    CHandleTable table;
    if (table.Find<CBitmap>(bitmap) == nullptr)
        return false;
    table.Remove(bitmap);
    return true;
}

bool GetObject(HANDLE handle, BITMAP& description) noexcept
{
    const CHandleTable table;
    const auto* found = table.Find<CBitmap>(handle);
    if (found == nullptr)
        return false;
    description = found->Description();
    return true;
}

bool GetObject(HANDLE handle, DIBSECTION& description) noexcept
{
    const CHandleTable table;
    const auto* found = table.Find<CBitmap>(handle);
    if (found == nullptr || !found->IsSection)
        return false;
    description = {found->Description(), found->Info.bmiHeader, found->Info.bmiMasks};
    return true;
}

int GetDIBColorTable(HBITMAP bitmap, CPalette& colors) noexcept
{
    const CHandleTable table;
    const auto* found = table.Find<CBitmap>(bitmap);
    if (found == nullptr || !found->IsSection || found->Info.bmiHeader.biBitCount > MaxPaletteBits)
        return 0;
    colors = found->Info.bmiColors;
    return 1 << found->Info.bmiHeader.biBitCount;
}

int GetDIBits(HBITMAP bitmap, int firstScanLine, int lineCount, std::span<uint8_t> rows) noexcept
{
    const CHandleTable table;
    const auto* found = table.Find<CBitmap>(bitmap);
    if (found == nullptr || firstScanLine < 0)
        return 0;

    const int64_t stride = GetDibStride(found->Info.bmiHeader.biWidth, found->Info.bmiHeader.biBitCount);
    const int64_t wanted = std::min(lineCount, found->Height() - firstScanLine);
    const auto count = static_cast<int>(std::clamp<int64_t>(wanted, 0, std::ssize(rows) / stride));
    for (int i = 0; i < count; ++i) {
        const auto row = rows.subspan(i * stride, stride);
        std::fill(std::ranges::copy(found->ScanLine(firstScanLine + i), row.begin()).out, row.end(), 0);
    }
    return count;
}
