// Saving a document.
//
// The document reads its file, so it must let go of that before the file can be replaced. It moves on to a temporary
// file with all that is to be saved, and a copy of that takes the old file's place. So at every moment the old file is
// either whole or replaced, and the document has pages to stand on.

#include "Component.h"
#include "FileSystem.h"
#include "ImageDocument.h"

namespace {

bool HoldsFurtherPages(const CUnicodeString& fileName)
{
    const CImageFilePages pages = OpenImageFilePages(fileName);
    return pages.Second != nullptr && !IsPreparedImageFile(pages, ParametersRecord::Optional);
}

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

// The undo events may keep the old file open, so they must go, but only when all else is ready. Whether another
// document reads the file shows only after that.
void CImageDocument::ReplaceFile(const CUnicodeString& savedFile)
{
    if (!MayReplaceFile(m_fileName))
        throw CFileException(CFileException::Cause::NotReplaceable, m_fileName);

    const CUnicodeString folder = UnicodeFileSystem::GetDrivePath(UnicodeFileSystem::NormalizePath(m_fileName));
    const CTempNameUse copy = m_tempNames.NewInDir(folder, ImageTempFilePrefix);

    // Others may be barred from the old file, so the copy is a private one until it gets that file's permissions.
    UnicodeFileSystem::CreateAnew(copy.Get());
    UnicodeFileSystem::Copy(savedFile, copy.Get());

    CommitPageState(ReadPageState(OpenImageFilePages(savedFile)));
    ClearUndoEvents();
    m_tempNames.MakePermanent(copy.Get(), m_fileName);
}
