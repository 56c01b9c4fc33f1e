// Opens any bytes as an image file, and reads each page whole and in a range of its lines.

#include "Findings.h"
#include "FuzzTarget.h"
#include "ImageFile.h"
#include "ImageSeeds.h"
#include "PumpRuns.h"
#include "RLELine.h"

namespace {

// The input is that many bytes of choices, then the file.
constexpr size_t ChoiceBytes = 12;

constexpr int MaxPages = 8;
constexpr int MaxReadPixels = 1 << 17;

Bytes ReadLines(const CImageFile& page, CLineRange lines, CChoices& choices)
{
    return RunSource(page.CreateReadPipe(lines), {.Capacity = choices.OneOf({0x4000, 0x100})});
}

// Where a line begins among all lines of the page.
size_t FindLine(const Bytes& lines, const CPageLayout& layout, int y)
{
    if (layout.ColorType != ImageColorType::RLE)
        return size_t(y) * GetRowBytes(layout.ColorType, layout.Width);
    size_t position = 0;
    for (; y > 0; position += RunBytes)
        y -= AsRuns(&lines.at(position))->IsTerminator();
    return position;
}

void ReadSmallPage(const CImageFile& page, CChoices& choices)
{
    const CPageLayout& layout = page.Layout();
    const int first = choices.Between(0, layout.Height - 1);
    const CLineRange range{first, choices.Between(0, layout.Height - first)};
    Bytes whole;
    Bytes part;
    const bool isWholeRead = Attempt(Excuse::DamagedImage, [&] { whole = ReadLines(page, {}, choices); });
    const bool isPartRead = Attempt(Excuse::DamagedImage, [&] { part = ReadLines(page, range, choices); });
    if (!isWholeRead)
        return;
    Expect(isPartRead && FindLine(whole, layout, layout.Height) == whole.size());

    // A threshold depends on the lines around.
    if (IsBilevelColorType(layout.ColorType) && page.ColorClass() != ImageColorClass::Bilevel)
        return;
    const int end = first + range.Within(layout.Height).Count;
    Expect(part == Bytes(whole.begin() + FindLine(whole, layout, first), whole.begin() + FindLine(whole, layout, end)));
}

// JPEG and PNG may need all of a page for its first line.
void ReadTopOfLargePage(const CImageFile& page, CChoices& choices)
{
    const CPageEncoding& encoding = page.Encoding();
    if (encoding.Compression != ImageCompression::Jpeg && encoding.Format != ImageFileFormat::Png)
        Attempt(Excuse::DamagedImage, [&] { ReadLines(page, {1, 2}, choices); });
}

} // namespace

std::vector<Bytes> MakeSeeds(const CScratchFolder& folder)
{
    return MakeFileSeeds(MakeImageFiles(folder), ChoiceBytes);
}

void RunInput(CChoices input, const CScratchFolder& folder)
{
    CChoices choices(input.TakeBytes(ChoiceBytes));
    const CUnicodeString name = folder.Write("image", WithPngChecksums(input.TakeRest()));
    const ImageColorType type = choices.UpTo(ImageColorType::YCC);
    const bool invert = choices.YesOrNo();

    Attempt(Excuse::DamagedImage, [&] {
        auto page = CImageFile::Open(name, type, invert);
        for (int i = 0; i < MaxPages && page != nullptr; ++i, page = page->OpenNextPage(type, invert)) {
            if (page->Layout().Width * page->Layout().Height <= MaxReadPixels)
                ReadSmallPage(*page, choices);
            else
                ReadTopOfLargePage(*page, choices);
        }
    });
}
