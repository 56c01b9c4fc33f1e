// Prepares a sound page, and makes any series of calls with valid arguments on its document: edits, renderings, area
// operations, conversions, sub-documents, undo and save.

#include "Arguments.h"
#include "DocumentPlayer.h"
#include "FuzzTarget.h"

namespace {

constexpr int MaxCalls = 16;

bool PrepareChosenPage(CChoices& choices, const CUnicodeString& name)
{
    using enum ImageColorType;
    const ImageColorType type = choices.OneOf({RLE, Bitmap, Gray8, RGB});
    const CSize size = ChoosePageSize(choices);
    const CSize resolution = ChooseResolution(choices, size);
    const CMemoryPage page(ChoosePage(choices, size, GetColorTypeClass(type)), type, resolution);
    const auto mode = ChooseMode(choices, size);
    return Attempt(Excuse::Limits, [&] {
        TopObject()->PrepareMemoryImageToFile(&page.Description, name, mode.Get(), page.Data.data());
    });
}

} // namespace

std::vector<Bytes> MakeSeeds(const CScratchFolder& /*folder*/)
{
    constexpr int SeedCount = 48;
    constexpr size_t SeedBytes = 600;
    std::vector<Bytes> seeds;
    for (int i = 1; i <= SeedCount; ++i)
        seeds.push_back(RandomBytes(SeedBytes, i));
    return seeds;
}

void RunInput(CChoices input, const CScratchFolder& folder)
{
    const CUnicodeString name = folder.Name("page");
    if (!PrepareChosenPage(input, name))
        return;
    CDocumentPlayer(*OpenDocument(name).Get(), input, folder, Excuse::Limits).Play(MaxCalls);
    ExpectPreparedFile(name);
}
