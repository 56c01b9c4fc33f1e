/*
 * Checks the counted uses of temporary names and of open pages, and what happens to a file when
 * its last use goes. The page storage is built on the name storage, so a page in a temporary file
 * also keeps that file's name in use. The tests copy and drop uses, then look at the scratch
 * folder or try to open the file to see the effect.
 */
#include "ImageStorages.h"

#include "FileSystem.h"
#include "PageFixtures.h"
#include "Scratch.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class ImageStoragesTest : public testing::Test {
protected:
    CPageUse OpenNewPage(const CUnicodeString& fileName)
    {
        WriteTiffPage(fileName, CPixels(8, 8), ImageColorType::RLE);
        return m_files.Adopt(CImageFile::Open(fileName));
    }

    CScratchFolder m_folder;
    CTempFileNamesStorage m_names;
    CImageFileStorage m_files{m_names};
};

} // namespace

TEST_F(ImageStoragesTest, EachTemporaryFileGoesWithItsLastUse)
{
    std::vector<CTempNameUse> uses;
    for (int i = 0; i < 5; ++i)
        uses.push_back(m_names.New(u"Img"));
    // A copy is a use of its own: clearing the vector deletes four files and leaves this one.
    CTempNameUse secondUse = uses[2];
    EXPECT_THAT(m_folder.TempFiles(), SizeIs(5));

    uses.clear();
    EXPECT_THAT(m_folder.TempFiles(), SizeIs(1));
    EXPECT_TRUE(UnicodeTempFile::IsTempFile(secondUse.Get()));
    secondUse = {};
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}

TEST_F(ImageStoragesTest, APageKeepsItsTemporaryFileUntilItsLastUse)
{
    // The use returned by New ends with this statement, so from here on only the adopted page
    // keeps the file.
    CPageUse page = OpenNewPage(m_names.New(u"Img").Get());
    CPageUse secondUse = page;
    page = {};
    EXPECT_THAT(m_folder.TempFiles(), SizeIs(1));
    EXPECT_EQ(secondUse.Get()->Layout().Width, 8);
    secondUse = {};
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}

TEST_F(ImageStoragesTest, TheLastUseOfAnyOtherFileOnlyClosesIt)
{
    const CUnicodeString name = m_folder.Name("page.tif");
    const auto openForWriting = [&] { CFileExt(name, FileMode::Write); };
    CPageUse page = OpenNewPage(name);
    // The open page locks its file, which makes the lock a sign of whether the page is still in
    // use.
    EXPECT_EQ(ErrorKeyOf(openForWriting), "ERR_FILE");
    page = {};
    EXPECT_EQ(ErrorKeyOf(openForWriting), "");
}

TEST_F(ImageStoragesTest, AFileInUseElsewhereIsCopiedAndAnyOtherIsMoved)
{
    const CTempNameUse file = m_names.New(u"Img");
    UnicodeFileSystem::Copy(m_folder.Write("source", {1, 2, 3}), file.Get());

    // The temporary copy makes two uses for the length of the call, so the file must stay and is
    // copied. In the second call file is the only use, and its file is moved.
    m_names.MakePermanent(CTempNameUse(file).Get(), m_folder.Name("copied"));
    EXPECT_THAT(m_folder.Read("copied"), ElementsAre(1, 2, 3));
    EXPECT_EQ(m_names.GetUses(file.Get()), 1);

    m_names.MakePermanent(file.Get(), m_folder.Name("moved"));
    EXPECT_THAT(m_folder.Read("moved"), ElementsAre(1, 2, 3));
    // The name is given up although the variable file still exists.
    EXPECT_EQ(m_names.GetUses(file.Get()), 0);
    EXPECT_THAT(m_folder.TempFiles(), IsEmpty());
}
