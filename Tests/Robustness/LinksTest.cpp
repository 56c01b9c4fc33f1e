// A file takes the place of a link alike, whether it gets its name by a link of a file that has none or by the rename
// of a draft.

#include "Injection.h"
#include "PageFixtures.h"
#include "RobustnessTest.h"

namespace {

namespace fs = std::filesystem;

class Links : public CRobustnessTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            m_withoutAnonymousFiles.emplace();
    }

    std::optional<CWithoutAnonymousFiles> m_withoutAnonymousFiles;
};

std::optional<CFileException::Cause> SaveFailure(IImage& image, const CUnicodeString& target)
{
    try {
        image.SaveToFile(target, FileFormatCode::PngBilevel, nullptr, 0);
    } catch (const CFileException& failure) {
        return failure.GetCause();
    }
    return std::nullopt;
}

TEST_P(Links, ALinkStaysAndOnlyTheFileBehindItIsReplaced)
{
    const CPixels page = TextPage(64, 40);
    const auto document = OpenPrepared(page);
    IImage& image = *document->GetImage(ImageType::Bilevel);
    m_folder.Write("old.png", RandomBytes(100, 1));
    fs::create_symlink("old.png", m_folder.Path("link.png"));
    fs::create_symlink("missing.png", m_folder.Path("dangling.png"));

    EXPECT_EQ(SaveFailure(image, m_folder.Name("link.png")), std::nullopt);
    EXPECT_EQ(fs::read_symlink(m_folder.Path("link.png")), "old.png");
    EXPECT_EQ(ReadTiffPage(m_folder.Name("old.png")), page);

    // Replacing it would lose the link, and following it would make a file that the host did not name.
    EXPECT_EQ(SaveFailure(image, m_folder.Name("dangling.png")), CFileException::Cause::DanglingLink);
    EXPECT_EQ(fs::read_symlink(m_folder.Path("dangling.png")), "missing.png");
    EXPECT_FALSE(fs::exists(m_folder.Path("missing.png")));
}

INSTANTIATE_TEST_SUITE_P(, Links, testing::Bool(), [](const testing::TestParamInfo<bool>& instance) {
    return instance.param ? "WithoutAnonymousFiles" : "WithAnonymousFiles";
});

} // namespace
