#include "JpegDecompressor.h"

#include "ColorFormulas.h"
#include "ImageFile.h"
#include "JpegScanReader.h"

#include <climits>

namespace {

// Each scan starts afresh, with tables of its own, whatever its blocks cost. Writers use about ten, and no more than
// 70, with a scan for each coefficient of the luminance.
constexpr int MaxScans = 100;

// A scan passes over the blocks of its components, which the library keeps for the next in its store of coefficients.
// Each pass after the first over a component reads and writes its part of the store once more, at about 45 ns a block
// where the store lies in temporary files. Of the scripts that writers use, a scan for each coefficient of the
// luminance, with the DC and the chroma in two steps, passes most often: on a colour page of A3 at 600 dpi with full
// chroma, whose components have 1,088,357 blocks each, its passes after the first over each component visit 71 times
// that many, 77.3 million. So the scans of any stream take at most about four seconds more than one pass over each
// component.
constexpr int64_t MaxRepeatedPassBlocks = 80'000'000;

// A stream of several scans keeps the coefficients of its whole page, 128 bytes a block, in temporary files beyond
// about a megabyte. A colour page of A4 or US legal at 1200 dpi with full chroma needs up to 1.03 GB of them; a stream
// that needs more claims a page that no scanner makes.
constexpr int64_t MaxCoefficientStoreBytes = int64_t{1} << 30;

// A point transform has four bits, so no scan codes a coefficient to this point.
constexpr int NotCodedPoint = 16;

// The least that coding a block may take, in units of 1/32768 bit.
constexpr int64_t UnitsPerBit = 32768;
constexpr int64_t UnitsPerByte = UnitsPerBit * CHAR_BIT;

// An arithmetic coder may leave out the zero bytes that would end its data, which for a blank page are all but a few.
// Its data may thus be as short as it likes.
constexpr int64_t ArithmeticUnits = 0;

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
        return ArithmeticUnits;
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

// When the first scan leaves anything for a later one, the library keeps the coefficients of every block and reads
// every scan before the first line. Else it refuses a second scan.
bool HasSeveralScans(const jpeg_decompress_struct& state)
{
    return state.progressive_mode || state.comps_in_scan < state.num_components;
}

int64_t GetCoefficientStoreBytes(const jpeg_decompress_struct& state)
{
    if (!HasSeveralScans(state))
        return 0;
    int64_t bytes = 0;
    for (const jpeg_component_info& component : std::span(state.comp_info, state.num_components)) {
        bytes += RoundUp(int64_t{component.width_in_blocks}, component.h_samp_factor)
                 * RoundUp(int64_t{component.height_in_blocks}, component.v_samp_factor) * int64_t{sizeof(JBLOCK)};
    }
    return bytes;
}

using CScanComponents = std::array<const jpeg_component_info*, MAX_COMPS_IN_SCAN>;

// The frame's components that a scan names. None when a number names no component, or one that the scan has named
// already: the library refuses such a scan, or, where components of the frame share a number, tells them apart in a
// way of its own.
std::optional<CScanComponents> FindComponents(const jpeg_decompress_struct& state, const CJpegScanHeader& scan)
{
    const std::span frame(state.comp_info, state.num_components);
    CScanComponents components{};
    for (size_t i = 0; i < scan.Components().size(); ++i) {
        const auto component = std::ranges::find(frame, scan.Components()[i], &jpeg_component_info::component_id);
        if (component == frame.end() || std::ranges::find(components, &*component) != components.end())
            return std::nullopt;
        components[i] = &*component;
    }
    return components;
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

void CJpegDecompressor::CPasses::Add(std::span<const jpeg_component_info* const> scanComponents)
{
    ++Scans;
    for (const jpeg_component_info* component : scanComponents) {
        if (Components.test(component->component_index))
            RepeatedBlocks += GetBlocks(*component);
        Components.set(component->component_index);
    }
}

void CJpegDecompressor::OnProgress()
{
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
    m_passes.Add(std::span(m_state.cur_comp_info, m_state.comps_in_scan));
    CheckPasses(m_passes);
}

// A file may be of any length, so the least is divided rather than the bytes multiplied.
void CJpegDecompressor::CheckCodedData() const
{
    const int64_t leastUnits = std::max(m_pageUnits, m_scanUnits);
    if (CeilDiv(leastUnits, AllowedShortfall * UnitsPerByte) > m_codedBytes)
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

// The library reads every scan before the first line, so their headers are read first, and a stream whose scans pass
// over its page too often costs no pass. Where the reader cannot follow them, the scans are counted as they begin.
void CJpegDecompressor::CheckLaterScans() const
{
    if (!HasSeveralScans(m_state))
        return;
    CPasses passes = m_passes;
    CJpegScanReader reader(m_source);
    for (auto scan = reader.NextScan(); scan.has_value(); scan = reader.NextScan()) {
        const auto components = FindComponents(m_state, *scan);
        if (!components.has_value())
            return;
        passes.Add(std::span(*components).first(scan->Components().size()));
        CheckPasses(passes);
    }
}

void CJpegDecompressor::CheckPasses(const CPasses& passes) const
{
    if (passes.Scans > MaxScans || passes.RepeatedBlocks > MaxRepeatedPassBlocks)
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
    m_codedBytes = m_source.BytesLeft();
    m_pageUnits = GetLeastPageUnits(m_state);
    CountScan();
    CheckCoefficientStore();
    CheckLaterScans();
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
