#include "Injection.h"
#include "PageFixtures.h"
#include "RobustnessTest.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

using testing::IsEmpty;

extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace {

class Batches : public CRobustnessTest {
protected:
    // Returns the file's name.
    CUnicodeString WriteScan(const std::string& name, int seed) const
    {
        WriteTiffPage(m_folder.Name(name), SmallScan(1, seed), ImageColorType::Gray8,
                      {SmallScanResolution.cx, SmallScanResolution.cy});
        return m_folder.Name(name);
    }

    // Prepares, turns and saves a page. Returns the bytes of the result, which stays in the folder.
    Bytes Process(const CUnicodeString& source) const
    {
        const CUnicodeString name = PreparePages(source, m_folder.Name()).First();
        const auto document = OpenDocument(name);
        document->Transform(ImageRotation::Right, TransformFlags::None);
        document->Save();
        return m_folder.Read(ToUtf8(name));
    }

    void ShareTheFoldersAndASource();
};

TEST_F(Batches, EightProcessesShareTheFoldersAndASource)
{
    ShareTheFoldersAndASource();
}

// Each process removes the drafts that it finds unlocked in a folder, the first time that it makes its own there.
TEST_F(Batches, EightProcessesShareTheFoldersAndASourceWithDrafts)
{
    const CWithoutAnonymousFiles withoutAnonymousFiles;
    ShareTheFoldersAndASource();
}

void Batches::ShareTheFoldersAndASource()
{
    constexpr int ProcessCount = 8;
    constexpr int Rounds = IsSanitized ? 2 : 10;
    KeepTempFilesOnDisk();
    const CUnicodeString commonSource = WriteScan("common", ProcessCount + 1);
    const Bytes commonResult = Process(commonSource);

    std::vector<std::pair<CUnicodeString, Bytes>> jobs;
    for (int i = 1; i <= ProcessCount; ++i) {
        const CUnicodeString source = WriteScan("scan" + std::to_string(i), i);
        jobs.emplace_back(source, Process(source));
    }
    const size_t filesBefore = m_folder.Files().size();

    std::vector<pid_t> children;
    for (const auto& job : jobs) {
        children.push_back(StartChild([&] {
            for (int round = 0; round < Rounds; ++round) {
                EXPECT_TRUE(Process(job.first) == job.second);
                EXPECT_TRUE(Process(commonSource) == commonResult);
            }
        }));
    }
    for (const pid_t child : children)
        EXPECT_EQ(WaitForChild(child), 0);

    // No process has taken or removed a file of another's.
    EXPECT_EQ(m_folder.Files().size(), filesBefore + 2 * ProcessCount * Rounds);
    EXPECT_THAT(TempFiles(), IsEmpty());
    RemoveFiles();
}

// What malloc has given out, to the library and to those that it calls.
int64_t GetAllocatedBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<int64_t>(heap.uordblks + heap.hblkhd);
}

int64_t GetMappedBytes()
{
    int64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * getpagesize();
}

TEST_F(Batches, AThousandPagesTakeNoMoreMemoryOrDescriptorsThanTheFirst)
{
    constexpr int PageCount = IsSanitized ? 50 : 1000;

    // Less than the smallest block for each page: malloc counts a few freed blocks as given out.
    constexpr int64_t AllocatedSlackBytes = 16 * PageCount;
    constexpr int64_t MappedSlackBytes = 4 << 20;

    const CUnicodeString source = WriteScan("scan", 1);
    const CMemoryPage text(TextPage(200, 112), ImageColorType::RLE);
    const auto turning = NewMode(FullPreparation, ImageRotation::Right);
    const auto prepare = [&] {
        const CUnicodeString name = PreparePages(source, m_folder.Name()).First();
        TopObject()->PrepareMemoryImageToFile(&text.Description, name, turning.Get(), text.Data.data());
        std::filesystem::remove(ToUtf8(name));
    };

    // A living document keeps the private heap, which would otherwise take what is lost along with it.
    const auto document = OpenPrepared(CPixels(8, 8));
    prepare();
    const CResourceCounts counts = CResourceCounts::Now();
    const int64_t mappedBytes = GetMappedBytes();
    const int64_t allocatedBytes = GetAllocatedBytes();
    for (int page = 1; page < PageCount; ++page)
        prepare();

    EXPECT_LE(GetAllocatedBytes(), allocatedBytes + AllocatedSlackBytes);
    EXPECT_EQ(CResourceCounts::Now(), counts);

    // The sanitizers keep freed memory mapped.
    if (!IsSanitized) {
        EXPECT_LE(GetMappedBytes(), mappedBytes + MappedSlackBytes);
    }
}

} // namespace
