/*
 * Fixes the exact bytes in which three kinds of objects are stored. StoredForms passes an object
 * through a CArchive over a scratch file: Store returns the bytes written, and Load reads given
 * bytes and returns the cause of a failure. Words and Join spell out the expected form, which
 * starts with a version byte of 1. ExpectLoadsExactly then checks that a form survives loading and
 * storing unchanged.
 */
#include "ImageModification.h"
#include "JpegExtendedParams.h"
#include "PrepareImageMode.h"

#include "Scratch.h"

#include <gtest/gtest.h>

namespace {

using Cause = CArchiveException::Cause;
using KestATL::CKestComObject;

// Four bytes for a number, the lowest first. The loop variable is unsigned, so a negative number
// goes out in two's complement: -8 becomes F8 FF FF FF.
Bytes Words(std::initializer_list<int32_t> words)
{
    Bytes bytes;
    for (const uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> pieces)
{
    Bytes bytes;
    for (const Bytes& piece : pieces)
        std::ranges::copy(piece, std::back_inserter(bytes));
    return bytes;
}

class StoredForms : public testing::Test {
protected:
    Bytes Store(ISerializable& object) const
    {
        CFileExt file(m_folder.Name("form"), FileMode::Write | FileMode::Create);
        CArchive archive(file, CArchive::Direction::Store);
        object.Serialize(archive);
        // The bytes are read back by name, so the file is closed first.
        file.Close();
        return m_folder.Read("form");
    }

    // The cause of the failure, if there is one.
    std::optional<Cause> Load(ISerializable& object, const Bytes& form) const
    {
        CFileExt file(m_folder.Write("form", form), FileMode::Read);
        CArchive archive(file, CArchive::Direction::Load);
        // A file that cannot be opened is no load failure, so the opening stays outside the try
        // block.
        try {
            object.Serialize(archive);
        } catch (const CArchiveException& failure) {
            return failure.GetCause();
        }
        return std::nullopt;
    }

    // A new object takes the form whole, and refuses any other version and any part of it.
    template<class Class>
    void ExpectLoadsExactly(Bytes form) const
    {
        const auto object = CKestComObject<Class>::Create();
        // One object takes the whole series, from the empty form up, so a load that broke off must
        // not spoil the full load after it.
        for (size_t size = 0; size < form.size(); ++size)
            EXPECT_EQ(Load(*object, Bytes(form.begin(), form.begin() + size)), Cause::EndOfFile) << size;
        EXPECT_EQ(Load(*object, form), std::nullopt);
        // As many zeros as the form is long follow the version, so the refusal comes from the
        // version and not from a lack of bytes.
        for (const uint8_t version : {0, 2, 255})
            EXPECT_EQ(Load(*object, Join({{version}, Bytes(form.size())})), Cause::BadSchema);
        // Stored after the refused versions, which must have left the loaded contents alone.
        EXPECT_EQ(Store(*object), form);
    }

private:
    CScratchFolder m_folder;
};

TEST_F(StoredForms, OfTheJpegOption)
{
    const auto params = CKestComObject<CJpegExtendedParams>::Create();
    EXPECT_EQ(Store(*params), Bytes({1, 1}));

    // The default option takes one byte after the version. Here 0x80 comes in its place and the
    // value 200 follows as a word.
    const Bytes beyondTheSetter = Join({{1, 0x80}, Words({200})});
    ExpectLoadsExactly<CJpegExtendedParams>(beyondTheSetter);
    Load(*params, beyondTheSetter);
    EXPECT_EQ(params->GetJpegOption(), 200);
}

TEST_F(StoredForms, OfAMode)
{
    const auto mode = CKestComObject<CPrepareImageMode>::Create();
    // The zeros are four bytes of flags, one of rotation and five numbers of four bytes: 4 + 1 +
    // 20 = 25.
    EXPECT_EQ(Store(*mode), Join({{1}, Bytes(25)}));

    mode->SetAllAttributes(PrepareImageFlags{0x80F0301});
    mode->SetRotation(ImageRotation::Left);
    mode->SetResolutionLimit(150);
    mode->SetResolution(300, 400);
    mode->SetPreviewSize({20, 30});
    const Bytes form = Join({{1}, Words({0x80F0301}), {2}, Words({150, 300, 400, 20, 30})});
    EXPECT_EQ(Store(*mode), form);
    ExpectLoadsExactly<CPrepareImageMode>(form);
    // A rotation of 127 also takes the form with 0x80 and a word, and must be stored that way
    // again.
    ExpectLoadsExactly<CPrepareImageMode>(Join({{1}, Words({0}), {0x80}, Words({127, -1, -2, -3, -4, -5})}));
}

TEST_F(StoredForms, OfAModification)
{
    const auto modification = CKestComObject<CImageModification>::Create();
    // No cut boxes, a zoom of 1/1, and six more lists with a count of zero.
    EXPECT_EQ(Store(*modification), Join({{1}, Words({0, 1, 1, 0, 0, 0, 0, 0, 0})}));

    modification->SetCutBoxes({{1, 2, 3, 4}, {5, 6, 7, -8}});
    modification->SetZoom({2, 3});
    modification->SetInvertBoxes({{10, 11, 12, 13}});
    modification->SetPaintBoxes({{{20, 21, 22, 23}, 24}});
    modification->SetRectListD({{{30, 31, 32, 33}, 34}});
    modification->SetRectListE({{{40, 41, 42, 43}, 44}});
    modification->SetRectListF({{{50, 51, 52, 53}, 54}});
    modification->SetRectListG({{{60, 61, 62, 63}, DustFlags::ExtraFilter, MeasuredDustArea}});
    const Bytes form = Join({{1},
                             Words({2, 1, 2, 3, 4, 5, 6, 7, -8}),
                             Words({2, 3}),
                             Words({1, 10, 11, 12, 13}),
                             Words({1, 20, 21, 22, 23, 24}),
                             Words({1, 30, 31, 32, 33, 34}),
                             Words({1, 40, 41, 42, 43, 44}),
                             Words({1, 50, 51, 52, 53, 54}),
                             Words({1, 60, 61, 62, 63, 2, -1})});
    EXPECT_EQ(Store(*modification), form);
    ExpectLoadsExactly<CImageModification>(form);
    // A zoom of 3/0 must come back with the same terms, neither reduced nor refused.
    ExpectLoadsExactly<CImageModification>(Join({{1}, Words({0, 3, 0, 0, 0, 0, 0, 0, 0})}));
}

TEST_F(StoredForms, ABadCountEmptiesItsListAndLeavesTheLaterOnes)
{
    // A negative count is refused as such. The huge one is believed until the bytes run out: the
    // four words after it would fill a single box.
    for (const auto& [count, cause] : {std::pair(-1, Cause::Generic), std::pair(INT32_MAX, Cause::EndOfFile)}) {
        const auto modification = CKestComObject<CImageModification>::Create();
        modification->SetInvertBoxes({{10, 11, 12, 13}});
        modification->SetPaintBoxes({{{20, 21, 22, 23}, 24}});

        EXPECT_EQ(Load(*modification, Join({{1}, Words({1, 1, 2, 3, 4, 2, 3, count, 0, 0, 0, 0})})), cause);
        // The cut box and the zoom before the bad count are the loaded ones, the invert boxes are
        // gone, and the paint box set beforehand is still there.
        EXPECT_EQ(Store(*modification),
                  Join({{1}, Words({1, 1, 2, 3, 4, 2, 3, 0, 1, 20, 21, 22, 23, 24, 0, 0, 0, 0})}));
    }
}

} // namespace
