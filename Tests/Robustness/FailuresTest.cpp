// Each operation is run once undisturbed, which gives the state before it and the state after it, and then once for
// every call of the system that it makes, with that call failing. It must end in one of those two states, and say
// which.

#include "FileSystem.h"
#include "Injection.h"
#include "Operations.h"
#include "PageFixtures.h"

#include <set>
#include <sys/stat.h>

using testing::IsEmpty;

namespace {

// Their contents alone, from the smallest up, since prepared files get random names.
using CFiles = std::vector<Bytes>;

CFiles ReadFiles(const CScratchFolder& folder)
{
    CFiles files;
    for (const std::string& name : folder.Files())
        files.push_back(folder.Read(name));
    std::ranges::stable_sort(files, {}, &Bytes::size);
    return files;
}

// All that a host can see.
struct CState {
    CFiles Files;
    int PreparedNames = 0;
    std::vector<CPixels> Images;
    int Resolution = 0;
    bool IsModified = false;
    size_t UndoEvents = 0;
    size_t RedoEvents = 0;

    explicit CState(const CStage& stage)
        : Files(ReadFiles(stage.Folder))
        , PreparedNames(stage.PreparedNames.Size())
        , UndoEvents(stage.History.UndoEvents.size())
        , RedoEvents(stage.History.RedoEvents.size())
    {
        if (!stage.Document)
            return;
        for (const ImageType type : {ImageType::Color, ImageType::DeskewedBilevel, ImageType::Preview}) {
            if (IImage* const image = stage.Document->GetImage(type))
                Images.push_back(Render(*image));
        }
        Resolution = stage.Document->GetImage(ImageType::Bilevel)->GetXResolution();
        IsModified = stage.Document->IsModified();
    }

    bool operator==(const CState&) const = default;
};

void PrintTo(const CState& state, std::ostream* stream)
{
    for (const Bytes& file : state.Files)
        *stream << "a file of " << file.size() << " bytes, ";
    for (const CPixels& image : state.Images)
        *stream << "an image of " << image.Width << " x " << image.Height << ", ";
    *stream << state.PreparedNames << " names, " << state.Resolution << " dpi, " << state.UndoEvents << " and "
            << state.RedoEvents << " events" << (state.IsModified ? ", modified" : "");
}

struct COutcome {
    int CallCount = 0;
    std::exception_ptr Failure;
};

COutcome RunWithFault(const CCall& call, const CFault& fault)
{
    const CInjection injection(fault);
    try {
        call();
    } catch (...) {
        return {injection.CallCount(), std::current_exception()};
    }
    return {injection.CallCount(), nullptr};
}

// What a host may be told of a file error.
struct CNamesToFind {
    const CScratchFolder& Folder;
    bool MayNameFolder = false; // for files that are to get names of their own there
};

// A temporary file has no name on disk until it is in place, so a file error names the host's own file: the one to be
// written or replaced, or the folder for files of names of their own. The temporary folder is named where it is full.
void ExpectNamesWhatTheHostCanFind(const CKestException& error, const CNamesToFind& names)
{
    const std::filesystem::path named = ToUtf8(error.FileName());
    std::error_code unlike;
    const bool isFolder = std::filesystem::equivalent(named, names.Folder.Path(), unlike);
    const bool isTempFolder = std::filesystem::equivalent(named, ToUtf8(UnicodeFileSystem::GetTempFolder()), unlike);
    EXPECT_TRUE(isTempFolder || (isFolder && names.MayNameFolder) || named.filename() == SourceName
                || named.filename() == TargetName)
        << error.what();
}

// The error must name the real cause: a good file is not to be called damaged for lack of memory.
void ExpectErrorOf(SystemCalls calls, const std::exception_ptr& failure, const CNamesToFind& names)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        EXPECT_EQ(calls, SystemCalls::Allocations);
    } catch (const CKestException& error) {
        EXPECT_TRUE(error.Is(calls == SystemCalls::Allocations ? ERR_ALLOC : ERR_FILE)) << error.what();
        if (error.Is(ERR_FILE))
            ExpectNamesWhatTheHostCanFind(error, names);
    }
}

// Under the sanitizers only a sample of the calls is disturbed, unless the environment has PIXELRY_EVERY_FAULT.
int GetStep(SystemCalls calls, FaultEffect effect)
{
    if (!IsSanitized || getenv("PIXELRY_EVERY_FAULT") != nullptr)
        return 1;
    if (calls != SystemCalls::Writes)
        return 53;
    return effect == FaultEffect::FailsOnce ? 2 : 9;
}

class Failures : public COperationTest {
protected:
    void FailEachCall(SystemCalls calls, FaultEffect effect);

private:
    int RunUndisturbed(SystemCalls calls);
    void RunDisturbed(const CFault& fault);
    CState WithoutLeeway(CState state) const;
    void ExpectPages(const CStage& stage, int pageCount) const;

    std::optional<CState> m_before;
    std::optional<CState> m_after;
};

void Failures::FailEachCall(SystemCalls calls, FaultEffect effect)
{
    const int callCount = RunUndisturbed(calls);
    RecordProperty("Calls", callCount);
    ASSERT_NE(m_before, m_after);
    ASSERT_TRUE(callCount > 0 || GetParam().Name == "UndoModify") << "The calls are not intercepted.";

    const CResourceCounts counts = CResourceCounts::Now();
    for (int index = 0; index < callCount && !HasFailure(); index += GetStep(calls, effect)) {
        SCOPED_TRACE("Call " + std::to_string(index) + " of " + std::to_string(callCount) + " fails.");
        RunDisturbed({calls, effect, index});
        EXPECT_EQ(CResourceCounts::Now(), counts);
        EXPECT_THAT(TempFiles(), IsEmpty());
    }
    RemoveFiles();
}

// Looking at a document builds its working images, so the state before is taken from a stage of its own.
int Failures::RunUndisturbed(SystemCalls calls)
{
    {
        CStage stage(m_folder);
        const CCall call = GetParam().Arrange(stage);
        m_before.emplace(stage);
        call();
    }
    RemoveFiles();
    CStage stage(m_folder);
    const COutcome outcome = RunWithFault(GetParam().Arrange(stage), {.Calls = calls});
    EXPECT_FALSE(outcome.Failure);
    m_after.emplace(stage);
    return outcome.CallCount;
}

void Failures::RunDisturbed(const CFault& fault)
{
    RemoveFiles();
    CStage stage(m_folder);
    const CCall call = GetParam().Arrange(stage);
    const COutcome outcome = RunWithFault(call, fault);
    ASSERT_GT(outcome.CallCount, fault.CallIndex);
    const CState state(stage);
    const std::string warnings = TakeDebugOutput();
    const Leeway leeway = GetParam().Allowed;

    if (outcome.Failure) {
        const bool addsFiles = m_after->Files.size() > m_before->Files.size();
        ExpectErrorOf(fault.Calls, outcome.Failure, {m_folder, addsFiles});
        EXPECT_EQ(warnings, "");
    } else if (leeway != Leeway::ErrorDropped || fault.Calls == SystemCalls::Allocations || !state.IsModified) {
        EXPECT_EQ(state, m_after);
        EXPECT_NE(fault.Calls, SystemCalls::Writes) << "A failed write is passed over.";
        if (fault.Calls == SystemCalls::FolderSyncs) {
            EXPECT_THAT(warnings, testing::HasSubstr("Input/output error")) << "A failed sync is passed over.";
        }
        return;
    }
    if (leeway == Leeway::PageBegun) {
        const int pageCount = EarlierPageCount + (state.Files == m_after->Files ? 1 : 0);
        ExpectPages(stage, pageCount);
        call();
        return ExpectPages(stage, pageCount + 1);
    }
    EXPECT_EQ(WithoutLeeway(state), m_before);

    // The host tries again.
    if (fault.Effect == FaultEffect::FailsOnce) {
        call();
        EXPECT_EQ(CState(stage), m_after);
    }
}

CState Failures::WithoutLeeway(CState state) const
{
    const Leeway leeway = GetParam().Allowed;
    if (leeway == Leeway::SourceReplaced && state.Files == m_after->Files)
        state.Files = m_before->Files;
    if (leeway == Leeway::ErrorDropped && state.Images == m_after->Images) {
        state.Images = m_before->Images;
        state.UndoEvents = m_before->UndoEvents;
    }
    return state;
}

// Every page of the file is that of the stage's document.
void Failures::ExpectPages(const CStage& stage, int pageCount) const
{
    ASSERT_EQ(std::ssize(ReadTiffDirectories(m_folder.Path(TargetName))), pageCount);
    const CPixels page = Render(*stage.Document.Get());
    for (int index = 0; index < pageCount; ++index)
        EXPECT_EQ(ReadTiffPage(m_folder.Name(TargetName), index), page);
}

TEST_P(Failures, AnyWriteMayFail)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Writes, FaultEffect::FailsOnce);
}

TEST_P(Failures, AnyReadMayFail)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Reads, FaultEffect::FailsOnce);
}

TEST_P(Failures, AnyAllocationMayFail)
{
    FailEachCall(SystemCalls::Allocations, FaultEffect::FailsOnce);
}

TEST_P(Failures, CleaningUpNeedsNoRoomOnTheDisk)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Writes, FaultEffect::KeepsFailing);
}

TEST_P(Failures, CleaningUpNeedsNoMemory)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Allocations, FaultEffect::KeepsFailing);
}

INSTANTIATE_TEST_SUITE_P(, Failures, testing::ValuesIn(AllOperations()), testing::PrintToStringParamName());

// Only an operation that makes a file of the host's permanent syncs a folder.
using FolderSyncFailures = Failures;

std::vector<COperation> FolderSyncingOperations()
{
    std::vector<COperation> operations = AllOperations();
    std::erase_if(operations, [](const COperation& operation) { return !operation.ReplacesAFile; });
    return operations;
}

// The file has been replaced when its folder is synced, and that cannot be taken back.
TEST_P(FolderSyncFailures, AFolderThatIsNotSyncedKeepsItsNewFileWithAWarning)
{
    FailEachCall(SystemCalls::FolderSyncs, FaultEffect::FailsOnce);
}

ino_t FileNumber(const std::string& path)
{
    struct stat status = {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Of the files in the folder, which the steps of the calls name.
std::set<ino_t> ReadFileNumbers(const CScratchFolder& folder)
{
    std::set<ino_t> numbers;
    for (const std::string& name : folder.Files())
        numbers.insert(FileNumber(folder.Path(name)));
    return numbers;
}

// A power cut after the call leaves no name on a file that is short, and none that is lost: each file that it puts in
// place was on the disk before it had a name there, and its folder is synced after that.
TEST_P(FolderSyncFailures, EachFileThatItPutsInPlaceIsOnTheDiskBeforeItsName)
{
    CStage stage(m_folder);
    const CCall call = GetParam().Arrange(stage);
    const std::set<ino_t> before = ReadFileNumbers(m_folder);
    const ino_t folder = FileNumber(m_folder.Path());
    const CInjection injection({.Calls = SystemCalls::FolderSyncs});
    call();
    const std::span<const CFileStep> steps = injection.FileSteps();

    std::vector<ino_t> added;
    std::ranges::set_difference(ReadFileNumbers(m_folder), before, std::back_inserter(added));
    ASSERT_FALSE(added.empty());
    for (const ino_t file : added) {
        const auto isStep = [file](CFileStep::Kind kind) {
            return [=](const CFileStep& step) { return step.Step == kind && step.File == file; };
        };
        const auto named = std::ranges::find_if(steps, isStep(CFileStep::Naming));
        ASSERT_NE(named, steps.end()) << "A file of the folder got its name without the calls that are watched.";
        EXPECT_TRUE(std::any_of(steps.begin(), named, isStep(CFileStep::DataSync)));
        const auto lastNamed = std::find_if(steps.rbegin(), steps.rend(), isStep(CFileStep::Naming)).base();
        EXPECT_TRUE(std::any_of(lastNamed, steps.end(), [&](const CFileStep& step) {
            return step.Step == CFileStep::FolderSync && step.File == folder;
        }));
    }
    RemoveFiles();
}

INSTANTIATE_TEST_SUITE_P(, FolderSyncFailures, testing::ValuesIn(FolderSyncingOperations()),
                         testing::PrintToStringParamName());

using FolderSyncs = CRobustnessTest;

// A process that is killed while a prepare names its pages leaves them under names that no one knows, so that moment
// waits for no sync: every page is on the disk before the first has its name, and the folder is synced once after
// the last.
TEST_F(FolderSyncs, ThePagesOfAPrepareGetTheirNamesTogether)
{
    constexpr int PageCount = 3;
    const CUnicodeString source = m_folder.Name("book.tif");
    WriteTiffPage(source, TextPage(64, 40), ImageColorType::Bitmap);
    for (int page = 1; page < PageCount; ++page)
        AppendTiffPage(source, TextPage(64, 40, 0, page + 1), ImageColorType::Bitmap);

    CArray<CUnicodeString> names;
    const CInjection injection({.Calls = SystemCalls::FolderSyncs});
    TopObject()->ConvertPagesToFolder(source, m_folder.Name(), NewMode().Get(), names);
    const std::span<const CFileStep> steps = injection.FileSteps();
    ASSERT_EQ(names.Size(), PageCount);

    const auto firstNaming = std::ranges::find(steps, CFileStep::Naming, &CFileStep::Step);
    ASSERT_EQ(steps.end() - firstNaming, PageCount + 1);
    for (int page = 0; page < PageCount; ++page) {
        const ino_t file = FileNumber(ToUtf8(names[page]));
        EXPECT_EQ(firstNaming[page].Step, CFileStep::Naming);
        EXPECT_EQ(firstNaming[page].File, file);
        const auto isSyncOfFile = [file](const CFileStep& step) {
            return step.Step == CFileStep::DataSync && step.File == file;
        };
        EXPECT_TRUE(std::any_of(steps.begin(), firstNaming, isSyncOfFile)) << "page " << page + 1;
    }
    EXPECT_EQ(steps.back().Step, CFileStep::FolderSync);
    EXPECT_EQ(steps.back().File, FileNumber(m_folder.Path()));
    RemoveFiles();
}

// Drafts differ from files without a name in the calls that make, name and remove them, and not in what they allocate.
using DraftFailures = Failures;

TEST_P(DraftFailures, AnyWriteMayFail)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Writes, FaultEffect::FailsOnce);
}

TEST_P(DraftFailures, AnyReadMayFail)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Reads, FaultEffect::FailsOnce);
}

TEST_P(DraftFailures, CleaningUpNeedsNoRoomOnTheDisk)
{
    KeepTempFilesOnDisk();
    FailEachCall(SystemCalls::Writes, FaultEffect::KeepsFailing);
}

INSTANTIATE_TEST_SUITE_P(, DraftFailures, testing::ValuesIn(WithoutAnonymousFiles(KilledOperations())),
                         testing::PrintToStringParamName());

} // namespace
