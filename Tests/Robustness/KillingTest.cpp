// A process that is killed at any moment of an operation leaves the files as they were before it or as they are after
// it, and nothing else, once the next process has made its temporary files in the same folders.

#include "FileSystem.h"
#include "Injection.h"
#include "Operations.h"

#include <csignal>

using testing::IsEmpty;

namespace {

// In an order that the random names of prepared files do not change.
std::vector<Bytes> ReadContents(const CScratchFolder& folder)
{
    std::vector<Bytes> files;
    for (const std::string& name : folder.Files())
        files.push_back(folder.Read(name));
    std::ranges::sort(files, {}, [](const Bytes& file) {
        return std::string_view(reinterpret_cast<const char*>(file.data()), file.size());
    });
    return files;
}

constexpr int Moments = 30;

// Evenly spread over the calls, and all of the last ones, where the files are put in place. Every call while there are
// fewer than wanted.
std::vector<CFault> KillMoments(SystemCalls calls, int callCount, int wanted, int lastCalls)
{
    std::vector<CFault> moments;
    const int spreadCalls = std::max(callCount - lastCalls, 0);
    const int spreadMoments = callCount <= wanted ? spreadCalls : wanted - lastCalls;
    for (int moment = 0; moment < spreadMoments; ++moment)
        moments.push_back({calls, FaultEffect::KillsProcess, moment * spreadCalls / spreadMoments});
    for (int call = spreadCalls; call < callCount; ++call)
        moments.push_back({calls, FaultEffect::KillsProcess, call});
    return moments;
}

class Killing : public COperationTest {
protected:
    // Counts the calls of each kind, and gives the state before and after.
    int RunUndisturbed(SystemCalls calls)
    {
        CStage stage(m_folder);
        const CCall call = GetParam().Arrange(stage);
        m_before = ReadContents(m_folder);
        const CInjection injection({.Calls = calls});
        call();
        m_after = ReadContents(m_folder);
        return injection.CallCount();
    }

    // The writes first, and reads when there are too few of them.
    std::vector<CFault> ChooseMoments()
    {
        std::vector<CFault> moments =
            KillMoments(SystemCalls::Writes, RunUndisturbed(SystemCalls::Writes), Moments, 10);
        RemoveFiles();
        const int readCount = RunUndisturbed(SystemCalls::Reads);
        std::ranges::move(KillMoments(SystemCalls::Reads, readCount, Moments - std::ssize(moments), 0),
                          std::back_inserter(moments));
        return moments;
    }

    void KillAt(const CFault& moment) const
    {
        const pid_t child = StartChild([&] {
            CStage stage(m_folder);
            const CCall call = GetParam().Arrange(stage);
            const CInjection injection(moment);
            call();
        });
        ASSERT_TRUE(testing::KilledBySignal(SIGKILL)(WaitForChild(child)));
    }

    // It makes and deletes a temporary file in each folder.
    void StartNextProcess() const
    {
        const pid_t child = StartChild([&] {
            UnicodeTempFile::Delete(UnicodeTempFile::New(u"Img"));
            UnicodeTempFile::Delete(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
        });
        EXPECT_EQ(WaitForChild(child), 0);
    }

    bool IsOldOrNew(const std::vector<Bytes>& files) const { return files == m_before || files == m_after; }

    std::vector<Bytes> m_before;
    std::vector<Bytes> m_after;
};

TEST_P(Killing, LeavesTheOldFilesOrTheNewOnesAndNothingElse)
{
    const std::vector<CFault> moments = ChooseMoments();
    ASSERT_TRUE(!moments.empty() && m_before != m_after);

    // A killed process may leave its files to the next one only while it puts them in place.
    int leavingKills = 0;
    for (const CFault& moment : moments) {
        SCOPED_TRACE("Killed at " + std::string(moment.Calls == SystemCalls::Writes ? "write " : "read ")
                     + std::to_string(moment.CallIndex));
        RemoveFiles();
        KillAt(moment);
        if (!TempFiles().empty() || !IsOldOrNew(ReadContents(m_folder)))
            ++leavingKills;

        StartNextProcess();
        EXPECT_THAT(TempFiles(), IsEmpty());
        EXPECT_TRUE(IsOldOrNew(ReadContents(m_folder))) << testing::PrintToString(m_folder.Files());
    }
    RecordProperty("Kills", std::ssize(moments));
    RecordProperty("KillsLeavingFiles", leavingKills);
    RemoveFiles();
}

INSTANTIATE_TEST_SUITE_P(, Killing, testing::ValuesIn(KilledOperations()), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Drafts, Killing, testing::ValuesIn(WithoutAnonymousFiles(KilledOperations())),
                         testing::PrintToStringParamName());

} // namespace
