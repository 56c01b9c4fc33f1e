#include "JpegDecompressor.h"

#include "ColorFormulas.h"
#include "ImageFile.h"

#include <climits>

namespace {

// A scan takes only a few bytes of the file, but a pass over the whole page. Writers use about ten.
constexpr int MaxScans = 100;

// A stream of several scans keeps the coefficients of its whole page, 128 bytes a block, in temporary files beyond
// about a megabyte. A colour page of A4 or US legal at 1200 dpi with full chroma needs up to 1.03 GB of them; a stream
// that needs more claims a page that no scanner makes.
constexpr int64_t MaxCoefficientStoreBytes = int64_t{1} << 30;

// A point transform has four bits, so no scan codes a coefficient to this point.
constexpr int NotCodedPoint = 16;

// The least that coding a block may take, in units of 1/32768 bit. An arithmetic decision takes no less: the coder's
// interval, kept at 0x8000 or more, shrinks by 1 at least with each, and each halving of it is a bit of the data.
constexpr int64_t UnitsPerBit = 32768;
constexpr int64_t UnitsPerDecision = 1;

// A Huffman code has a bit at least. A sequential scan codes the DC and the AC of each block; a progressive scan codes
// either, and AC in runs of up to 32767 empty blocks, each a code and 14 bits.
constexpr int64_t SequentialHuffmanUnits = 2 * UnitsPerBit;
constexpr int64_t DCHuffmanUnits = UnitsPerBit;
constexpr int64_t ACHuffmanUnits = 15 * UnitsPerBit / 32767;

// Real pages take several times the least, and a blank page with tables of its own just that. A stream is refused only
// when its data falls short of the least by more than this, so that a page which is cut short still reads to its end.
constexpr int64_t AllowedShortfall = 8;

int64_t GetBlocks(const jpeg_component_info& component)
{
    return int64_t{component.width_in_blocks} * component.height_in_blocks;
}

int64_t GetLeastBlockUnits(const jpeg_decompress_struct& state, bool isDC)
{
    if (state.arith_code)
        return UnitsPerDecision;
    if (!state.progressive_mode)
        return SequentialHuffmanUnits;
    return isDC ? DCHuffmanUnits : ACHuffmanUnits;
}

// A complete stream has a scan of the DC of every component, at least.
int64_t GetLeastPageUnits(const jpeg_decompress_struct& state)
{
    int64_t blocks = 0;
    for (const jpeg_component_info& component : std::span(state.comp_info, state.num_components))
        blocks += GetBlocks(component);
    return blocks * GetLeastBlockUnits(state, true);
}

// Of the scan whose header has been read.
int64_t GetLeastScanUnits(const jpeg_decompress_struct& state)
{
    int64_t blocks = 0;
    for (const jpeg_component_info* component : std::span(state.cur_comp_info, state.comps_in_scan))
        blocks += GetBlocks(*component);
    return blocks * GetLeastBlockUnits(state, state.Ss == 0);
}

// The library keeps the coefficients of every block when the first scan leaves anything for a later one.
int64_t GetCoefficientStoreBytes(const jpeg_decompress_struct& state)
{
    if (!state.progressive_mode && state.comps_in_scan == state.num_components)
        return 0;
    int64_t bytes = 0;
    for (const jpeg_component_info& component : std::span(state.comp_info, state.num_components)) {
        bytes += RoundUp(int64_t{component.width_in_blocks}, component.h_samp_factor)
                 * RoundUp(int64_t{component.height_in_blocks}, component.v_samp_factor) * int64_t{sizeof(JBLOCK)};
    }
    return bytes;
}

rational DensityToDotsPerInch(int density, JfifUnit unit, rational fallback)
{
    if (density == 0)
        return fallback;
    if (unit == JfifUnit::Centimetre)
        return density * CentimetresPerInch;
    return unit == JfifUnit::Inch ? density : fallback;
}

void RGBToJpegLines(std::span<uint8_t> samples)
{
    for (size_t i = 0; i < samples.size(); i += ColorPixelBytes) {
        const CYCCPixel pixel = RGBToYCC(samples[i], samples[i + 1], samples[i + 2]);
        samples[i] = pixel.Y;
        samples[i + 1] = static_cast<uint8_t>(pixel.Cb + JpegChromaOffset);
        samples[i + 2] = static_cast<uint8_t>(pixel.Cr + JpegChromaOffset);
    }
}

} // namespace

CJpegDecompressor::CJpegDecompressor(const CUnicodeString& fileName)
    : CJpegCodec(fileName)
    , m_file(fileName, FileMode::Read | FileMode::DenyWrite)
    , m_source(m_file)
{
    jpeg_create_decompress(&m_state);
    InstallMemoryManager();
    m_state.src = &m_source;
    m_state.client_data = this;
    m_state.progress = &m_progress;
    m_progress.progress_monitor = [](j_common_ptr codec) {
        static_cast<CJpegDecompressor*>(codec->client_data)->OnProgress();
    };
    for (auto& points : m_codedPoints)
        points.fill(NotCodedPoint);
}

void CJpegDecompressor::OnProgress()
{
    CheckScanCount();
    if (m_state.input_scan_number > m_countedScans)
        CountScan();
}

// Each scan is a pass over its blocks, which its data must be able to pay for.
void CJpegDecompressor::CountScan()
{
    m_countedScans = m_state.input_scan_number;
    m_scanUnits += GetLeastScanUnits(m_state);
    CheckCodedData();
    CheckScanAddsDetail();
}

void CJpegDecompressor::CheckScanCount() const
{
    if (m_state.input_scan_number > MaxScans)
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
}

void CJpegDecompressor::CheckCodedData() const
{
    if (std::max(m_pageUnits, m_scanUnits) > AllowedShortfall * m_codedUnits)
        GenCheckExt(ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR, m_fileName);
}

// A progressive scan codes its coefficients to a point, which a later one may refine; a sequential scan codes them
// whole. A scan that codes none of them finer than before repeats another, and costs a pass that adds nothing.
void CJpegDecompressor::CheckScanAddsDetail()
{
    const bool isProgressive = m_state.progressive_mode;
    const int first = isProgressive ? m_state.Ss : 0;
    const int last = isProgressive ? m_state.Se : DCTSIZE2 - 1;
    const int point = isProgressive ? m_state.Al : 0;
    if (first > last || last >= DCTSIZE2)
        return; // the library refuses the scan

    bool addsDetail = false;
    for (const jpeg_component_info* component : std::span(m_state.cur_comp_info, m_state.comps_in_scan)) {
        const auto coded = std::span(m_codedPoints[component->component_index]).subspan(first, last - first + 1);
        for (int& codedPoint : coded) {
            addsDetail |= point < codedPoint;
            codedPoint = std::min(codedPoint, point);
        }
    }
    if (!addsDetail)
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
}

void CJpegDecompressor::CheckCoefficientStore() const
{
    if (GetCoefficientStoreBytes(m_state) > MaxCoefficientStoreBytes)
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
}

void CJpegDecompressor::ReadHeader()
{
    jpeg_read_header(&m_state, TRUE);

    // The library infers the colour space from the count of components, so these have 1 or 3.
    const J_COLOR_SPACE colorSpace = m_state.jpeg_color_space;
    if (colorSpace != JCS_GRAYSCALE && colorSpace != JCS_YCbCr && colorSpace != JCS_RGB)
        GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
    m_state.out_color_space = colorSpace;
}

// What the library has derived from the height in the header must change with it.
void CJpegDecompressor::SetHeight(int lines)
{
    const int codingUnitLines = m_state.max_v_samp_factor * DCTSIZE;
    m_state.image_height = lines;
    m_state.total_iMCU_rows = CeilDiv(lines, codingUnitLines);
    for (jpeg_component_info& component : std::span(m_state.comp_info, m_state.num_components)) {
        component.height_in_blocks = CeilDiv(lines * component.v_samp_factor, codingUnitLines);
        component.downsampled_height = CeilDiv(lines * component.v_samp_factor, m_state.max_v_samp_factor);
    }
}

void CJpegDecompressor::ExpectRestartsEvery(int lines)
{
    if (m_state.restart_interval != 0)
        return;
    const bool isInterleaved = m_state.comps_in_scan > 1;
    const int unitWidth = (isInterleaved ? m_state.max_h_samp_factor : 1) * DCTSIZE;
    const int unitLines = (isInterleaved ? m_state.max_v_samp_factor : 1) * DCTSIZE;
    m_state.restart_interval = CeilDiv(static_cast<int>(m_state.image_width), unitWidth) * CeilDiv(lines, unitLines);
}

CJpegFrame CJpegDecompressor::Frame() const
{
    const JfifUnit unit{m_state.density_unit};
    return {{static_cast<int>(m_state.image_width), static_cast<int>(m_state.image_height)},
            m_state.num_components,
            {DensityToDotsPerInch(m_state.X_density, unit, DefaultResolution.X),
             DensityToDotsPerInch(m_state.Y_density, unit, DefaultResolution.Y)}};
}

void CJpegDecompressor::Start()
{
    m_codedUnits = m_source.BytesLeft() * CHAR_BIT * UnitsPerBit;
    m_pageUnits = GetLeastPageUnits(m_state);
    CountScan();
    CheckCoefficientStore();
    jpeg_start_decompress(&m_state);
}

void CJpegDecompressor::ReadLines(std::span<uint8_t> lines)
{
    const size_t lineBytes = size_t{m_state.output_width} * m_state.output_components;
    for (size_t offset = 0; offset < lines.size(); offset += lineBytes) {
        JSAMPROW line = lines.data() + offset;
        if (jpeg_read_scanlines(&m_state, &line, 1) != 1)
            GenCheckExt(ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR, m_fileName);
    }

    // The library has no conversion from RGB to YCbCr when it decodes.
    if (m_state.out_color_space == JCS_RGB)
        RGBToJpegLines(lines);
}

void CJpegDecompressor::Finish()
{
    try {
        jpeg_finish_decompress(&m_state);
    } catch (const CKestException& failure) {
        if (failure.Is(ERR_TSL32_INVALID_JPEG_FILE__PRIVATE_ERROR))
            GenCheckExt(ERR_TSL32_UNSUPPORTED_IMAGE_FILE, m_fileName);
        throw;
    }
}
