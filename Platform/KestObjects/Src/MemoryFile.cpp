/*
 * Implements file access over a shared byte array, so each opening of the same file in memory sees
 * the others' writes at once. The array lives as long as any opening, or anyone else who shares
 * it, still holds it. The object keeps no position; the caller passes one with each read or write.
 */
#include "FileBacking.h"

namespace KestObjects {

namespace {

class CMemoryFile : public CFileBacking {
public:
    explicit CMemoryFile(std::shared_ptr<CMemoryFileBytes> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    bool IsInMemory() const override { return true; }
    int64_t GetLength() const override { return m_bytes->Size(); }

    size_t Read(int64_t position, std::span<uint8_t> bytes) override
    {
        // Clamping the position makes a read at or past the end return 0, where subspan would
        // otherwise go out of range.
        const auto rest = std::span(*m_bytes).subspan(std::min(position, GetLength()));
        const size_t count = std::min(rest.size(), bytes.size());
        std::copy_n(rest.begin(), count, bytes.begin());
        return count;
    }

    void Write(int64_t position, std::span<const uint8_t> bytes) override
    {
        // Returns before the length is touched, so an empty write beyond the end does not extend
        // the file.
        if (bytes.empty())
            return;
        // Never shortens the file. With 100 bytes present, writing 10 at position 150 makes the
        // length 160, and bytes 100 to 149 are the zeros that SetLength adds.
        SetLength(std::max(GetLength(), position + std::ssize(bytes)));
        std::ranges::copy(bytes, m_bytes->begin() + position);
    }

    void SetLength(int64_t length) override
    {
        // The file may outlive the heap of whoever writes it.
        const CHeapSwitcher defaultHeap(nullptr);
        m_bytes->InsertCopiesAt(0, m_bytes->Size(), length - GetLength());
        m_bytes->SetSize(length);
    }

private:
    std::shared_ptr<CMemoryFileBytes> m_bytes;
};

} // namespace

std::unique_ptr<CFileBacking> OpenMemoryFile(std::shared_ptr<CMemoryFileBytes> bytes)
{
    return std::make_unique<CMemoryFile>(std::move(bytes));
}

} // namespace KestObjects
