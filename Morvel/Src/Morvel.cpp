#include "Morvel.h"

#include "FileSystem.h"
#include "ImageLog.h"

#include <optional>

namespace {

constexpr std::u16string_view LogsSectionSuffix = u"\\LogOptions";

constexpr CPrivateTagNumbers StandardTagNumbers{
    .ImageParametersTag = 32951,
    .CopyPageMarkerTag = 32939,
    .SourceImageInfoTag = 32310,
    .CopyPageMarker = "VornexBinarCopyPage",
};

struct CStartValues {
    CUnicodeString LogsSection;
    CStringExt SourceInformation;
    bool TracesPipeLines = false;
};

// Present from the start to the stop.
std::optional<CStartValues> StartValues;

PrivateTagsMode TagsMode = PrivateTagsMode::None;
const void* ModuleInstance = nullptr;

} // namespace

void InitializeMorvel(std::u16string_view componentName, std::string_view sourceInformation, bool tracePipeLines)
{
    Assert(!componentName.empty());
    SetPrivateTagNumbers(PrivateTagsMode::Standard);

    // The values outlive the caller's heap.
    const CHeapSwitcher defaultHeap(nullptr);
    StartValues = {CUnicodeString(componentName).append(LogsSectionSuffix), CStringExt(sourceInformation),
                   tracePipeLines};
    for (CImageLog& log : GetImageLogs())
        log.Start(StartValues->LogsSection);
}

void DeinitializeMorvel()
{
    if (!StartValues)
        return;
    for (CImageLog& log : GetImageLogs())
        log.Stop(StartValues->LogsSection);
    StartValues.reset();
}

void SetPrivateTagNumbers(PrivateTagsMode mode)
{
    Assert(mode == PrivateTagsMode::Standard);
    TagsMode = mode;
}

PrivateTagsMode GetPrivateTagsMode()
{
    return TagsMode;
}

const CPrivateTagNumbers& GetPrivateTagNumbers()
{
    Assert(TagsMode == PrivateTagsMode::Standard);
    return StandardTagNumbers;
}

std::string_view GetSourceInformation()
{
    return StartValues ? StartValues->SourceInformation : std::string_view();
}

bool IsPipeLineTraceOn()
{
    return StartValues && StartValues->TracesPipeLines;
}

void SetModuleInstance(const void* instance)
{
    ModuleInstance = instance;
}

const void* GetModuleInstance()
{
    return ModuleInstance;
}

CUnicodeString GetModulePath()
{
    return UnicodeFileSystem::GetModuleFileNameA(GetModuleInstance());
}

CUnicodeString GetModuleFolder()
{
    return UnicodeFileSystem::GetDrivePath(GetModulePath());
}
