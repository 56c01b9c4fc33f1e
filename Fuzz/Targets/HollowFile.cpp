// Takes any bytes as an image file whose pages may be as large as any that is read, and prepares, imports, opens or
// reads it. Its seeds claim far more pixels than their bytes can fill: they are cut short, their strips overlap, their
// scans repeat, or they are interlaced without rows. What such a file costs follows from its data, so an input that
// takes more than a second, or more than 64 MiB of temporary files, is a finding.

#include "Arguments.h"
#include "ByteOrder.h"
#include "CostWatch.h"
#include "DocumentPlayer.h"
#include "FuzzTarget.h"
#include "ImageFile.h"
#include "ImageSeeds.h"
#include "PipeLines.h"
#include "StandardPumps.h"

#include <climits>

namespace {

// The input is that many bytes of choices, then the file.
constexpr size_t ChoiceBytes = 32;

constexpr int MaxPages = 4;
constexpr CCostLimits Limits{.Time = std::chrono::seconds(1), .TempBytes = int64_t{64} << 20};

enum class Operation { Convert, Import, Open, Read };

// A size that covers the first pages that open.
CSize MeasurePages(const CUnicodeString& name)
{
    CSize size{1, 1};
    Attempt(Excuse::DamagedImage, [&] {
        auto page = CImageFile::Open(name);
        for (int i = 0; i < MaxPages && page != nullptr; ++i, page = page->OpenNextPage())
            size = {std::max(size.cx, page->Layout().Width), std::max(size.cy, page->Layout().Height)};
    });
    return size;
}

// An arithmetic code fills any page with a few bytes: a blank one of 16384 by 16384 pixels takes 211 bytes of file, as
// libjpeg writes it. Such a page is complete whatever it claims, and costs what its pixels cost. Its frame has the
// marker, the length for as many components as the stream has, and 8 bits a sample.
bool HasArithmeticFrame(std::span<const uint8_t> file)
{
    constexpr std::array Markers{0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF};
    constexpr int HeaderBytes = 8;
    constexpr int ComponentBytes = 3;
    for (size_t i = 0; i + HeaderBytes <= file.size(); ++i) {
        const uint16_t length = LoadInteger<uint16_t>(file, i + 2, std::endian::big);
        if (file[i] == 0xFF && std::ranges::find(Markers, file[i + 1]) != Markers.end() && file[i + 4] == CHAR_BIT
            && (length == HeaderBytes + ComponentBytes || length == HeaderBytes + ColorPixelBytes * ComponentBytes))
            return true;
    }
    return false;
}

// In the colour type of each page, for a conversion would cost what the pixels cost.
void ReadPages(const CUnicodeString& name)
{
    auto page = CImageFile::Open(name);
    for (int i = 0; i < MaxPages && page != nullptr; ++i, page = page->OpenNextPage()) {
        Attempt(Excuse::DamagedImage, [&] {
            CPipeLine pipeLine;
            pipeLine.AddPipe(PipeCapacityBytes) << page->CreateReadPipe() << std::make_unique<CNullPump>();
            Expect(pipeLine.Run() == RunResult::Complete);
        });
    }
}

} // namespace

// The small files too, of which a mutation of the size makes hollow ones of every kind.
std::vector<Bytes> MakeSeeds(const CScratchFolder& folder)
{
    std::vector<Bytes> files = MakeHollowFiles(folder);
    std::ranges::copy(MakeImageFiles(folder), std::back_inserter(files));
    return MakeFileSeeds(files, ChoiceBytes);
}

void RunInput(CChoices input, const CScratchFolder& folder)
{
    const CCostWatch watch(Limits);
    CChoices choices(input.TakeBytes(ChoiceBytes));
    const Bytes file = WithPngChecksums(input.TakeRest());
    const CUnicodeString name = folder.Write("image", file);
    CArray<PageInfoRecord> pages;
    Attempt(Excuse::DamagedImage, [&] { TopObject()->GetImageFilePagesInfo(name, pages); });

    const CSize size = MeasurePages(name);
    if (!IsAffordable(size) && HasArithmeticFrame(file))
        return;
    const Operation operation = choices.UpTo(Operation::Read);
    const auto mode = ChooseMode(choices, size);
    Attempt(Excuse::DamagedImage, [&] {
        KestComPtr<IImageDocument> document;
        CArray<CUnicodeString> results;
        switch (operation) {
        case Operation::Convert:
            return TopObject()->ConvertPagesToFolder(name, folder.Name(), mode.Get(), results);
        case Operation::Import:
            TopObject()->ImportImageDocument(name, mode.Get(), document.Out());
            break;
        case Operation::Open:
            document = OpenDocument(name);
            break;
        case Operation::Read:
            return ReadPages(name);
        }
        DrawAllImages(*document.Get(), Excuse::DamagedImage);
    });
}
