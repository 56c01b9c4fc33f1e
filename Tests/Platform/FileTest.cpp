/*
 * Tries files on disk, temporary files and files in memory, for their contents, sharing,
 * permissions and the names that errors carry. The fixture Files gives a test a scratch folder
 * with one file, page, holding OldBytes; NewBytes then show whether a write or a replacement took
 * effect. A temporary file starts with a name from UnicodeTempFile, is usually written by Filled,
 * and ends through MakePermanent or Delete, with Link to give it a name on disk before that. The
 * last test edits a settings file found through an environment variable.
 */
#include "FileSystem.h"
#include "Scratch.h"
#include "Setup.h"

#include <csignal>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Cause = CFileException::Cause;
using enum FileMode;
using std::filesystem::perms;

const Bytes OldBytes{1, 2, 3};
const Bytes NewBytes{4, 5, 6, 7};

// The cause of the file error that the action raises, or nothing if it succeeds. An exception of
// another type passes through and fails the test.
std::optional<Cause> CauseOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CFileException& failure) {
        return failure.GetCause();
    }
    return std::nullopt;
}

// Writes without Create, so the file has to exist already, as one from UnicodeTempFile does. The
// name is handed back so that the call can stand inside another.
CUnicodeString Filled(CUnicodeString name, const Bytes& bytes = NewBytes)
{
    CFileExt(name, Write).Write(bytes);
    return name;
}

// Goes through CFileExt rather than the scratch folder, so it can also read a temporary file that
// has no name on disk.
Bytes ReadBytes(const CUnicodeString& name)
{
    CFileExt file(name, Read);
    Bytes bytes(file.GetLength());
    file.ReadRecord(bytes);
    return bytes;
}

class Files : public testing::Test {
protected:
    perms Permissions(const std::string& name) const
    {
        return std::filesystem::status(m_folder.Path(name)).permissions();
    }

    // Declared before m_page, whose initializer writes into the folder.
    CScratchFolder m_folder;
    CUnicodeString m_page = m_folder.Write("page", OldBytes);
};

TEST_F(Files, OnDiskAndInMemoryBehaveAlike)
{
    const CUnicodeString inMemory = UnicodeTempFile::NewInMemory();
    for (const CUnicodeString& name : {m_page, inMemory}) {
        // Create drops the old contents. Writing four bytes at 2 leaves zeros in bytes 0 and 1 and
        // makes the length 6; cutting it to 5 drops the 7. Reading into eight nines therefore
        // gives 0, 0, 4, 5, 6 and leaves three nines.
        CFileExt file(name, Read | Write | Create);
        file.Seek(2);
        file.Write(NewBytes);
        file.SetLength(5);
        Bytes bytes(8, 9);
        file.Seek(0);
        EXPECT_EQ(file.Read(bytes), 5);
        EXPECT_THAT(bytes, ElementsAre(0, 0, 4, 5, 6, 9, 9, 9));
        // Read may return fewer bytes than asked for, but ReadRecord fails unless it can fill the
        // buffer.
        EXPECT_EQ(CauseOf([&] { file.ReadRecord(bytes); }), Cause::EndOfFile);
        EXPECT_EQ(file.isMemoryFile(), name == inMemory);
    }
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
    UnicodeTempFile::Delete(inMemory);
    EXPECT_EQ(CauseOf([&] { CFileExt(inMemory, Read); }), Cause::NotFound);
}

// A temporary file opens anew through its descriptor, so each opening has a mode of its own there too.
TEST_F(Files, AFileThatIsBeingReadIsNeitherTruncatedNorReplaced)
{
    const CUnicodeString tempPage = Filled(UnicodeTempFile::New(u"Img"), OldBytes);
    for (const CUnicodeString& page : {m_page, tempPage}) {
        const CUnicodeString replacement = Filled(UnicodeTempFile::New(u"Img"));
        // DenyWrite lets further readers in but keeps out writers, an exclusive opening and a
        // replacement.
        CFileExt reader(page, Read | DenyWrite);
        EXPECT_EQ(CauseOf([&] { CFileExt(page, Read | DenyWrite); }), std::nullopt);
        EXPECT_EQ(CauseOf([&] { CFileExt(page, Read | Exclusive); }), Cause::SharingViolation);
        EXPECT_EQ(CauseOf([&] { CFileExt(page, Write | Create); }), Cause::SharingViolation);
        EXPECT_EQ(CauseOf([&] { UnicodeTempFile::MakePermanent(replacement, page); }), Cause::SharingViolation);
        // The refused Create must not have truncated the file before it noticed the reader.
        EXPECT_EQ(ReadBytes(page), OldBytes);

        reader.Close();
        // The refused attempt has left the replacement whole, so the same one succeeds once the
        // reader is closed.
        UnicodeTempFile::MakePermanent(replacement, page);
        EXPECT_EQ(ReadBytes(page), NewBytes);
    }
    UnicodeTempFile::Delete(tempPage);
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}

TEST_F(Files, ReadOnlyBindsEveryUser)
{
    const CUnicodeString replacement = Filled(UnicodeTempFile::New(u"Img"));
    // On POSIX systems the superuser passes over permission bits, and removing or replacing a file
    // depends on its folder rather than on the file, so the bits by themselves would not bring
    // about these refusals.
    UnicodeFileSystem::SetAttributes(m_page, FileAttributes::ReadOnly);
    EXPECT_FALSE(UnicodeFileSystem::AccessFile(m_page, FileAccess::Write));
    EXPECT_EQ(CauseOf([&] { CFileExt(m_page, Write | Create); }), Cause::AccessDenied);
    EXPECT_EQ(CauseOf([&] { UnicodeFileSystem::Remove(m_page); }), Cause::AccessDenied);
    EXPECT_EQ(CauseOf([&] { UnicodeTempFile::MakePermanent(replacement, m_page); }), Cause::AccessDenied);
    EXPECT_EQ(m_folder.Read("page"), OldBytes);
    UnicodeFileSystem::Remove(replacement);
}

TEST_F(Files, WhatIsNoFileIsRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(m_folder.Path("pipe").c_str(), 0600), 0);
    // A plain open of a pipe for reading waits for a writer, and the test would hang here.
    EXPECT_EQ(CauseOf([&] { CFileExt(m_folder.Name("pipe"), Read); }), Cause::NotAFile);
    EXPECT_EQ(CauseOf([&] { CFileExt(m_folder.Name(), Read); }), Cause::NotAFile);
    // A system call reads the name up to the zero character and would open the page instead, so
    // such a name has to be refused beforehand.
    EXPECT_EQ(CauseOf([&] { CFileExt(m_page + u'\0' + u".tif", Read); }), Cause::System);
}

// In the folder, which is the current one until it ends.
class CCurrentFolder {
public:
    // The old folder is noted before the change. If the change throws, no destructor runs, and
    // none is needed. The current folder belongs to the whole process, so objects of this class
    // must end in the reverse order of their making.
    explicit CCurrentFolder(const std::string& folder)
        : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }

    CCurrentFolder(const CCurrentFolder&) = delete;
    CCurrentFolder& operator=(const CCurrentFolder&) = delete;
    ~CCurrentFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// A temporary file has no name on disk until it is in place, so its error names the file that it is to become, when it
// is made for one, or else its folder.
TEST_F(Files, AFullDiskIsReportedWithTheNameOfWhatTheUserCanFind)
{
    const CUnicodeString newPage = m_folder.Name("new");
    const CUnicodeString inFolder = UnicodeTempFile::NewInDir(m_folder.Name(), u"Img");
    const CUnicodeString forNewPage = UnicodeTempFile::NewInDir(m_folder.Name(), u"Img", newPage);
    // The target is itself a temporary file, which the user cannot find either, so the error falls
    // back to the folder.
    const CUnicodeString forTempFile = UnicodeTempFile::NewInDir(m_folder.Name(), u"Img", inFolder);
    const CUnicodeString inTempFolder = UnicodeTempFile::New(u"Img");
    // Filled before the limit is set, so that this case fails in MakePermanent and not while the
    // file is being written.
    const CUnicodeString privateFile = Filled(UnicodeTempFile::New(u"Img"));
    // Made while the scratch folder is current but written after the return from it; an empty
    // folder name is reported as a dot.
    const CUnicodeString inCurrentFolder = [&] {
        const CCurrentFolder current(m_folder.Path());
        return UnicodeTempFile::NewInDir({}, u"Img");
    }();
    const std::pair<std::function<void()>, CUnicodeString> cases[] = {
        {[&] { CFileExt(m_page, Write | Create).Write(NewBytes); }, m_page},
        {[&] { Filled(inFolder); }, m_folder.Name()},
        {[&] { Filled(forNewPage); }, newPage},
        {[&] { Filled(forTempFile); }, m_folder.Name()},
        {[&] { Filled(inTempFolder); }, UnicodeFileSystem::GetTempFolder()},
        {[&] { UnicodeTempFile::MakePermanent(privateFile, newPage); }, newPage},
        {[&] { Filled(inCurrentFolder); }, u"."},
    };

    // A limit of two bytes on the size of a file stands in for a full disk, as NewBytes has four.
    // The system also sends SIGXFSZ, which would end the process unless it is ignored; the write
    // then returns an error.
    rlimit previous = {};
    getrlimit(RLIMIT_FSIZE, &previous);
    // The hard limit stays as it was, since an ordinary process could not raise it again.
    const rlimit twoBytes{2, previous.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& [write, name] : cases) {
        // The limit holds for the whole process, so it is set for one case at a time and lifted
        // after it.
        setrlimit(RLIMIT_FSIZE, &twoBytes);
        try {
            write();
            ADD_FAILURE() << "The disk is not full for " << ToUtf8(name);
        } catch (const CFileException& failure) {
            EXPECT_EQ(failure.GetCause(), Cause::DiskFull);
            EXPECT_EQ(ToUtf8(failure.FileName()), ToUtf8(name));
        }
        setrlimit(RLIMIT_FSIZE, &previous);
    }
    std::signal(SIGXFSZ, previousHandler);
    // A failed MakePermanent keeps its source as a temporary file and leaves no partial target in
    // the folder.
    EXPECT_TRUE(UnicodeTempFile::IsTempFile(privateFile));
    EXPECT_THAT(m_folder.Files(), ElementsAre("page"));
    for (const CUnicodeString& name : {inFolder, forNewPage, forTempFile, inTempFolder, privateFile, inCurrentFolder})
        UnicodeTempFile::Delete(name);
}

TEST_F(Files, ATemporaryFileThatCannotBeMadeNamesItsTargetOrElseItsFolder)
{
    const CUnicodeString missing = m_folder.Name("missing");
    const std::pair<std::function<void()>, CUnicodeString> cases[] = {
        {[&] { UnicodeTempFile::NewInDir(missing, u"Img"); }, missing},
        {[&] { UnicodeTempFile::NewInDir(missing, u"Img", m_folder.Name("missing/page")); },
         m_folder.Name("missing/page")},
        {[&] {
             // Removing the folder while it is current leaves the process in one that no longer
             // exists, so no file can be made there.
             std::filesystem::create_directory(m_folder.Path("gone"));
             const CCurrentFolder current(m_folder.Path("gone"));
             std::filesystem::remove(m_folder.Path("gone"));
             UnicodeTempFile::NewInDir({}, u"Img");
         },
         u"."},
    };
    for (const auto& [make, name] : cases) {
        try {
            make();
            ADD_FAILURE() << "A file was made for " << ToUtf8(name);
        } catch (const CFileException& failure) {
            EXPECT_EQ(ToUtf8(failure.FileName()), ToUtf8(name)) << failure.what();
        }
    }
    // The failed attempts must not leave entries behind in the count of temporary files.
    EXPECT_EQ(UnicodeTempFile::Count(), 0);
}

TEST_F(Files, AReplacedFileKeepsItsPermissionsAndItsLinks)
{
    const perms kept = perms::owner_read | perms::owner_write | perms::group_read;
    std::filesystem::permissions(m_folder.Path("page"), kept);
    // The link is relative, so it leads to the page in the same folder.
    std::filesystem::create_symlink("page", m_folder.Path("link"));

    // The three come from the temporary folder, from the folder of the page itself and from
    // memory, and have to end up the same.
    for (const CUnicodeString& name : {UnicodeTempFile::New(u"Img"), UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"),
                                       UnicodeTempFile::NewInMemory()}) {
        // The old bytes are put back in each round; otherwise the result of the round before would
        // pass for this one.
        m_folder.Write("page", OldBytes);
        // The target is the link, yet the page behind it must receive the bytes, and both names
        // must remain.
        UnicodeTempFile::MakePermanent(Filled(name), m_folder.Name("link"));
        EXPECT_FALSE(UnicodeTempFile::IsTempFile(name));
        EXPECT_EQ(m_folder.Read("page"), NewBytes);
        EXPECT_EQ(Permissions("page"), kept);
    }
    EXPECT_THAT(m_folder.Files(), ElementsAre("link", "page"));
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}

TEST_F(Files, ATemporaryFileHasNoNameUntilItIsLinked)
{
    const CUnicodeString name = Filled(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
    EXPECT_THAT(m_folder.Files(), ElementsAre("page"));
    EXPECT_EQ(UnicodeFileSystem::GetAttributes(name), FileAttributes::Archive);
    EXPECT_TRUE(UnicodeFileSystem::AccessFile(name, FileAccess::Write));

    UnicodeTempFile::Link(std::span(&name, 1));
    EXPECT_THAT(m_folder.Files(), ElementsAre(testing::StartsWith("Img"), "page"));
    EXPECT_EQ(m_folder.Read(ToUtf8(name)), NewBytes);
    // Made beside the page, the file has the usual permissions of a new file, unlike one from the
    // temporary folder, which starts out private.
    EXPECT_EQ(Permissions(ToUtf8(name)), Permissions("page"));
    UnicodeTempFile::Delete(name);
    EXPECT_THAT(m_folder.Files(), ElementsAre("page"));
}

TEST_F(Files, NoTemporaryFileOutlivesItsProcess)
{
    // The statement runs in a child process, and SIGKILL cannot be caught, so neither destructors
    // nor exit handlers get to clean up. What is gone afterwards was removed by the system, even
    // the file that was open for reading and the target of the copy.
    EXPECT_EXIT(
        {
            Filled(UnicodeTempFile::New(u"Img"));
            const CUnicodeString replacement = Filled(UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
            const CFileExt reader(replacement, Read | DenyWrite);
            UnicodeFileSystem::Copy(m_page, UnicodeTempFile::NewInDir(m_folder.Name(), u"Img"));
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_THAT(m_folder.Files(), ElementsAre("page"));
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}

TEST_F(Files, ATemporaryFileIsPrivateUntilItBecomesANewFile)
{
    const CUnicodeString name = Filled(UnicodeTempFile::New(u"Img"));
    // Without a link the file would not be listed in the temporary folder.
    UnicodeTempFile::Link(std::span(&name, 1));
    EXPECT_THAT(m_folder.TempFiles(), ElementsAre(testing::StartsWith("Img")));
    EXPECT_EQ(Permissions(ToUtf8(name)), perms::owner_read | perms::owner_write);

    UnicodeTempFile::MakePermanent(name, m_folder.Name("new"));
    // The private permissions must not follow the file to its new place, where it gets those of
    // any new file there.
    EXPECT_EQ(Permissions("new"), Permissions("page"));
    EXPECT_EQ(m_folder.Read("new"), NewBytes);
}

TEST_F(Files, SettingsAreKeptInTheirFileAmongTheHostsOwn)
{
    // Mixes both kinds of line end, spaces around a key, a comment and a last line without an end,
    // which the edits must respect.
    const std::string before = "; mine\n[Other]\nKey=1\n[Binarization]\r\n Key = 0\r\nSize=big";
    m_folder.Write("settings.ini", Bytes(before.begin(), before.end()));
    setenv("PIXELRY_SETTINGS", m_folder.Path("settings.ini").c_str(), 1);

    CSetupBool setting(u"Binarization", u"Key", true);
    const CCacheSetupBool cached(u"Binarization", u"Key");
    // The second operand is evaluated because the first is false, and this first reading is the
    // one that the cached setting keeps.
    EXPECT_FALSE(setting.Get() || cached.Get());
    setting.Set(true);
    CSetupBool(u"Other", u"Added").Set(false);
    CSetupBool(u"New\\Section", u"Key").Set(true);
    EXPECT_TRUE(setting.Get());
    EXPECT_FALSE(cached.Get());
    // The value "big" is no number, so the default is returned.
    EXPECT_TRUE(CSetupBool(u"Binarization", u"Size", true).Get());
    unsetenv("PIXELRY_SETTINGS");

    const Bytes after = m_folder.Read("settings.ini");
    // The new key goes right below the header of its section, the changed value keeps its spaces
    // and line end, and the missing section is added at the end after the unfinished line is
    // closed.
    EXPECT_EQ(std::string(after.begin(), after.end()),
              "; mine\n[Other]\nAdded=0\nKey=1\n[Binarization]\r\n Key = 1\r\nSize=big\n[New\\Section]\nKey=1\n");
}

} // namespace
