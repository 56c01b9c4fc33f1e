// Saving a document.
//
// The document reads its file, so it must let go of that before the file can be replaced. It writes a temporary file
// with all that is to be saved, and a copy of that takes the old file's place. So at every moment the old file is
// either whole or replaced, and the document has pages to stand on: its own until the file is replaced, and then those
// of the temporary file, until the replaced one opens.

#include "Component.h"
#include "FileSystem.h"
#include "ImageDocument.h"

namespace {

bool HoldsFurtherPages(const CUnicodeString& fileName)
{
    const CImageFilePages pages = OpenImageFilePages(fileName);
    return pages.Second != nullptr && !IsPreparedImageFile(pages, ParametersRecord::Optional);
}

// While it lives, the document's own pages of the file, those of its images and of its undo events, let go of it, so
// that it can be replaced. Unless it has been, they take it up again. A page that fails at that still reads, since
// every reading opens the file anew, and the failure gives way to the one that kept the file from being replaced.
class CFileLetGo {
public:
    CFileLetGo(const CImageFileStorage& files, const CUnicodeString& fileName)
        : m_pages(files.FindPages(fileName))
    {
        for (CImageFile* const page : m_pages)
            page->GetFile().Abort();
    }

    CFileLetGo(const CFileLetGo&) = delete;
    CFileLetGo& operator=(const CFileLetGo&) = delete;

    ~CFileLetGo()
    {
        if (m_isReplaced)
            return;
        for (CImageFile* const page : m_pages) {
            try {
                page->GetFile().Open(page->GetFileName(), FileMode::Read | FileMode::DenyWrite);
            } catch (const std::exception&) {
                // The page reads without it.
            }
        }
    }

    void SetReplaced() { m_isReplaced = true; }

private:
    CArray<CImageFile*> m_pages;
    bool m_isReplaced = false;
};

} // namespace

bool MayReplaceFile(const CUnicodeString& fileName)
{
    if (!UnicodeFileSystem::AccessFile(fileName, FileAccess::Exists))
        return true;
    return UnicodeFileSystem::AccessFile(fileName, FileAccess::Write) && !HoldsFurtherPages(fileName);
}

void CImageDocument::Save()
{
    const CChangeScope scope(*this);
    Assert(m_hasBinarizedCopy && !m_fileName.empty());
    if (!m_isModified && !m_mustSave)
        return;

    const CTempNameUse savedFile = m_tempNames.New(ImageTempFilePrefix);
    WriteStoredPages(savedFile.Get());
    try {
        ReplaceFile(savedFile.Get());
    } catch (const CFileException&) {
        // A document that was only imported has nothing that its source lacks.
        if (m_isModified)
            throw;
        return;
    }

    m_isModified = m_mustSave = false;
    m_transformation.Clear();

    // The save is done. Should the file not open, the temporary one serves as well.
    RunOrWarn([this] { CommitPageState(ReadPageState(OpenImageFilePages(m_fileName))); });
    ClearUndoEvents();
}

void CImageDocument::WriteStoredPages(const CUnicodeString& fileName)
{
    const CStoredPages pages = GetStoredPages();
    WriteImageFileAsTiff(*pages.Bilevel.Get(), fileName);
    if (pages.HasColorPage())
        AppendImageFileToTiff(*pages.Color.Get(), fileName);
    WritePrivateTiffTags(fileName, Parameters(), SourceRecord());
    if (pages.Preview.Get() != nullptr) {
        AppendImageFileToTiff(*pages.Preview.Get(), fileName);
        MarkPreviewPage(fileName);
    }
}

// Whether another document reads the file shows only when our own pages have let go of it.
void CImageDocument::ReplaceFile(const CUnicodeString& savedFile)
{
    if (!MayReplaceFile(m_fileName))
        throw CFileException(CFileException::Cause::NotReplaceable, m_fileName);

    const CUnicodeString folder = UnicodeFileSystem::GetDrivePath(UnicodeFileSystem::NormalizePath(m_fileName));
    const CTempNameUse copy = m_tempNames.NewInDir(folder, ImageTempFilePrefix, m_fileName);

    // Others may be barred from the old file, so the copy is a private one until it gets that file's permissions.
    UnicodeFileSystem::CreateAnew(copy.Get());
    UnicodeFileSystem::Copy(savedFile, copy.Get());

    CPageState saved = ReadPageState(OpenImageFilePages(savedFile));
    {
        CFileLetGo letGo(m_files, m_fileName);
        m_tempNames.MakePermanent(copy.Get(), m_fileName);
        letGo.SetReplaced();
    }
    CommitPageState(std::move(saved));
}
