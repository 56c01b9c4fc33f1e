// Takes any bytes as an image file: lists its pages, and prepares, imports or opens it under any mode. The document
// then gets a few calls, which meet whatever damage its pixels have.

#include "Arguments.h"
#include "DocumentPlayer.h"
#include "FuzzTarget.h"
#include "ImageFile.h"
#include "ImageSeeds.h"

namespace {

// The input is that many bytes of choices, then the file.
constexpr size_t ChoiceBytes = 128;

constexpr int MaxPages = 4;
constexpr int MaxCalls = 3;

enum class Operation { Convert, Import, Open };

// A size that covers every page that opens; nothing when the file would take too long.
std::optional<CSize> MeasurePages(const CUnicodeString& name)
{
    CSize size{1, 1};
    bool isAffordable = true;
    Attempt(Excuse::DamagedImage, [&] {
        int count = 0;
        for (auto page = CImageFile::Open(name); page != nullptr && isAffordable; page = page->OpenNextPage()) {
            const CPageLayout& layout = page->Layout();
            size = {std::max(size.cx, layout.Width), std::max(size.cy, layout.Height)};
            isAffordable = ++count <= MaxPages && IsAffordable(size, layout.Resolution);
        }
    });
    return isAffordable ? std::optional(size) : std::nullopt;
}

void ConvertPages(const CUnicodeString& name, const CScratchFolder& folder, IPrepareImageMode* mode)
{
    CArray<CUnicodeString> results;
    if (!Attempt(Excuse::DamagedImage, [&] { TopObject()->ConvertPagesToFolder(name, folder.Name(), mode, results); }))
        Expect(results.IsEmpty());
    Expect(std::ssize(folder.Files()) == 1 + results.Size());

    // A prepared file may have been copied, with its damage.
    for (const CUnicodeString& result : results) {
        if (folder.Read(ToUtf8(result)) != folder.Read(ToUtf8(name)))
            ExpectPreparedFile(result);
    }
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
    CArray<PageInfoRecord> pages;
    Attempt(Excuse::DamagedImage, [&] { TopObject()->GetImageFilePagesInfo(name, pages); });

    const std::optional<CSize> size = MeasurePages(name);
    if (!size)
        return;
    const Operation operation = choices.UpTo(Operation::Open);
    const auto mode = ChooseMode(choices, *size);
    if (operation == Operation::Convert)
        return ConvertPages(name, folder, mode.Get());

    Attempt(Excuse::DamagedImage, [&] {
        KestComPtr<IImageDocument> document;
        if (operation == Operation::Import)
            TopObject()->ImportImageDocument(name, mode.Get(), document.Out());
        else
            document = OpenDocument(name);
        DrawAllImages(*document.Get(), Excuse::DamagedImage);
        Expect(folder.Files().size() == 1);
        CDocumentPlayer(*document.Get(), choices, folder, Excuse::DamagedImage).Play(MaxCalls);
    });
}
