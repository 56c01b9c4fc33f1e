/*
 * Counts the uses of temporary file names and of open pages, and frees an item when its last use
 * goes. New items pass through Adopt, which enters them and returns the first use. A page whose
 * file is temporary also holds a use of the name, so closing a page can in turn delete its file.
 */
#include "ImageStorages.h"

#include "FileSystem.h"

CTempNameUse CTempFileNamesStorage::New(std::u16string_view prefix)
{
    return Adopt(CTempFile(UnicodeTempFile::New(prefix)));
}

CTempNameUse CTempFileNamesStorage::NewInDir(const CUnicodeString& folder, std::u16string_view prefix,
                                             const CUnicodeString& target)
{
    return Adopt(CTempFile(UnicodeTempFile::NewInDir(folder, prefix, target)));
}

CTempNameUse CTempFileNamesStorage::NewInMemory()
{
    return Adopt(CTempFile(UnicodeTempFile::NewInMemory()));
}

CTempNameUse CTempFileNamesStorage::Adopt(CTempFile file)
{
    Add(file.Name());
    return {*this, file.Detach()};
}

void CTempFileNamesStorage::MakePermanent(const CUnicodeString& name, const CUnicodeString& target)
{
    const int uses = GetUses(name);
    Assert(uses > 0);
    if (uses > 1)
        return UnicodeFileSystem::Copy(name, target);
    UnicodeTempFile::MakePermanent(name, target);
    // Comes last, so that a throw above leaves the name held and its file still due for deletion.
    // The remaining use later releases a name that is not held, which does nothing.
    TakeOut(Find(name));
}

void CTempFileNamesStorage::DestroyItem(const CUnicodeString& name)
{
    UnicodeTempFile::Delete(name);
}

CPageUse CImageFileStorage::Adopt(std::unique_ptr<CImageFile> page)
{
    if (page == nullptr)
        return {};
    // Comes before the pointer is let go, so a failure here leaves the page with its unique_ptr.
    Add(page.get());
    if (m_tempNames.GetUses(page->GetFileName()) > 0)
        m_tempNames.Add(page->GetFileName());
    return {*this, page.release()};
}

CArray<CImageFile*> CImageFileStorage::FindPages(const CUnicodeString& fileName) const
{
    CArray<CImageFile*> pages;
    for (const CEntry& entry : Entries()) {
        if (entry.Held->GetFileName() == fileName)
            pages.Add(entry.Held);
    }
    return pages;
}

// The name goes first, while the page still has it: an open file can be deleted here.
void CImageFileStorage::DestroyItem(CImageFile* const& page)
{
    const std::unique_ptr<CImageFile> closing(page);
    m_tempNames.Release(page->GetFileName());
}
