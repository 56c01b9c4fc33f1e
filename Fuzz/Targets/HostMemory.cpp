// Hands the component any bytes from the host's memory: as an image in a buffer or from a callback, as a packed bitmap
// or the pixels of a bitmap, and as the stored form of an object.

#include "Arguments.h"
#include "DocumentPlayer.h"
#include "FuzzTarget.h"
#include "GlobalMemory.h"
#include "ImageSeeds.h"
#include "RLELine.h"

#include <cstring>

namespace {

// The input is that many bytes of choices, then the data.
constexpr size_t ChoiceBytes = 160;

// This bounds the calls made on a light document, so that one input stays cheap.
constexpr int MaxCalls = 3;
constexpr int UsualSide = 256;

// The order matters in two places: MakeSeed writes the enumerator as the first choice byte, and
// RunInput draws it with StoredForm as the upper limit. StoredForm must therefore stay last, or a
// source after it would not be reached.
enum class Source { Buffer, Callback, PackedBitmap, Bitmap, Section, StoredForm };

// UseStoredForm picks a class by index, and the stored-form seeds name the indices 0, 1 and 2 in
// this order. Reordering the array would pair a seed's data with the wrong class.
constexpr std::array StoredClasses{CLSID_PrepareImageMode, CLSID_ImageModification, CLSID_JpegExtendedParams};

// What the top object is asked to do with one image. The second is for a black-and-white image alone.
struct CHostImage {
    // The size is needed before either call, because ChooseMode picks a mode to suit it. Both
    // functions refer to objects of the function that built them, so the structure must not
    // outlive that function.
    CSize Size;
    std::function<void(const CUnicodeString& target, IPrepareImageMode* mode)> Prepare;
    std::function<void(IImageDocument** document)> CreateLightDocument;
};

// Tries one of two ways to consume the image. The choice between them is drawn for a bilevel image
// alone, so other images go straight to preparation and use up one choice fewer.
void UseImage(const CHostImage& image, bool isBilevel, CChoices& choices, const CScratchFolder& folder)
{
    if (isBilevel && choices.YesOrNo()) {
        Attempt(Excuse::DamagedImage, [&] {
            KestComPtr<IImageDocument> document;
            image.CreateLightDocument(document.Out());
            CDocumentPlayer(*document.Get(), choices, folder, Excuse::DamagedImage).Play(MaxCalls);
        });
        return;
    }
    const CUnicodeString target = folder.Name("page");
    // The mode is a temporary that lives until Prepare returns, which is long enough for the raw
    // pointer. After a refusal the folder must be empty, so a partly written page counts as a
    // failure too. For the same reason, no caller may leave files of its own in the folder before
    // this point.
    if (Attempt(Excuse::DamagedImage, [&] { image.Prepare(target, ChooseMode(choices, image.Size).Get()); }))
        ExpectPreparedFile(target);
    else
        Expect(folder.Files().empty());
}

CSize ChooseSize(CChoices& choices)
{
    const int width = choices.Usually(1, UsualSide, MaxImageSize);
    // The width is drawn first, and the height is then cut to MaxPagePixels / width. The division
    // rounds down, so the product of the two cannot exceed MaxPagePixels, even when both sides are
    // drawn far above the usual 256.
    return {width, std::min(choices.Usually(1, UsualSide, MaxImageSize), MaxPagePixels / width)};
}

MemoryImageDescription ChooseDescription(CChoices& choices)
{
    using enum ImageColorType;
    constexpr int MaxPaddingBytes = 7;
    const ImageColorType type = choices.OneOf({RLE, Bitmap, Gray8, RGB});
    const auto [width, height] = ChooseSize(choices);
    const auto [x, y] = ChooseResolution(choices, {width, height});
    // Run lengths have no fixed row length, so the stride is 0, and the samples and bits are left
    // out. The caller's test for a bilevel image is BitsPerSample <= 1 to include this case.
    if (type == RLE)
        return {MemoryImageKind::RunLength, width, height, 0, x, y};
    const auto [bits, samples] = GetColorTypeBitsAndSamples(type);
    // Up to 7 spare bytes give strides that are no multiple of 2 or 4. Whoever sizes a buffer must
    // use this stride and not the bare row bytes.
    const int stride = GetRowBytes(type, width) + choices.Between(0, MaxPaddingBytes);
    return {MemoryImageKind::Raster, width, height, stride, x, y, samples, bits};
}

// Fills the size by repeating the data and cutting the last copy: 3 bytes into 8 are copied as 3,
// 3 and 2. Empty data leaves zeros, and the test for it also ends a loop that would otherwise
// never advance.
Bytes Repeated(std::span<const uint8_t> data, size_t size)
{
    Bytes bytes(size);
    for (size_t position = 0; position < size && !data.empty(); position += data.size())
        std::copy_n(data.begin(), std::min(data.size(), size - position), &bytes[position]);
    return bytes;
}

// A buffer has no size, so it must hold all of its lines, whatever is in them.
Bytes FillBuffer(const MemoryImageDescription& description, std::span<const uint8_t> data)
{
    if (description.Kind == MemoryImageKind::Raster)
        return Repeated(data, size_t(description.Stride) * description.Height);
    // The data may hold too few line ends, so the lines of a page one pixel wide and of the full
    // height are appended. A reader that counts lines then finds enough of them inside the buffer.
    // The data is first cut to whole runs, as a leftover byte would shift the appended runs and
    // spoil their line ends.
    return Joined(Repeated(data, data.size() / RunBytes * RunBytes), ToRLE(CPixels(1, description.Height)));
}

void UseMemoryImage(Source source, std::span<const uint8_t> data, CChoices& choices, const CScratchFolder& folder)
{
    const auto top = TopObject();
    const MemoryImageDescription description = ChooseDescription(choices);
    const bool isBilevel = description.BitsPerSample <= 1;
    const CSize size{description.Width, description.Height};
    if (source == Source::Buffer) {
        const Bytes buffer = FillBuffer(description, data);
        const auto prepare = [&](const CUnicodeString& target, IPrepareImageMode* mode) {
            top->PrepareMemoryImageToFile(&description, target, mode, buffer.data());
        };
        // The bound pointers own nothing. They stay valid because UseImage finishes before the
        // description, the buffer and the top object go out of scope.
        const auto create =
            std::bind_front(&IPixelry::CreateLightDocumentFromMemory, top.Get(), &description, &buffer[0]);
        return UseImage({size, prepare, create}, isBilevel, choices, folder);
    }

    constexpr int UsualChunkBytes = 256;
    // A callback can run out of data, which a bare buffer cannot report. So run lengths are passed
    // on just as they came, and a raster is now and then left short instead of being filled to its
    // full size.
    const bool isWhole = description.Kind == MemoryImageKind::Raster && !choices.Rarely();
    CChunkSource chunks(isWhole ? FillBuffer(description, data) : Joined({}, data),
                        choices.Usually(1, UsualChunkBytes, INT32_MAX));
    const auto prepare = [&](const CUnicodeString& target, IPrepareImageMode* mode) {
        top->PrepareCallbackImageToFile(&description, target, mode, &chunks);
    };
    const auto create = std::bind_front(&IPixelry::CreateLightDocumentFromCallback, top.Get(), &description, &chunks);
    UseImage({size, prepare, create}, isBilevel, choices, folder);
}

// Serves both a global memory block and a bitmap handle. The handle stays the caller's, who
// releases it after this returns.
void UseHandle(HANDLE handle, CSize size, int bitsPerPixel, CChoices& choices, const CScratchFolder& folder)
{
    const auto top = TopObject();
    const CSize resolution = ChooseResolution(choices, size);
    const auto prepare = [&](const CUnicodeString& target, IPrepareImageMode* mode) {
        top->PrepareBitmapToFile(handle, target, resolution.cx, resolution.cy, mode);
    };
    // A light document takes a single resolution, so the horizontal one is passed and the vertical
    // one is used by the preparation alone.
    const auto create = std::bind_front(&IPixelry::CreateLightDocumentFromBitmap, top.Get(), handle, resolution.cx);
    UseImage({size, prepare, create}, bitsPerPixel == 1, choices, folder);
}

// The depth and the size are arguments, which must be valid. All else is content.
void UsePackedBitmap(std::span<const uint8_t> data, CChoices& choices, const CScratchFolder& folder)
{
    BITMAPINFOHEADER header;
    if (data.size() < sizeof(header))
        return;
    // The header is copied out because the input bytes need not be aligned for it.
    std::memcpy(&header, data.data(), sizeof(header));
    // A negative height marks a bitmap stored from the top down, so its absolute value is checked.
    // It is widened first, because -2147483648 has no positive counterpart in 32 bits. The plain
    // abs below relies on this check having passed.
    if (!IsDibDepth(header.biBitCount) || !IsValidImageSize(header.biWidth)
        || !IsValidImageSize(std::abs(int64_t{header.biHeight})))
        return;
    const CSize size{header.biWidth, std::abs(header.biHeight)};
    if (!IsAffordable(size))
        return;

    const auto free = [](HGLOBAL block) { Expect(GlobalFree(block)); };
    // The block is requested with the size of the data, not the size that the header implies. The
    // palette or the pixels that the header claims may thus reach past what was supplied.
    const std::unique_ptr<void, decltype(free)> block(GlobalAlloc(data.size()));
    std::ranges::copy(data, CGlobalLock(block.get()).Bytes().begin());
    UseHandle(block.get(), size, header.biBitCount, choices, folder);
}

void UseBitmap(Source source, std::span<const uint8_t> data, CChoices& choices, const CScratchFolder& folder)
{
    const auto bits = choices.OneOf<uint16_t>({1, 4, 8, 16, 24, 32});
    const CSize size = ChooseSize(choices);
    CBitmapExt bitmap;
    if (source == Source::Bitmap) {
        bitmap.reset(CreateBitmap(size.cx, size.cy, bits, Repeated(data, GetDibStride(size.cx, bits) * size.cy)));
    } else {
        // Either sign of the height may be drawn, for rows stored from the bottom up or from the
        // top down. The size passed on later stays positive.
        BITMAPINFO info{{.biWidth = size.cx, .biHeight = choices.OneOf({size.cy, -size.cy}), .biBitCount = bits}};
        if (HasColorMasks(info.bmiHeader) && choices.YesOrNo()) {
            info.bmiHeader.biCompression = BI_BITFIELDS;
            // Masks may be any 32-bit values, including ones that overlap or have gaps. If no
            // bitmap comes of them, the null test below ends the run quietly.
            std::ranges::generate(info.bmiMasks, [&] { return choices.Between(INT32_MIN, INT32_MAX); });
        }
        std::span<uint8_t> pixels;
        bitmap.reset(CreateDIBSection(info, pixels));
        std::ranges::copy(Repeated(data, pixels.size()), pixels.begin());
    }
    if (bitmap != nullptr)
        UseHandle(bitmap.get(), size, bits, choices, folder);
}

// Store and Load share the one file name, each overwriting what the other left. The form is
// therefore returned as bytes, and the file is closed before it is read back.
Bytes Store(IKestUnknown* object, const CScratchFolder& folder)
{
    CFileExt file(folder.Name("stored"), FileMode::Write | FileMode::Create);
    CArchive archive(file, CArchive::Direction::Store);
    QueryInterface<ISerializableWithCLSID>(object)->Serialize(archive);
    file.Close();
    return folder.Read("stored");
}

// False for a form that is refused.
bool Load(ISerializable& object, const Bytes& form, const CScratchFolder& folder)
{
    CFileExt file(folder.Write("stored", form), FileMode::Read);
    CArchive archive(file, CArchive::Direction::Load);
    try {
        object.Serialize(archive);
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

// A loaded object has whatever values were stored. Those that are no valid arguments are refused when it is used.
void UseLoadedObject(IKestUnknown* object, const CScratchFolder& folder)
{
    constexpr CSize Size{40, 30};
    const CMemoryPage page(RandomBilevelPage(Size.cx, Size.cy, 0.3, 1), ImageColorType::RLE);
    auto* const mode = QueryInterface<IPrepareImageMode>(object);
    auto* const modification = QueryInterface<IImageModification>(object);
    try {
        if (mode != nullptr) {
            const CSize box = mode->GetPreviewSize();
            const int side = std::min(box.cx, box.cy);
            // The loaded values set the cost, so they are checked before the call. The preview is
            // judged by its shorter side: a box of 5000 by 50 counts as 50 by 50.
            if (IsAffordable({side, side}) && IsAffordable(Size, {mode->GetXResolution(), mode->GetYResolution()}))
                TopObject()->PrepareMemoryImageToFile(&page.Description, folder.Name("page"), mode, &page.Data[0]);
        } else if (modification != nullptr) {
            const auto document = NewLightDocument(page);
            IImage& image = *document->GetImage(ImageType::Bilevel);
            // The size is asked for first, since a loaded modification could demand a huge bitmap.
            // The drawn bitmap belongs to the caller and is deleted at once.
            if (image.GetBitmapSize(modification, BitmapFlags::None) <= MaxPagePixels)
                DeleteObject(image.DrawBitmap(modification, BitmapFlags::None, nullptr));
        }
    } catch (const CAssertionException&) {
    }
}

void UseStoredForm(std::span<const uint8_t> data, CChoices& choices, const CScratchFolder& folder)
{
    const GUID& identifier = StoredClasses[choices.Between(0, StoredClasses.size() - 1)];
    const auto object = KestCOM::CreateObject<ISerializableWithCLSID>(identifier);
    if (!Load(*object.Get(), Joined({}, data), folder))
        return;
    const Bytes form = Store(object.Get(), folder);
    // The input itself is not compared, as the object need not store it back byte for byte. What
    // the object wrote must load again and then be stored identically. The order counts: the
    // second Store has to follow the Load.
    Expect(Load(*object.Get(), form, folder) && Store(object.Get(), folder) == form);
    Attempt(Excuse::Limits, [&] { UseLoadedObject(object.Get(), folder); });
}

// The first choices are given, and the others random.
Bytes MakeSeed(Source source, const Bytes& firstChoices, const Bytes& data)
{
    // The source comes first because RunInput draws it first. Random bytes then fill the seed up
    // to ChoiceBytes, so that the data starts where RunInput expects it: with 6 given choices, 1 +
    // 6 + 153 = 160. The last given byte also feeds the random generator, which varies the rest
    // between variants.
    Bytes seed = Joined({static_cast<uint8_t>(source)}, firstChoices);
    return Joined(Joined(seed, RandomBytes(ChoiceBytes - seed.size(), seed.front() + seed.back() + data.size())), data);
}

} // namespace

std::vector<Bytes> MakeSeeds(const CScratchFolder& folder)
{
    constexpr uint8_t Side = 24;
    // Six variants match the six bitmap depths in UseBitmap.
    constexpr uint8_t VariantCount = 6;
    const Bytes lines = ToRLE(RandomBilevelPage(Side, Side, 0.1, 1));
    std::vector<Bytes> seeds;
    // The given bytes follow the order of the draws: the type or depth, then two bytes each for
    // width and height, where 23 stands for a side of 24 counted from 1. This matches the 24 lines
    // of data. A change to the order of draws in ChooseDescription, UseBitmap or ChooseSize must
    // be repeated here.
    for (const Source source : {Source::Buffer, Source::Callback, Source::Bitmap, Source::Section}) {
        for (uint8_t variant = 0; variant < VariantCount; ++variant)
            seeds.push_back(MakeSeed(source, {variant, 0, Side - 1, 0, Side - 1, variant}, lines));
    }
    for (const Bytes& bitmap : MakePackedBitmaps())
        seeds.push_back(MakeSeed(Source::PackedBitmap, {}, bitmap));

    const CRect box{2, 3, 20, 15};
    const CChanges changes{{box}, {2, 3}, {box}, {{box}}, {{box}}, {{box}}, {{box}}, {{box}}};
    const auto jpegOptions = KestCOM::CreateObject<IJpegExtendedParams>(CLSID_JpegExtendedParams);
    seeds.push_back(MakeSeed(Source::StoredForm, {0}, Store(NewMode(PrepareImageFlags::All).Get(), folder)));
    seeds.push_back(MakeSeed(Source::StoredForm, {1}, Store(NewModification(changes).Get(), folder)));
    seeds.push_back(MakeSeed(Source::StoredForm, {2}, Store(jpegOptions.Get(), folder)));
    return seeds;
}

void RunInput(CChoices input, const CScratchFolder& folder)
{
    // The split is at a fixed position, so a change to the data leaves the choices alone.
    CChoices choices(input.TakeBytes(ChoiceBytes));
    const auto data = input.TakeRest();
    switch (const Source source = choices.UpTo(Source::StoredForm)) {
    case Source::Buffer:
    case Source::Callback:
        return UseMemoryImage(source, data, choices, folder);
    case Source::PackedBitmap:
        return UsePackedBitmap(data, choices, folder);
    case Source::Bitmap:
    case Source::Section:
        return UseBitmap(source, data, choices, folder);
    case Source::StoredForm:
        return UseStoredForm(data, choices, folder);
    }
}
