/*
 * Moves image lines between JPEG streams and the program's colour types. CJpegReadPump delivers
 * decoded lines in the form that CReadJpeg converts, and CWriteJpeg yields the form that
 * CJpegWritePump encodes. Both stream pumps make their coder in Start, run it on blocks of whole
 * lines in Process, and release it in OnComplete or End.
 */
#include "JpegPumps.h"

#include "FormatConvertPump.h"
#include "JpegCompressor.h"
#include "JpegDecompressor.h"
#include "StandardPumps.h"
#include "Vectorized.h"

namespace {

// Whole pixels and whole vectors at once.
constexpr size_t PatternBytes = 32 * ColorPixelBytes;

constexpr std::array<uint8_t, PatternBytes> ChromaOffsets = [] {
    std::array<uint8_t, PatternBytes> offsets{};
    for (size_t i = 0; i < offsets.size(); ++i)
        offsets[i] = i % ColorPixelBytes == 0 ? 0 : JpegChromaOffset;
    return offsets;
}();

// The input has to begin with the luminance of a pixel, as the pattern does. Sums keep their low
// eight bits: a chroma byte of 200 becomes 72, and 72 becomes 200 again.
VECTORIZED void AddChromaOffset(std::span<const uint8_t> input, uint8_t* output)
{
    size_t done = 0;
    for (; done + PatternBytes <= input.size(); done += PatternBytes) {
        for (size_t i = 0; i < PatternBytes; ++i)
            output[done + i] = input[done + i] + ChromaOffsets[i];
    }
    // The rest is shorter than the pattern and starts at a whole pixel, so the index fits and the
    // offsets stay in step.
    for (size_t i = 0; done + i < input.size(); ++i)
        output[done + i] = input[done + i] + ChromaOffsets[i];
}

// The colour type that is nearest to JPEG lines.
ImageColorType GetCodedColorType(int samplesPerPixel)
{
    Assert(samplesPerPixel == 1 || samplesPerPixel == ColorPixelBytes);
    return samplesPerPixel == 1 ? ImageColorType::Gray8 : ImageColorType::YCC;
}

} // namespace

CYCCToJpegPump::CYCCToJpegPump()
    : CUnitConvertPump(ColorPixelBytes, ColorPixelBytes)
{
}

void CYCCToJpegPump::Convert(std::span<const uint8_t> input, uint8_t* output) const
{
    AddChromaOffset(input, output);
}

CReadJpeg::CReadJpeg(ImageColorType colorType, int samplesPerPixel, CSize size, const CResolution& resolution,
                     bool invert)
{
    const ImageColorType codedType = GetCodedColorType(samplesPerPixel);
    if (codedType == ImageColorType::Gray8)
        Emplace<CInvertPump>();
    else
        Emplace<CJpegToYCCPump>();
    // Even without a change of type this stage is needed to invert.
    if (colorType != codedType || invert)
        Emplace<CFormatConvertPump>(codedType, colorType, size, resolution, invert);
}

CWriteJpeg::CWriteJpeg(ImageColorType colorType, int samplesPerPixel, CSize size, const CResolution& resolution)
{
    const ImageColorType codedType = GetCodedColorType(samplesPerPixel);
    if (colorType != codedType)
        Emplace<CFormatConvertPump>(colorType, codedType, size, resolution);
    // CReadJpeg in reverse: the lines get the coded type first, and only then their JPEG form.
    if (codedType == ImageColorType::Gray8)
        Emplace<CInvertPump>();
    else
        Emplace<CYCCToJpegPump>();
}

CJpegReadPump::CJpegReadPump(const CUnicodeString& fileName, const CJpegFrame& frame, CLineRange lines)
    : m_fileName(fileName)
    , m_frame(frame)
    , m_firstLine(lines.First)
    , m_lineLimit(lines.First + lines.Within(frame.Size.cy).Count)
{
    SetOutput(0, {frame.LineBytes()});
}

CJpegReadPump::~CJpegReadPump() = default;

void CJpegReadPump::Start()
{
    m_decompressor = std::make_unique<CJpegDecompressor>(m_fileName);
    OpenStream(*m_decompressor);
    const CJpegFrame frame = m_decompressor->Frame();
    // The output unit and the line limit come from the constructor's frame, so a stream of another
    // size or sample count would not fit them.
    if (frame.Size != m_frame.Size || frame.SamplesPerPixel != m_frame.SamplesPerPixel)
        GenCheckExt(ERR_TSL32_INVALID_IMAGE_FILE, m_fileName);
    m_decompressor->Start();
}

void CJpegReadPump::OpenStream(CJpegDecompressor& decompressor)
{
    decompressor.ReadHeader();
}

ProcessResult CJpegReadPump::Process()
{
    const int lineBytes = m_frame.LineBytes();
    // Lines ahead of the range do not count: with a first line of 10 and a limit of 15, five are
    // left whether none or ten have been read.
    const int64_t linesLeft = m_lineLimit - std::max(m_decompressor->LinesRead(), m_firstLine);
    if (linesLeft == 0)
        return ProcessResult::Finished;

    const auto output = GetOutputBlock(0, linesLeft * lineBytes, lineBytes);
    if (output.empty())
        return ProcessResult::NothingMore;

    // Lines ahead of the range still have to be decoded. They all go into the first line of the
    // block, which the wanted lines then overwrite.
    while (m_decompressor->LinesRead() < m_firstLine)
        m_decompressor->ReadLines(output.first(lineBytes));
    m_decompressor->ReadLines(output);
    Commit(0, std::ssize(output));
    return ProcessResult::CallAgain;
}

void CJpegReadPump::OnComplete()
{
    // The library refuses to finish while lines are unread, so after a range that ends early the
    // decompressor is just dropped.
    if (m_decompressor != nullptr && m_decompressor->LinesRead() == m_frame.Size.cy)
        m_decompressor->Finish();
    m_decompressor.reset();
}

void CJpegReadPump::End()
{
    m_decompressor.reset();
}

CJpegWritePump::CJpegWritePump(CFileExt& file, const CJpegFrame& frame, int quality)
    : m_file(file)
    , m_frame(frame)
    , m_quality(quality)
{
    Assert(IsValidImageSize(frame.Size.cx) && IsValidImageSize(frame.Size.cy));
    SetInput(0, {frame.LineBytes()});
}

CJpegWritePump::~CJpegWritePump() = default;

void CJpegWritePump::Start()
{
    m_compressor = std::make_unique<CJpegCompressor>(m_file, m_frame, m_quality);
    m_compressor->WriteHeaders();
}

ProcessResult CJpegWritePump::Process()
{
    const auto input = GetInputBlock(0, m_frame.LineBytes());
    if (input.empty())
        return ProcessResult::NothingMore;

    Assert(std::ssize(input) <= int64_t{m_compressor->LinesLeft()} * m_frame.LineBytes());
    m_compressor->WriteLines(input);
    Consume(0, std::ssize(input));
    return ProcessResult::CallAgain;
}

void CJpegWritePump::OnComplete()
{
    if (m_compressor == nullptr)
        return;
    // Finish puts the rest of the stream into the file, so it has to precede FinishFile, which
    // closes the file or, in CTiffJpegWritePump, measures the strip by the file position.
    m_compressor->Finish();
    m_compressor.reset();
    FinishFile();
}

void CJpegWritePump::FinishFile()
{
    m_file.Close();
}

void CJpegWritePump::End()
{
    // Where OnComplete has not run, the stream is dropped without Finish, and FinishFile is not
    // called.
    m_compressor.reset();
}
