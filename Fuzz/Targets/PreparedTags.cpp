// Opens a file that looks like a prepared one, but whose private tags hold anything and whose pages need not match. Its
// six images are drawn, further calls are made, and it is prepared anew.

#include "Arguments.h"
#include "DocumentPlayer.h"
#include "FileFormats.h"
#include "FuzzTarget.h"
#include "PipeLines.h"
#include "PrivateTags.h"
#include "PumpRuns.h"
#include "TiffFile.h"

namespace {

// The input begins with a type, a size and the data for each of these. Other choices follow.
constexpr uint16_t PrivateTags[] = {32951, 32310, 32939, 32940};

constexpr int MaxCalls = 4;

// Data is a view of the input's bytes and owns nothing, so a tag is good only as long as those
// bytes are.
struct CTag {
    TiffFieldType Type{};
    std::span<const uint8_t> Data; // empty leaves the tag out
};

// A number takes the first bytes, and a text those before a zero.
CTag ChooseTag(CChoices& choices)
{
    using enum TiffFieldType;
    // StoreTag writes an index into this list, 0 for RawBytes and 1 for Ascii, so the order here
    // must match it.
    const TiffFieldType type = choices.OneOf({RawBytes, Ascii, Long});
    const auto data = choices.TakeBytes(choices.Between(0, UINT8_MAX));
    // Without a zero the text is all of the data; with a zero at the front it is empty, which
    // leaves the tag out.
    if (type == Ascii)
        return {type, {data.begin(), std::ranges::find(data, 0)}};
    // Numbers are cut to whole 32-bit values: 10 bytes give 8, and 3 bytes give none, so that the
    // tag is left out.
    return {type, data.first(type == Long ? data.size() / sizeof(uint32_t) * sizeof(uint32_t) : data.size())};
}

// The bytes from which ChooseTag makes the page's tag.
Bytes StoreTag(const CTiffFile& page, uint16_t tag)
{
    TiffFieldType type{};
    // The size is stored in one byte, so the buffer has the largest size that ChooseTag can read
    // back.
    Bytes data(UINT8_MAX);
    data.resize(page.GetTag(tag, type, data));
    // A tag of the type Long is stored as RawBytes, with the same data.
    return Joined({type == TiffFieldType::Ascii, static_cast<uint8_t>(data.size())}, data);
}

// The start function either creates the file or appends a page to it. The layout is a copy, so the
// colour type set here doesn't reach the caller's other pages.
void WriteChosenPage(CChoices& choices, decltype(&CImageFile::Create) startPage, const CUnicodeString& name,
                     CPageLayout layout, ImageColorType usualType)
{
    using enum ImageColorType;
    layout.ColorType = choices.Rarely() ? choices.OneOf({RLE, Gray8, RGB}) : usualType;
    // Gray8 as the usual type stands for the preview, which keeps its uncompressed encoding even
    // when another colour type was drawn.
    const auto file = startPage(name, layout, GetTiffEncoding(layout.ColorType, usualType == Gray8));
    const CPixels pixels = ChoosePage(choices, layout.Size(), GetColorTypeClass(layout.ColorType));
    RunSink(file->CreateWritePump(), ToLines(pixels, layout.ColorType), {.Capacity = PipeCapacityBytes});
}

CPageLayout ChooseLayout(CChoices& choices)
{
    const auto [width, height] = ChoosePageSize(choices);
    const auto [x, y] = ChooseResolution(choices, {width, height});
    return {.Width = width, .Height = height, .Resolution = {x, y}};
}

// Returns a size that covers the main pages.
CSize WriteChosenPages(CChoices& choices, const CUnicodeString& name)
{
    CPageLayout first = ChooseLayout(choices);
    first.Resolution.Y = first.Resolution.X;
    WriteChosenPage(choices, CImageFile::Create, name, first, ImageColorType::RLE);
    const CPageLayout second = choices.YesOrNo() ? ChooseLayout(choices) : first;
    if (choices.YesOrNo())
        WriteChosenPage(choices, CImageFile::AppendToTiff, name, second, ImageColorType::RGB);
    if (choices.YesOrNo()) {
        WriteChosenPage(choices, CImageFile::AppendToTiff, name, ChooseLayout(choices), ImageColorType::Gray8);
        MarkPreviewPage(name);
    }
    // Width and height are taken apart: 100 x 200 and 300 x 50 give 300 x 200. The second layout
    // counts even if its page was not written, and the preview's never does.
    return {std::max(first.Width, second.Width), std::max(first.Height, second.Height)};
}

// Sets the tags on the file's first page. Each goes under the number at its own index in
// PrivateTags, so there may be no more tags than numbers.
void WriteTags(const CUnicodeString& name, std::span<const CTag> tags)
{
    const auto file = CImageFile::Open(name);
    auto& page = dynamic_cast<CTiffFile&>(*file);
    page.ReopenForUpdate();
    for (size_t i = 0; i < tags.size(); ++i) {
        if (!tags[i].Data.empty())
            page.SetTag(tags[i].Type, PrivateTags[i], tags[i].Data);
    }
    // The tags are set between the reopening for update and this call, which writes them out with
    // the directory.
    page.WriteDirectory();
}

} // namespace

std::vector<Bytes> MakeSeeds(const CScratchFolder& folder)
{
    constexpr int SeedsPerSlope = 8;
    constexpr size_t ChoiceBytes = 300;
    std::vector<Bytes> seeds;
    for (const double slope : {0.0, 0.02, -0.05}) {
        const auto page =
            CImageFile::Open(PreparePage(ScannedPage(TextPage(600, 400, slope), 1), folder.Name("page"),
                                         PrepareImageFlags::MeasureSkew | PrepareImageFlags::MeasureDust));
        Bytes tags;
        // The tags are joined in the order of PrivateTags, the order in which RunInput takes them.
        for (const uint16_t tag : PrivateTags)
            tags = Joined(tags, StoreTag(dynamic_cast<CTiffFile&>(*page), tag));
        // Seeds of one slope share their tags and differ in the choices after them. The
        // generator's argument runs on across the slopes, from 1 to 24, so no two seeds repeat it.
        for (int i = 0; i < SeedsPerSlope; ++i)
            seeds.push_back(Joined(tags, RandomBytes(ChoiceBytes, seeds.size() + 1)));
    }
    return seeds;
}

void RunInput(CChoices input, const CScratchFolder& folder)
{
    std::array<CTag, std::size(PrivateTags)> tags;
    // This must come before any other choice, as the tags lie at the front of the input.
    std::ranges::generate(tags, [&] { return ChooseTag(input); });
    const CUnicodeString name = folder.Name("page");
    CSize size;
    if (!Attempt(Excuse::Limits, [&] { size = WriteChosenPages(input, name); }))
        return;
    // This runs outside Attempt, so no failure to write the tags is excused.
    WriteTags(name, tags);

    if (input.YesOrNo()) {
        const auto mode = ChooseMode(input, size);
        CArray<CUnicodeString> results;
        Attempt(Excuse::DamagedImage,
                [&] { TopObject()->ConvertPagesToFolder(name, folder.Name(), mode.Get(), results); });
    }
    Attempt(Excuse::DamagedImage, [&] {
        // The document is made from the tagged file itself, even when prepared files were just
        // made from it.
        const auto document = input.Rarely() ? ImportDocument(name) : OpenDocument(name);
        DrawAllImages(*document.Get(), Excuse::DamagedImage);
        CDocumentPlayer(*document.Get(), input, folder, Excuse::DamagedImage).Play(MaxCalls);
    });
}
