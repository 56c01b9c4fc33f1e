#include "ComponentTest.h"

#include "Module.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

using testing::Not;

namespace {

// Hears each registration and unregistration that reaches the registry, with the class concerned.
std::function<void(std::string_view call, const GUID& classIdentifier)> registryListener;

// The function of the registry that ours hides. A name that the registry no longer has stops every test here.
template<class Function>
Function* Hidden(const char* mangledName)
{
    auto* const function = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, mangledName));
    if (function == nullptr)
        throw std::logic_error(std::string("The registry has no ") + mangledName + "; rename it here.");
    return function;
}

void Hear(std::string_view call, const GUID& classIdentifier)
{
    if (registryListener)
        registryListener(call, classIdentifier);
}

} // namespace

// The registry has no hook that tells what a library registers, so this program defines these functions itself: the
// loader binds the library to them, and they pass each call on.
namespace KestCOM {

void RegisterObject(const GUID& classIdentifier, IKestUnknown* object)
{
    static auto* const hidden =
        Hidden<void(const GUID&, IKestUnknown*)>("_ZN7KestCOM14RegisterObjectERK4GUIDP12IKestUnknown");
    Hear("RegisterObject", classIdentifier);
    hidden(classIdentifier, object);
}

void UnregisterObject(const GUID& classIdentifier)
{
    static auto* const hidden = Hidden<void(const GUID&)>("_ZN7KestCOM16UnregisterObjectERK4GUID");
    Hear("UnregisterObject", classIdentifier);
    hidden(classIdentifier);
}

void RegisterObjectFactory(const GUID& classIdentifier, IObjectFactory* factory)
{
    static auto* const hidden =
        Hidden<void(const GUID&, IObjectFactory*)>("_ZN7KestCOM21RegisterObjectFactoryERK4GUIDP14IObjectFactory");
    Hear("RegisterObjectFactory", classIdentifier);
    hidden(classIdentifier, factory);
}

void UnregisterObjectFactory(const GUID& classIdentifier)
{
    static auto* const hidden = Hidden<void(const GUID&)>("_ZN7KestCOM23UnregisterObjectFactoryERK4GUID");
    Hear("UnregisterObjectFactory", classIdentifier);
    hidden(classIdentifier);
}

} // namespace KestCOM

namespace {

using enum PrepareImageFlags;

class Library : public CHostTest {
protected:
    void ReloadWithDebugOption(const std::string& key)
    {
        WriteSettings("[Pixelry\\DebugOptions]\n" + key + "=1\n");
        Reload();
    }

    std::string ReadText(const std::string& name) const
    {
        const Bytes bytes = m_folder.Read(name);
        return {bytes.begin(), bytes.end()};
    }
};

std::string_view ClassName(const GUID& identifier)
{
    const std::pair<GUID, std::string_view> classes[] = {{CLSID_JpegExtendedParams, "JpegExtendedParams"},
                                                         {CLSID_ImageModification, "ImageModification"},
                                                         {CLSID_Pixelry, "Pixelry"},
                                                         {CLSID_PrepareImageMode, "PrepareImageMode"}};
    const auto* const found = std::ranges::find(classes, identifier, &std::pair<GUID, std::string_view>::first);
    return found != std::end(classes) ? found->second : "another class";
}

std::pair<COLORREF, COLORREF> DetectColorsOfPage(IImageDocument& document, uint32_t wordFlags = 0)
{
    CArray<COLORREF> text;
    CArray<COLORREF> background;
    document.DetectTextColors({{BoundsOf(document), wordFlags}}, &text, &background);
    return {text.First(), background.First()};
}

} // namespace

TEST_F(Library, OffersItsClassesBetweenInitializeAndDeinitialize)
{
    const auto expectClasses = [](const std::string& error) {
        for (const GUID& identifier :
             {CLSID_Pixelry, CLSID_PrepareImageMode, CLSID_ImageModification, CLSID_JpegExtendedParams})
            EXPECT_ERROR(KestCOM::CreateObject<IKestUnknown>(identifier), error);
    };
    m_library.emplace();
    EXPECT_NE(m_library->FindExport("__KestObjUsed"), nullptr);
    m_library->Deinitialize();
    expectClasses("ERR_CLASS_NOT_REGISTERED");

    m_library->Initialize();
    EXPECT_ASSERTION(m_library->Initialize());
    expectClasses("");
    EXPECT_EQ(TopObject().Get(), TopObject().Get());
    EXPECT_NE(NewMode().Get(), NewMode().Get());

    m_library->Deinitialize();
    expectClasses("ERR_CLASS_NOT_REGISTERED");
    m_library->Initialize();
    EXPECT_EQ(Render(*OpenPrepared(SmallPage())), SmallPage());
}

TEST_F(Library, RegistersItsEntriesOldestFirstAndUndoesThemNewestFirst)
{
    // The processing library marks its start and stop in every enabled log. Its stop writes the switches back, so
    // they are set after it.
    m_library.reset();
    WriteSettings("[Pixelry\\LogOptions]\nImageTraceLog=1\n");
    std::vector<std::string> events;
    const auto noteSessions = [&] {
        const std::string output = TakeDebugOutput();
        if (output.find("ImageTraceLog start session at ") != std::string::npos)
            events.emplace_back("start");
        if (output.find("ImageTraceLog finish session at ") != std::string::npos)
            events.emplace_back("exit");
    };
    registryListener = [&](std::string_view call, const GUID& classIdentifier) {
        noteSessions();
        events.push_back(std::string(call) + ' ' + std::string(ClassName(classIdentifier)));
    };
    m_library.emplace();
    m_library->Initialize();
    noteSessions();
    m_library->Deinitialize();
    noteSessions();
    registryListener = nullptr;

    EXPECT_THAT(events,
                ElementsAre("RegisterObjectFactory JpegExtendedParams", "RegisterObjectFactory ImageModification",
                            "RegisterObject Pixelry", "start", "RegisterObjectFactory PrepareImageMode",
                            "UnregisterObjectFactory PrepareImageMode", "exit", "UnregisterObject Pixelry",
                            "UnregisterObjectFactory ImageModification", "UnregisterObjectFactory JpegExtendedParams"));
}

TEST_F(Library, LeavesTheProcessWhenUnloadedAndWorksAgainWhenReloaded)
{
    std::optional<CPixels> firstResult;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CExtensionModule::Count(), 1);
        const CPixels result = Render(*OpenPrepared(SmallColorPage(), MeasureSkew | AddPreview), ImageType::Color);
        EXPECT_EQ(result, firstResult.value_or(result));
        firstResult = result;

        m_library.reset();
        EXPECT_FALSE(CLoadedLibrary::IsResident());
        EXPECT_EQ(CExtensionModule::Count(), 0);
        Reload();
    }
}

TEST_F(Library, ReportsEachObjectBeforeItIsDestroyed)
{
    auto document = OpenPrepared(SmallPage());
    auto mode = NewMode();
    const std::vector<IKestUnknown*> objects{document.Get(), mode.Get(), document->GetImage(ImageType::Bilevel),
                                             document->GetSourceImageInfo()};
    std::vector<IKestUnknown*> reported;
    KestCOM::SetDestructionObserver([&](IKestUnknown* object) { reported.push_back(KestComPtr(object).Get()); });
    document = nullptr;
    mode = nullptr;
    KestCOM::SetDestructionObserver({});
    EXPECT_THAT(reported, testing::IsSupersetOf(objects));
}

TEST_F(Library, ConvertsASatisfyingFileAgainWhenADebugOptionSaysSoAtTheLoad)
{
    const CUnicodeString source = PreparePage(SmallColorPage(), m_folder.Name("page.tif"));
    const auto isCopied = [&] {
        CArray<CUnicodeString> names;
        TopObject()->ConvertPagesToFolder(source, m_folder.Name(), NewMode().Get(), names);
        std::filesystem::rename(ToUtf8(names.First()), m_folder.Path("result.tif"));
        return m_folder.Read("result.tif") == m_folder.Read("page.tif");
    };
    EXPECT_TRUE(isCopied());
    WriteSettings("[Pixelry\\DebugOptions]\nFinal_AlwaysRecalculateParameters=1\n");
    EXPECT_TRUE(isCopied());
    Reload();
    EXPECT_FALSE(isCopied());
}

TEST_F(Library, TracesItsPipeLinesWhenADebugOptionSaysSo)
{
    ReloadWithDebugOption("Final_PipeProcessDebugOutput");
    PreparePage(SmallPage(), m_folder.Name("page.tif"));
    EXPECT_THAT(TakeDebugOutput(), HasSubstr("CRLECheckPump"));
}

TEST_F(Library, KeepsSmallTemporaryPagesOnDiskWhenADebugOptionSaysSo)
{
    const auto filesOfEdit = [&] {
        const auto document = OpenPrepared(SmallColorPage());
        document->ChangeResolution(200);
        return m_folder.TempFiles().size();
    };
    EXPECT_EQ(filesOfEdit(), 0u);
    ReloadWithDebugOption("Final_NeverPutTempFilesInMemory");
    EXPECT_EQ(filesOfEdit(), 2u);
}

TEST_F(Library, TakesWordsAsBlackAndWhiteWhenADebugOptionSaysSo)
{
    ReloadWithDebugOption("Final_DontDetectTextBackgroundColors");
    const auto document = OpenPrepared(SmallColorPage());
    EXPECT_EQ(DetectColorsOfPage(*document), std::pair(BlackColor, WhiteColor));
    EXPECT_EQ(DetectColorsOfPage(*document, LightOnDark), std::pair(WhiteColor, BlackColor));
}

TEST_F(Library, WritesWhatTheColorDetectionSeesIntoTheTemporaryFolderWhenADebugOptionSaysSo)
{
    ReloadWithDebugOption("Final_WriteDebugImageFiles");
    for (const CPixels& page : {SmallColorPage(), SmallGrayPage()}) {
        const auto document = OpenPrepared(page);
        DetectColorsOfPage(*document);
        EXPECT_THAT(m_folder.TempFiles(), ElementsAre("bwDebugWord.bmp", "colorDebugWord.bmp", "grayDebugWord.bmp"));

        const std::filesystem::path tempFolder = std::filesystem::temp_directory_path();
        EXPECT_EQ(ReadTiffPage(ToUnicode((tempFolder / "bwDebugWord.bmp").string())), Render(*document));
        for (const std::string& name : m_folder.TempFiles()) {
            EXPECT_EQ(ReadTiffPage(ToUnicode((tempFolder / name).string())).Size(), page.Size());
            std::filesystem::remove(tempFolder / name);
        }
    }
}

TEST_F(Library, KeepsTheDepthOfBitmapsWhenADebugOptionSaysSo)
{
    ReloadWithDebugOption("Final_ShowFullColorBitmap");
    const auto document = OpenPrepared(SmallColorPage());
    const auto halving = NewModification({.Zoom = {1, 2}});
    for (const ImageType type : {ImageType::Bilevel, ImageType::Color}) {
        IImage* const image = document->GetImage(type);
        EXPECT_EQ(image->GetBitmapSize(halving.Get(), BitmapFlags::GrayWhenReduced | BitmapFlags::HighColor),
                  image->GetBitmapSize(halving.Get(), BitmapFlags::None));
    }
}

TEST_F(Library, WritesTheEnabledLogsBesideItself)
{
    const std::string copy = m_folder.Path("libPixelry.so");
    std::filesystem::copy_file(CLoadedLibrary::BuiltPath(), copy);
    m_library.reset();
    WriteSettings("[Pixelry\\LogOptions]\nImageFileLog=1\nImageTraceLog=1\nImageCalcDustLog=1\n"
                  "DetectColorHistogramLog=1\n");
    Reload(copy);
    DetectColorsOfPage(*OpenPrepared(ScannedPage(SkewedPage(0.02), 1), MeasureSkew | UseBlackSquares | MeasureDust));
    m_library.reset();
    EXPECT_FALSE(CLoadedLibrary::IsResident(copy));

    EXPECT_THAT(m_folder.Files(), ElementsAre("DetectColorHistogramLog.txt", "ImageCalcDustLog.txt", "ImageLog.txt",
                                              "libPixelry.so", "page.tif"));
    EXPECT_THAT(ReadText("ImageLog.txt"), testing::ContainsRegex("ImageFileLog start.*[Ss]kew.*ImageFileLog finish"));
    EXPECT_THAT(ReadText("DetectColorHistogramLog.txt"), HasSubstr("BackgroundHistogram: \r\n"));

    const std::string output = TakeDebugOutput();
    EXPECT_THAT(output, HasSubstr("ImageTraceLog start session at "));
    EXPECT_THAT(output, HasSubstr("TextHistogram: \r\n"));
    EXPECT_THAT(output, Not(HasSubstr("ImagePipeStructureLog")));
}
