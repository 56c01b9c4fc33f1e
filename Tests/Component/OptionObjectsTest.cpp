#include "ComponentTest.h"

namespace {

using enum PrepareImageFlags;
using enum CArchiveException::Cause;

class OptionObjects : public CHostTest {
protected:
    Bytes Store(IKestUnknown& object) const
    {
        CFileExt file(m_folder.Write("stored", {}), FileMode::Write);
        CArchive archive(file, CArchive::Direction::Store);
        QueryInterface<ISerializableWithCLSID>(&object)->Serialize(archive);
        file.Close();
        return m_folder.Read("stored");
    }

    // Into a new object of the class that the model names.
    template<class Interface>
    KestComPtr<Interface> LoadLike(Interface& model, const Bytes& stored) const
    {
        auto object = KestCOM::CreateObject<Interface>(*QueryInterface<ISerializableWithCLSID>(&model)->GetCLSID());
        CFileExt file(m_folder.Write("stored", stored), FileMode::Read);
        CArchive archive(file, CArchive::Direction::Load);
        QueryInterface<ISerializableWithCLSID>(object.Get())->Serialize(archive);
        return object;
    }

    std::optional<CArchiveException::Cause> FailureOfLoading(IKestUnknown& model, const Bytes& stored) const
    {
        try {
            LoadLike(model, stored);
        } catch (const CArchiveException& failure) {
            return failure.GetCause();
        }
        return std::nullopt;
    }
};

KestComPtr<IJpegExtendedParams> NewJpegParams()
{
    return KestCOM::CreateObject<IJpegExtendedParams>(CLSID_JpegExtendedParams);
}

CChanges EveryChange()
{
    return {.Cut = {{1, 2, 3, 4}, {5, 6, 7, 8}},
            .Zoom = {2, 3},
            .Invert = {{9, 10, 11, 12}},
            .Paint = {{{13, 14, 15, 16}, 0x112233}},
            .DarkZones = {{{17, 18, 19, 20}, 0x445566}},
            .LightZones = {{{21, 22, 23, 24}, 0x778899}},
            .ErasedWords = {{{25, 26, 27, 28}, LightOnDark}},
            .DustAreas = {{{29, 30, 31, 32}, DustFlags::Inverted, 7}}};
}

// Into arrays that are not empty.
CChanges ChangesOf(IImageModification& modification)
{
    CChanges changes = EveryChange();
    modification.GetCutBoxes(changes.Cut);
    changes.Zoom = modification.GetZoom();
    modification.GetInvertBoxes(changes.Invert);
    modification.GetPaintBoxes(changes.Paint);
    modification.GetRectListD(changes.DarkZones);
    modification.GetRectListE(changes.LightZones);
    modification.GetRectListF(changes.ErasedWords);
    modification.GetRectListG(changes.DustAreas);
    return changes;
}

} // namespace

TEST_F(OptionObjects, AModeKeepsItsFlagsAndRefusesValuesOutOfRange)
{
    const auto mode = KestCOM::CreateObject<IPrepareImageMode>(CLSID_PrepareImageMode);
    EXPECT_EQ(mode->GetAttributes(), None);
    mode->SetAttributes(MeasureSkew | Deskew | Invert, true);
    mode->SetAttributes(Deskew, false);
    EXPECT_EQ(mode->GetAttributes(), MeasureSkew | Invert);
    EXPECT_TRUE(mode->HasAttributes(MeasureSkew));
    EXPECT_FALSE(mode->HasAttributes(MeasureSkew | Deskew));

    EXPECT_ASSERTION(mode->SetRotation(ImageRotation{4}));
    EXPECT_ASSERTION(mode->SetResolutionLimit(0));
    EXPECT_ASSERTION(mode->SetResolution(300, 0));
    EXPECT_ASSERTION(mode->SetPreviewSize({0, 5}));
    EXPECT_EQ(mode->GetXResolution(), 0);
    EXPECT_THAT(AnnouncedInterfaces(*mode), ElementsAre(IPrepareImageMode::IID, ISerializableWithCLSID::IID));
}

TEST_F(OptionObjects, AModeIsStoredAndLoaded)
{
    const auto mode = NewMode(AddPreview | MeasureSkew, ImageRotation::Left);
    mode->SetResolution(0x120, 0x121);
    mode->SetPreviewSize({64, 65});
    const Bytes stored = Store(*mode);
    EXPECT_EQ(stored, (Bytes{1, 1, 0, 8, 0, 2, 150, 0, 0, 0, 0x20, 1, 0, 0, 0x21, 1, 0, 0, 64, 0, 0, 0, 65, 0, 0, 0}));

    const auto loaded = LoadLike(*mode, stored);
    EXPECT_EQ(loaded->GetAttributes(), AddPreview | MeasureSkew);
    EXPECT_EQ(loaded->GetRotation(), ImageRotation::Left);
    EXPECT_EQ(loaded->GetResolutionLimit(), 150);
    EXPECT_EQ(loaded->GetXResolution(), 0x120);
    EXPECT_EQ(loaded->GetYResolution(), 0x121);
    EXPECT_EQ(loaded->GetPreviewSize(), (CSize{64, 65}));
}

TEST_F(OptionObjects, AModificationKeepsItsListsAndIsStoredAndLoaded)
{
    const auto empty = KestCOM::CreateObject<IImageModification>(CLSID_ImageModification);
    EXPECT_ASSERTION(empty->SetZoom(0));
    EXPECT_EQ(ChangesOf(*empty), CChanges());
    EXPECT_EQ(Store(*empty).size(), 1u + 7 * 4 + 8);
    EXPECT_THAT(AnnouncedInterfaces(*empty), ElementsAre(IImageModification::IID, ISerializableWithCLSID::IID));

    const auto full = NewModification(EveryChange());
    EXPECT_EQ(ChangesOf(*full), EveryChange());
    EXPECT_EQ(ChangesOf(*LoadLike(*full, Store(*full))), EveryChange());
}

TEST_F(OptionObjects, AStoredCountIsBelievedOnlyAsFarAsTheDataGoes)
{
    const auto model = NewModification(EveryChange());
    EXPECT_EQ(FailureOfLoading(*model, {1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), EndOfFile);
    EXPECT_EQ(FailureOfLoading(*model, {1, 0xFF, 0xFF, 0xFF, 0xFF}), Generic);
    for (Bytes stored = Store(*model); !stored.empty();) {
        stored.pop_back();
        EXPECT_EQ(FailureOfLoading(*model, stored), EndOfFile) << stored.size();
    }
}

TEST_F(OptionObjects, TheJpegOptionIsKeptStoredAndLoaded)
{
    const auto params = NewJpegParams();
    EXPECT_EQ(Store(*params), (Bytes{1, 1}));
    params->SetJpegOption(2);
    EXPECT_ASSERTION(params->SetJpegOption(3));
    EXPECT_EQ(LoadLike(*params, Store(*params))->GetJpegOption(), 2);
    EXPECT_EQ(LoadLike(*params, {1, 0x80, 200, 0, 0, 0})->GetJpegOption(), 200);
    EXPECT_THAT(AnnouncedInterfaces(*params), ElementsAre(IJpegExtendedParams::IID, ISerializableWithCLSID::IID));
}

TEST_F(OptionObjects, AnotherVersionOfAStoredFormIsRefused)
{
    for (const auto& object : std::array<KestComPtr<IKestUnknown>, 3>{NewMode(), NewModification(), NewJpegParams()}) {
        Bytes stored = Store(*object);
        for (const uint8_t version : {0, 2}) {
            stored[0] = version;
            EXPECT_EQ(FailureOfLoading(*object, stored), BadSchema);
        }
    }
}
