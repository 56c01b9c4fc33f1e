#pragma once

#include "Array.h"
#include "LargePages.h"
#include "PageLayout.h"
#include "Pump.h"
#include "TempFile.h"

#include <functional>
#include <optional>

// Makes a page's lines anew, from the first, each time that it is called.
using CLinesSource = std::function<std::unique_ptr<CPump>()>;

// The lines of a page, kept uncompressed from the pass of an export that makes them to the one that codes them. Coding
// a page only then saves the time of a second coding and, for JPEG, the loss of a second generation.
//
// The lines stay in memory up to InMemoryBytes. Beyond a small first block they move to one large page, when the system
// grants it, so that filling that costs a single page fault, where ordinary pages would cost hundreds. A page known to
// be larger goes to a temporary file from the start, unless a source can make its lines again: they are then not kept
// at all. A page of unknown height that grows larger is moved to a temporary file, source or not.
class CDraftLines {
public:
    // The uncompressed lines that stay in memory: what one large page holds.
    static constexpr int64_t InMemoryBytes = LargePageBytes;

    bool IsEmpty() const { return !m_layout.has_value(); }

    // A height that was unknown is there once the run that writes the lines is complete.
    const CPageLayout& Layout() const { return m_layout.value(); }

    bool IsInMemory() const { return m_file.IsEmpty() && !m_isMadeAgain; }
    bool IsMadeAgain() const { return m_isMadeAgain; }

    // Lets the lines of a page known to pass InMemoryBytes come again from that source, which must make the very lines
    // that the write pump takes, and outlive the lines. Before the write pump. Lines made otherwise the second time
    // raise ERR_MORVL_CANT_PREPARE_IMAGE when they end.
    void SetSource(CLinesSource source);

    // Ends a pipe that delivers lines of that layout. The lines must be empty, and outlive the pump.
    std::unique_ptr<CPump> CreateWritePump(const CPageLayout& layout);

    // Delivers the lines written. They must outlive the pump.
    std::unique_ptr<CPump> CreateReadPump() const;

private:
    friend class CDraftLinesWritePump;

    // False, with nothing done, when the lines would pass InMemoryBytes.
    bool AppendToMemory(std::span<const uint8_t> bytes);
    void MoveToLargePage();
    void FreeMemory();

    std::optional<CPageLayout> m_layout;
    CArray<uint8_t> m_block;     // holds m_memory
    std::span<uint8_t> m_memory; // its first m_memoryBytes are the lines, unless the file has them
    int64_t m_memoryBytes = 0;
    CTempFile m_file;
    CLinesSource m_source;
    bool m_isMadeAgain = false;
    uint64_t m_madeDigest = 0; // of the lines that the source made the first time
};
