/*
 * Moves a whole page between files and one vector of bytes by running pipelines of pumps. Filling
 * appends what the source delivers, through the converter if given, and writing sends the vector
 * to the pump of a new file. The layout stored by filling governs the size check, the new file and
 * what may be read, so a page has to be filled before it is written.
 */
#include "MemoryPage.h"

#include "FileFormats.h"
#include "PipeLines.h"
#include "StandardPumps.h"

namespace {

class CToMemoryPump : public CPump {
public:
    explicit CToMemoryPump(std::vector<uint8_t>& bytes)
        : m_bytes(bytes)
    {
        SetGranularity(0, PortDirection::Input, AnyGranularity);
    }

    ProcessResult Process() override
    {
        const std::span<const uint8_t> input = GetInputBlock(0);
        m_bytes.insert(m_bytes.end(), input.begin(), input.end());
        // Consumes the whole block, so that no byte is appended twice.
        Consume(0, std::ssize(input));
        return ProcessResult::NothingMore;
    }

private:
    std::vector<uint8_t>& m_bytes;
};

void Run(std::unique_ptr<CPump> source, std::unique_ptr<CPump> converter, std::unique_ptr<CPump> sink)
{
    CPipeLine pipeLine;
    pipeLine.AddPipe(PipeCapacityBytes) << std::move(source) << std::move(converter) << std::move(sink);
    Assert(pipeLine.Run() == RunResult::Complete);
}

} // namespace

CMemoryPage::CMemoryPage()
{
    m_file = std::make_unique<CFileExt>();
}

CMemoryPage::CMemoryPage(const std::filesystem::path& file, ImageColorType colorType)
    : CMemoryPage()
{
    const auto page = Open(ToUnicode(file.string()), colorType);
    Fill(page->Layout(), page->CreateReadPipe());
}

void CMemoryPage::Fill(const CPageLayout& layout, std::unique_ptr<CPump> source, std::unique_ptr<CPump> converter)
{
    m_layout = layout;

    // The runs of a page of text take less room than its grey rows.
    const bool hasRuns = layout.ColorType == ImageColorType::RLE;
    // Runs get one byte per pixel as a mere reservation, 8699840 bytes for 2480 by 3508 pixels;
    // for other types the size is exact and checked below. The 64-bit factor keeps the product
    // from overflowing an int.
    const int64_t rowsBytes =
        int64_t{layout.Height} * (hasRuns ? layout.Width : GetRowBytes(layout.ColorType, layout.Width));
    m_lines.clear();
    m_lines.reserve(rowsBytes);
    Run(std::move(source), std::move(converter), std::make_unique<CToMemoryPump>(m_lines));
    Assert(hasRuns || std::ssize(m_lines) == rowsBytes);
}

void CMemoryPage::Write(const std::filesystem::path& file, FileFormatCode format) const
{
    const auto target = Create(ToUnicode(file.string()), m_layout, GetFileFormatParameters(format));
    Run(CreateReadPump({}, m_layout.ColorType), nullptr, target->CreateWritePump());
}

std::unique_ptr<CPump> CMemoryPage::CreateReadPump(CLineRange lines, ImageColorType colorType) const
{
    Assert(lines.Within(m_layout.Height).Count == m_layout.Height && colorType == m_layout.ColorType);
    // The pump reads m_lines in place, so the page must outlive it and not be refilled meanwhile.
    return std::make_unique<CFromBufferPump>(std::span<const uint8_t>(m_lines), CPump::AnyGranularity);
}
