#pragma once

// The operations that write files, each with the state from which it starts.

#include "Injection.h"
#include "RobustnessTest.h"

// In the test's folder: the file that an operation reads or replaces, and the one that it is asked to write.
inline constexpr const char* SourceName = "source";
inline constexpr const char* TargetName = "target";

// Of the file to which a later page is added.
inline constexpr int EarlierPageCount = 2;

// What a host holds around one operation.
struct CStage {
    explicit CStage(const CScratchFolder& folder);
    CStage(const CStage&) = delete;
    CStage& operator=(const CStage&) = delete;
    ~CStage();

    const CScratchFolder& Folder;
    KestComPtr<IPixelry> Top = TopObject();
    CUndoManager History;
    KestComPtr<IImageDocument> Document;
    CArray<CUnicodeString> PreparedNames;
};

// Calls the library and nothing else, so that every failure is the library's to handle.
using CCall = std::function<void()>;

// How the outcome of a failure may differ from "an error, and all as it was".
enum class Leeway {
    None,
    SourceReplaced, // the import has replaced its source, and then cannot open it
    ErrorDropped,   // the save of a document that was only imported cannot replace the file, and drops that error
    PageBegun,      // the file has grown behind its pages, or by a whole page that could not be closed
};

struct COperation {
    std::string Name;

    // Makes the files and objects that the call needs in an empty folder, the same each time.
    std::function<CCall(CStage&)> Arrange;

    Leeway Allowed = Leeway::None;
    bool HasDistantTempFolder = false;
    bool ReplacesAFile = false; // makes a file of the host's permanent, and so syncs its folder
    bool LacksAnonymousFiles = false;
};

std::vector<COperation> AllOperations();

// Those that replace the host's only copy of a page.
std::vector<COperation> ReplacingOperations();

// Those that a killed process could leave half done: prepares into a folder and onto a file, a save to a file, and
// those that replace.
std::vector<COperation> KilledOperations();

// The same where no file system can make a file without a name, so that temporary files are drafts under hidden names.
std::vector<COperation> WithoutAnonymousFiles(std::vector<COperation> operations);

class COperationTest : public CRobustnessTest, public testing::WithParamInterface<COperation> {
protected:
    void SetUp() override;

private:
    std::optional<CWithoutAnonymousFiles> m_withoutAnonymousFiles;
};

void PrintTo(const COperation& operation, std::ostream* stream);
