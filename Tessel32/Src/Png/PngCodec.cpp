/*
 * Decodes and codes PNG data through libpng, which calls back into this code for file access,
 * memory and errors. The error callbacks throw, so a failure unwinds through the library to the
 * caller of a decoder or encoder. A decoder reads the header, then may weigh the image data
 * against the page size, then sets its transformations and hands out rows. That order matters, as
 * the transformations change what libpng reports about the page. The encoder mirrors this with
 * header, rows and end.
 */
#include "PngCodec.h"

#include "ByteOrder.h"
#include "ImageFile.h"

#include <cstdlib>

namespace {

constexpr int BufferBytes = 0x10000;

constexpr int SignatureBytes = 8;
constexpr int ChunkHeaderBytes = 8; // its length and its type
constexpr int ChunkChecksumBytes = 4;

// libpng takes a list of chunk names as five bytes each, the fifth being the terminating zero.
constexpr std::array<uint8_t, 5> ResolutionChunk{"pHYs"};
constexpr std::array<uint8_t, 5> TransparencyChunk{"tRNS"};
constexpr std::array<uint8_t, 5> ImageDataChunk{"IDAT"};
constexpr std::array<uint8_t, 5> EndChunk{"IEND"};

// Deflate codes no more than 258 bytes in two bits, so no stream holds more than this many bytes for each of its own.
constexpr int64_t MaxDeflateRatio = 258 * 8 / 2;

// Bit 5 of the type's first byte, which is set in a lowercase letter: 'p' (0x70) of pHYs has it,
// 'I' (0x49) of IDAT does not.
constexpr uint32_t AncillaryChunkBit = 0x20000000;

// As a count of chunks: all the ancillary ones, except that of transparency.
constexpr int AllAncillaryChunks = -1;

const CUnicodeString& GetFileName(png_structp state)
{
    return static_cast<const CFileExt*>(png_get_error_ptr(state))->GetFileName();
}

bool& IsOutOfMemory(png_structp state)
{
    return *static_cast<bool*>(png_get_mem_ptr(state));
}

// It must not throw: zlib frees what it has only when it is given null.
png_voidp AllocateOrNote(png_structp state, png_alloc_size_t bytes)
{
    void* const block = std::malloc(bytes);
    IsOutOfMemory(state) |= block == nullptr;
    return block;
}

// libpng relies on this callback not returning. A failed allocation leaves its flag set, so the
// error that follows from it is reported as lack of memory and not as a bad file.
void OnError(png_structp state, png_const_charp)
{
    if (IsOutOfMemory(state))
        GenCheck(ERR_ALLOC);
    GenCheckExt(ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR, GetFileName(state));
}

void OnWarning(png_structp state, png_const_charp)
{
    // An error follows if the memory was needed.
    if (IsOutOfMemory(state))
        return;
    const uint32_t chunk = png_get_io_chunk_type(state);
    // A warning about a critical chunk or the resolution ends the work, since the page could come
    // out wrong. One about any other ancillary chunk is ignored.
    const bool isChunkUsed =
        (chunk & AncillaryChunkBit) == 0 || chunk == LoadInteger<uint32_t>(ResolutionChunk, 0, std::endian::big);
    if (isChunkUsed)
        GenCheckExt(ERR_TSL32_UNSUPPORTED_PNG_FILE__PRIVATE_ERROR, GetFileName(state));
}

void SkipUnusedChunks(png_structp state)
{
    // A later call overrides an earlier one for the same chunk, so pHYs must be restored after all
    // are dropped. With tRNS unread, expanding a palette gives three samples and no alpha.
    png_set_keep_unknown_chunks(state, PNG_HANDLE_CHUNK_NEVER, nullptr, AllAncillaryChunks);
    png_set_keep_unknown_chunks(state, PNG_HANDLE_CHUNK_NEVER, TransparencyChunk.data(), 1);
    png_set_keep_unknown_chunks(state, PNG_HANDLE_CHUNK_AS_DEFAULT, ResolutionChunk.data(), 1);
}

// 2835 dots per metre are 72.009 per inch and give 72. Zero, or a value so low that it rounds to
// zero, gives the fallback.
rational ToDotsPerInch(uint32_t dotsPerMetre, rational fallback)
{
    const int dots = rational(int64_t{dotsPerMetre} * InchesPerMetre.Denominator(), InchesPerMetre.Numerator()).Round();
    return dots > 0 ? dots : fallback;
}

uint32_t ToDotsPerMetre(rational dotsPerInch, const CUnicodeString& fileName)
{
    // Rounded up: 300 dots per inch are 11811.02 per metre and are stored as 11812, which reads
    // back as 300.02 and so as 300.
    const int64_t dots = CeilDiv(int64_t{dotsPerInch.Numerator()} * InchesPerMetre.Numerator(),
                                 int64_t{dotsPerInch.Denominator()} * InchesPerMetre.Denominator());
    if (dots > int64_t{PNG_UINT_31_MAX})
        GenCheckExt(ERR_TSL32_INCORRECT_RESOLUTION, fileName);
    return static_cast<uint32_t>(dots);
}

CResolution GetResolution(png_structp state, png_infop info)
{
    // png_get_pHYs leaves these as they are when the chunk is absent, so the unit stays unknown
    // and the default applies. A chunk without a unit gives just the shape of a pixel and ends the
    // same way.
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    png_get_pHYs(state, info, &x, &y, &unit);
    if (unit != PNG_RESOLUTION_METER)
        return DefaultResolution;
    return {ToDotsPerInch(x, DefaultResolution.X), ToDotsPerInch(y, DefaultResolution.Y)};
}

uint32_t ChunkType(const std::array<uint8_t, 5>& name)
{
    return LoadInteger<uint32_t>(name, 0, std::endian::big);
}

// The bytes of the IDAT chunks, which must all lie within the file, as must every chunk before them. Reads at any
// position.
int64_t CountImageDataBytes(CFileExt& file)
{
    const int64_t fileBytes = file.GetLength();
    int64_t imageDataBytes = 0;
    bool isInImageData = false;
    for (int64_t chunk = SignatureBytes;;) {
        std::array<uint8_t, ChunkHeaderBytes> header{};
        file.Seek(chunk);
        if (file.Read(header) < header.size())
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, file.GetFileName());
        // The sum is taken in 64 bits, so no chunk length can overflow it. A header chunk at 8
        // with 13 bytes of data gives 8 + 8 + 13 + 4 = 33. Each step advances by 12 at least, so
        // the loop ends.
        const int64_t next =
            chunk + ChunkHeaderBytes + LoadInteger<uint32_t>(header, 0, std::endian::big) + ChunkChecksumBytes;
        if (next > fileBytes)
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, file.GetFileName());

        const uint32_t type = LoadInteger<uint32_t>(header, 4, std::endian::big);
        if (type == ChunkType(ImageDataChunk)) {
            imageDataBytes += next - chunk - ChunkHeaderBytes - ChunkChecksumBytes;
            isInImageData = true;
        } else if (isInImageData || type == ChunkType(EndChunk)) {
            // The first other chunk after a run of IDAT ends the count. An end chunk met before
            // any IDAT gives 0, which no page with pixels can pass.
            return imageDataBytes;
        }
        chunk = next;
    }
}

// What the image data inflate to: the rows of every pass, each after its filter byte.
int64_t FilteredImageBytes(png_structp state, png_infop info)
{
    const int width = static_cast<int>(png_get_image_width(state, info));
    const int height = static_cast<int>(png_get_image_height(state, info));
    const int pixelBits = png_get_bit_depth(state, info) * png_get_channels(state, info);
    if (png_get_interlace_type(state, info) == PNG_INTERLACE_NONE)
        return int64_t{height} * (1 + PackedRowBytes(width, pixelBits));

    int64_t bytes = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
        // A pass without columns has no rows in the data, hence no filter bytes either. An 8 by 8
        // page of 8-bit grey has 15 pass rows, so 64 + 15 = 79 bytes.
        const int columns = PNG_PASS_COLS(width, pass);
        if (columns > 0)
            bytes += int64_t{PNG_PASS_ROWS(height, pass)} * (1 + PackedRowBytes(columns, pixelBits));
    }
    return bytes;
}

} // namespace

ImageColorType CPngHeader::RowType() const
{
    // Several samples mean RGB whatever the bits, which for a palette page are those of an index.
    // A single sample of 16 bits falls to Gray8 below.
    if (Depth.SamplesPerPixel > 1)
        return ImageColorType::RGB;
    switch (Depth.BitsPerSample) {
    case 1:
        return ImageColorType::Bitmap;
    case 2:
        return ImageColorType::Gray2;
    case 4:
        return ImageColorType::Gray4;
    default:
        return ImageColorType::Gray8;
    }
}

// The file, the buffer and the memory flag are initialised before the library's state, which is
// given pointers to the file and the flag and may already use them while it is created.
CPngDecoder::CPngDecoder(const CUnicodeString& fileName)
    : m_file(fileName, FileMode::Read | FileMode::DenyWrite)
    , m_buffer(BufferBytes)
    , m_state(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &m_file, OnError, OnWarning, &m_isOutOfMemory,
                                       AllocateOrNote, nullptr))
    , m_info(png_create_info_struct(m_state))
{
}

CPngDecoder::~CPngDecoder()
{
    png_destroy_read_struct(&m_state, &m_info, nullptr);
}

CPngHeader CPngDecoder::ReadHeader()
{
    // Covers both allocations, as png_create_info_struct returns null for a null state.
    if (m_info == nullptr)
        GenCheck(ERR_ALLOC);
    png_set_read_fn(m_state, this, [](png_structp state, png_bytep bytes, size_t count) {
        static_cast<CPngDecoder*>(png_get_io_ptr(state))->ReadBytes({bytes, count});
    });

    try {
        SkipUnusedChunks(m_state);
        png_read_info(m_state, m_info);
    } catch (const CKestException& failure) {
        if (failure.Is(ERR_TSL32_INVALID_PNG_FILE__PRIVATE_ERROR))
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_file.GetFileName());
        if (failure.Is(ERR_TSL32_UNSUPPORTED_PNG_FILE__PRIVATE_ERROR))
            GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_file.GetFileName());
        // Lack of memory, and what ReadBytes raises, pass through unchanged.
        throw;
    }

    // A palette's colour type includes the colour bit, so such a page counts as colour; grey with
    // alpha does not.
    const bool isColor = (png_get_color_type(m_state, m_info) & PNG_COLOR_MASK_COLOR) != 0;
    return {.Size = {static_cast<int>(png_get_image_width(m_state, m_info)),
                     static_cast<int>(png_get_image_height(m_state, m_info))},
            .Depth = {png_get_bit_depth(m_state, m_info), isColor ? ColorPixelBytes : 1},
            .Resolution = GetResolution(m_state, m_info),
            .IsInterlaced = png_get_interlace_type(m_state, m_info) != PNG_INTERLACE_NONE};
}

void CPngDecoder::CheckImageData()
{
    // The library goes on reading after this, so the file must stand where the buffered block
    // ended. The count reads into its own header and leaves the unread bytes alone.
    const int64_t position = m_file.GetPosition();
    const int64_t imageDataBytes = CountImageDataBytes(m_file);
    m_file.Seek(position);
    // 1,000,000 bytes of rows need at least 969 of image data. This must precede StartRows, after
    // which the depth and channels are those of the converted rows.
    if (FilteredImageBytes(m_state, m_info) > MaxDeflateRatio * imageDataBytes)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_file.GetFileName());
}

void CPngDecoder::StartRows()
{
    png_set_strip_16(m_state);
    png_set_strip_alpha(m_state);
    // A 1-bit palette page must take the first branch, since its bits are indices and not shades.
    // Grey of 1 bit is inverted, because PNG stores white as 1 and a bitmap line has it as 0.
    if (png_get_color_type(m_state, m_info) == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(m_state);
    else if (png_get_bit_depth(m_state, m_info) == 1)
        png_set_invert_mono(m_state);
    png_read_update_info(m_state, m_info);
}

void CPngDecoder::ReadRow(std::span<uint8_t> row)
{
    Assert(row.empty() || row.size() == png_get_rowbytes(m_state, m_info));
    // Given null, the library still decodes the row but delivers nothing. Rows can't be jumped
    // over, as each depends on the compressed data before it.
    png_read_row(m_state, row.empty() ? nullptr : row.data(), nullptr);
}

void CPngDecoder::Finish()
{
    png_read_end(m_state, nullptr);
}

void CPngDecoder::ReadBytes(std::span<uint8_t> bytes)
{
    // The library needs exactly the bytes it asks for. With 3 unread and 8 wanted, it copies 3,
    // reads the next block and copies 5; a read that yields nothing means the file is cut short.
    while (!bytes.empty()) {
        if (m_unread.empty())
            m_unread = std::span(m_buffer).first(m_file.Read(m_buffer));
        if (m_unread.empty())
            GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_file.GetFileName());
        const size_t count = std::min(bytes.size(), m_unread.size());
        std::copy_n(m_unread.data(), count, bytes.data());
        m_unread = m_unread.subspan(count);
        bytes = bytes.subspan(count);
    }
}

CPngEncoder::CPngEncoder(CFileExt& file)
    : m_file(file)
    , m_state(png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &m_file, OnError, OnWarning, &m_isOutOfMemory,
                                        AllocateOrNote, nullptr))
    , m_info(png_create_info_struct(m_state))
{
}

CPngEncoder::~CPngEncoder()
{
    png_destroy_write_struct(&m_state, &m_info);
}

void CPngEncoder::WriteHeader(const CPngHeader& header)
{
    if (m_info == nullptr)
        GenCheck(ERR_ALLOC);
    const auto write = [](png_structp state, png_bytep bytes, size_t count) {
        static_cast<CFileExt*>(png_get_io_ptr(state))->Write({bytes, count});
    };
    // The flush function is empty but not null, for with null libpng would treat the file object
    // as a C stream.
    png_set_write_fn(m_state, &m_file, write, [](png_structp) {});
    png_set_compression_buffer_size(m_state, BufferBytes);

    png_set_IHDR(m_state, m_info, header.Size.cx, header.Size.cy, header.Depth.BitsPerSample,
                 header.Depth.SamplesPerPixel > 1 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(m_state, m_info, ToDotsPerMetre(header.Resolution.X, m_file.GetFileName()),
                 ToDotsPerMetre(header.Resolution.Y, m_file.GetFileName()), PNG_RESOLUTION_METER);
    png_write_info(m_state, m_info);
    // Set once the header is written, so that it applies to the rows: a bitmap byte of 0xF0 is
    // stored as 0x0F.
    if (header.RowType() == ImageColorType::Bitmap)
        png_set_invert_mono(m_state);
}

void CPngEncoder::WriteRow(const uint8_t* row)
{
    png_write_row(m_state, row);
}

// Writes the end chunk. The destructor just frees memory, so a file without this call stays
// incomplete.
void CPngEncoder::Finish()
{
    png_write_end(m_state, nullptr);
}
