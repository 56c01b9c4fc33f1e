/*
 * Turns a page of grey or colour lines into run-length lines, band by band. Process alternates
 * between two phases: collecting hands a band to the analyser, and emitting draws finished lines
 * from it until it has no more to give. Colour is first converted into a ring of grey lines, while
 * grey input is read where it lies. Lines stay in the input until their runs are out, and then
 * they are consumed or, with pass-through, handed on at port 0. Line numbers count from the top of
 * the page.
 */
#include "BinarPump.h"

#include "ColorFormulas.h"
#include "GreyAnalyzer.h"
#include "ImageFile.h"
#include "Vectorized.h"

namespace {

// Enough for the widest colour page at 9600 dpi.
constexpr int64_t MaxWaitingBytes = 512 << 20;

VECTORIZED void RGBToDarkness(std::span<const uint8_t> rgb, uint8_t* __restrict grey)
{
    for (size_t pixel = 0; pixel < rgb.size() / ColorPixelBytes; ++pixel) {
        const uint8_t* const color = &rgb[pixel * ColorPixelBytes];
        grey[pixel] = LuminanceToGray(Luminance(color[0], color[1], color[2]));
    }
}

VECTORIZED void YCCToDarkness(std::span<const uint8_t> ycc, uint8_t* __restrict grey)
{
    // The first byte of a pixel is its luminance already, so the others are skipped.
    for (size_t pixel = 0; pixel < ycc.size() / ColorPixelBytes; ++pixel)
        grey[pixel] = LuminanceToGray(ycc[pixel * ColorPixelBytes]);
}

} // namespace

CBinarPump::CBinarPump(CSize size, const CResolution& resolution, ImageColorType colorType, PassThrough passThrough,
                       int lineAlignment)
    : m_geometry(size.cx, resolution, lineAlignment)
    , m_maxLines(size.cy)
    , m_passThrough(passThrough)
    , m_runLengthPort(passThrough == PassThrough::Yes ? 1 : 0)
    , m_colorType(colorType)
    , m_inputLineBytes(GetRowBytes(colorType, m_geometry.PaddedWidth))
{
    // Colour lines must come without padding, because the conversion runs through a band as one
    // row of pixels.
    Assert(colorType == ImageColorType::Gray8 || (IsColorColorType(colorType) && lineAlignment == 1));

    // A file may claim a resolution at which its page is a fraction of one band. The spare line lets the producer end.
    const int bandLines = 2 * m_geometry.BlockHeight + BlendedLines(m_geometry.BlockHeight);
    const int64_t waitingBytes = std::min<int64_t>(bandLines, int64_t{m_maxLines} + 1) * m_inputLineBytes;
    if (waitingBytes > MaxWaitingBytes)
        GenCheck(ERR_TSL32_INCORRECT_RESOLUTION);

    SetInput(0, {.Minimum = waitingBytes});
    if (passThrough == PassThrough::Yes) {
        SetInPlace();
        SetOutput(0, {.Minimum = waitingBytes});
    }
    // One line of the greatest length must fit, or EmitLines could never go on.
    SetOutput(m_runLengthPort, {.Minimum = MaxRLELineBytes(size.cx), .Granularity = RunBytes});
}

// Defined here, where CGreyAnalyzer is a complete type, as the deletion by unique_ptr requires.
CBinarPump::~CBinarPump() = default;

void CBinarPump::Start()
{
    m_analyzer = std::make_unique<CGreyAnalyzer>(m_geometry);
    const int64_t windowLines = std::min(CGreyAnalyzer::WindowBands * m_geometry.BlockHeight, m_maxLines);
    if (IsColorColorType(m_colorType))
        m_greyBuffer.SetSize(windowLines * m_geometry.Width);
    m_phase = Phase::Collecting;
    m_addedLines = 0;
    m_emittedLines = 0;
}

ProcessResult CBinarPump::Process()
{
    return m_phase == Phase::Collecting ? CollectBand() : EmitLines();
}

void CBinarPump::End()
{
    m_analyzer.reset();
    m_greyBuffer.FreeBuffer();
}

// A band can be emitted once the analyser knows the band after it, which is an empty one at the end of the page.
ProcessResult CBinarPump::CollectBand()
{
    // The input begins at the first line not yet emitted, so it also holds lines that the analyser
    // has: with 40 emitted and 110 waiting, 150 have arrived.
    const int64_t arrivedLines = m_emittedLines + std::ssize(GetInput()) / m_inputLineBytes;
    Assert(arrivedLines <= m_maxLines);
    if (arrivedLines == m_emittedLines)
        return ProcessResult::NothingMore;

    // The first call needs a band and its successor, later ones only the next successor.
    const int bandCount = m_addedLines == 0 ? 2 : 1;
    if (arrivedLines - m_addedLines < bandCount * m_geometry.BlockHeight && !HasProducerFinished())
        return ProcessResult::NothingMore;

    // Once the producer has finished, a band may be short or empty: 100 lines in bands of 75 are
    // added as 75, 25 and 0.
    for (int band = 0; band < bandCount; ++band)
        AddBand(static_cast<int>(std::min<int64_t>(arrivedLines - m_addedLines, m_geometry.BlockHeight)));
    m_phase = Phase::Emitting;
    return ProcessResult::CallAgain;
}

void CBinarPump::AddBand(int lineCount)
{
    const std::span lines(InputLine(m_addedLines), static_cast<size_t>(lineCount) * m_inputLineBytes);
    if (m_colorType == ImageColorType::RGB)
        RGBToDarkness(lines, ConvertedLine(m_addedLines));
    else if (m_colorType == ImageColorType::YCC)
        YCCToDarkness(lines, ConvertedLine(m_addedLines));

    // Must follow the conversion, since for colour GreyLine points into the ring just filled.
    m_analyzer->AddBand(GreyLine(m_addedLines), lineCount);
    m_addedLines += lineCount;
}

ProcessResult CBinarPump::EmitLines()
{
    const int lineCount = m_analyzer->LinesToProduce();
    if (lineCount == 0) {
        m_phase = Phase::Collecting;
        return ProcessResult::CallAgain;
    }

    const int maxLineBytes = MaxRLELineBytes(m_geometry.Width);
    const int room = OutputSpace(m_runLengthPort, int64_t{lineCount} * maxLineBytes);
    // Room for a single line is enough to go on, but the input must hold all lines that are due.
    if (room < maxLineBytes || std::ssize(GetInput()) < int64_t{lineCount} * m_inputLineBytes)
        return ProcessResult::NothingMore;

    const std::span output(AsRuns(OutputPtr(m_runLengthPort)), room / RunBytes);
    const uint8_t* const grey = GreyLine(m_emittedLines);
    const CRLELines lines =
        m_analyzer->HasTail() ? m_analyzer->ProduceTail(grey, output) : m_analyzer->ProduceLines(grey, output);
    // Only now, as grey may point into the input. Fewer lines than were due may have come out, and
    // the next call continues after them.
    ReleaseLines(lines.Count);
    Commit(m_runLengthPort, lines.Bytes());
    return ProcessResult::CallAgain;
}

std::span<const uint8_t> CBinarPump::GetInput()
{
    return m_passThrough == PassThrough::Yes ? GetInPlaceBlock().Input : GetInputBlock(0);
}

void CBinarPump::ReleaseLines(int lineCount)
{
    const int64_t bytes = int64_t{lineCount} * m_inputLineBytes;
    if (m_passThrough == PassThrough::Yes)
        PassOn(bytes);
    else
        Consume(0, bytes);
    // Moves together with the input, as InputLine and CollectBand measure from this line.
    m_emittedLines += lineCount;
}

const uint8_t* CBinarPump::InputLine(int64_t line) const
{
    return InputPtr(0) + (line - m_emittedLines) * m_inputLineBytes;
}

// The ring holds whole bands, so the lines of one band are contiguous.
uint8_t* CBinarPump::ConvertedLine(int64_t line)
{
    return &m_greyBuffer[line * m_geometry.Width % m_greyBuffer.Size()];
}

const uint8_t* CBinarPump::GreyLine(int64_t line)
{
    return IsColorColorType(m_colorType) ? ConvertedLine(line) : InputLine(line);
}
