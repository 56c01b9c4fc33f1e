/*
 * Ties the life of a temporary file to m_name: an empty name means that nothing is held, and the
 * destructor then deletes nothing.
 */
#include "TempFile.h"

#include "FileSystem.h"

CTempFile::CTempFile(CUnicodeString&& name) noexcept
    : m_name(std::move(name))
{
}

CTempFile::CTempFile(CTempFile&& other) noexcept
    : m_name(other.Detach())
{
}

CTempFile& CTempFile::operator=(CTempFile&& other) noexcept
{
    // The temporary takes the old name in the swap and deletes that file at the end of the
    // statement. Assigning an object to itself keeps its file.
    CTempFile(std::move(other)).m_name.swap(m_name);
    return *this;
}

CTempFile::~CTempFile()
{
    if (!IsEmpty())
        RunOrWarn([this] { UnicodeTempFile::Delete(m_name); });
}

void CTempFile::Create(std::u16string_view prefix)
{
    Assert(IsEmpty());
    m_name = UnicodeTempFile::New(prefix);
}

void CTempFile::CreateBeside(const CUnicodeString& target, std::u16string_view prefix)
{
    Assert(IsEmpty());
    const CUnicodeString folder = UnicodeFileSystem::NormalizePath(UnicodeFileSystem::GetDrivePath(target));
    m_name = UnicodeTempFile::NewInDir(folder, prefix, target);
}

void CTempFile::MakePermanent(const CUnicodeString& target)
{
    UnicodeTempFile::MakePermanent(m_name, target);
    // Reached only on success; after an exception the destructor still has the name to delete.
    m_name.clear();
}

CUnicodeString CTempFile::Detach() noexcept
{
    return std::exchange(m_name, CUnicodeString());
}
