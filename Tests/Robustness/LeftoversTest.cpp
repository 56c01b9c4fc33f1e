// Where no file system makes files without a name, temporary files are drafts under hidden names, and a process that is
// killed leaves them behind. The next process to make its files in the same folder removes them, and no one else's.

#include "FileSystem.h"
#include "Injection.h"
#include "RobustnessTest.h"

#include <csignal>
#include <unistd.h>

using testing::ElementsAre;
using testing::SizeIs;

namespace {

const Bytes DraftBytes{1, 2, 3};

CUnicodeString NewDraft(const CUnicodeString& name)
{
    CFileExt(name, FileMode::Write).Write(DraftBytes);
    return name;
}

Bytes ReadDraft(const CUnicodeString& name)
{
    Bytes bytes(DraftBytes.size() + 1);
    bytes.resize(CFileExt(name, FileMode::Read).Read(bytes));
    return bytes;
}

// A pipe on which one process waits until the other has come so far.
class CSignal {
public:
    CSignal() { EXPECT_EQ(pipe(m_ends.data()), 0); }
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;

    ~CSignal()
    {
        for (const int end : m_ends)
            close(end);
    }

    void Give() const { EXPECT_EQ(write(m_ends[1], "", 1), 1); }

    void Await() const
    {
        char received = 0;
        EXPECT_EQ(read(m_ends[0], &received, 1), 1);
    }

private:
    std::array<int, 2> m_ends{};
};

class Leftovers : public CRobustnessTest {
protected:
    CWithoutAnonymousFiles m_withoutAnonymousFiles;
};

TEST_F(Leftovers, TheNextProcessRemovesThoseOfTheDeadAndNoOneElses)
{
    const CSignal hasDrafts;
    const CSignal mayGoOn;
    const pid_t living = StartChild([&] {
        const CUnicodeString page = NewDraft(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
        const CUnicodeString store = NewDraft(UnicodeTempFile::New(u"Img"));
        hasDrafts.Give();
        mayGoOn.Await();
        EXPECT_EQ(ReadDraft(store), DraftBytes);
        UnicodeTempFile::Delete(store);
        UnicodeTempFile::MakePermanent(page, m_folder.Name("page"));
    });
    hasDrafts.Await();
    const std::vector<std::string> livingDrafts = m_folder.Files();
    const std::vector<std::string> livingStores = TempFiles();
    ASSERT_THAT(livingDrafts, SizeIs(1));
    ASSERT_THAT(livingStores, SizeIs(1));

    const pid_t dead = StartChild([&] {
        NewDraft(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
        NewDraft(UnicodeTempFile::New(u"Img"));
        std::raise(SIGKILL);
    });
    EXPECT_TRUE(testing::KilledBySignal(SIGKILL)(WaitForChild(dead)));
    EXPECT_THAT(m_folder.Files(), SizeIs(2));
    EXPECT_THAT(TempFiles(), SizeIs(2));

    const pid_t next = StartChild([&] {
        UnicodeTempFile::Delete(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
        UnicodeTempFile::Delete(UnicodeTempFile::New(u"Img"));
    });
    EXPECT_EQ(WaitForChild(next), 0);
    EXPECT_EQ(m_folder.Files(), livingDrafts);
    EXPECT_EQ(TempFiles(), livingStores);

    mayGoOn.Give();
    EXPECT_EQ(WaitForChild(living), 0);
    EXPECT_THAT(m_folder.Files(), ElementsAre("page"));
    EXPECT_EQ(m_folder.Read("page"), DraftBytes);
    EXPECT_THAT(TempFiles(), testing::IsEmpty());
    RemoveFiles();
}

} // namespace
