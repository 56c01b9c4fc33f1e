#pragma once

// The start and the stop of the processing library, and the values that all of it shares. Pipelines, private tags and
// logs may be used only while it is started.

#include "Common.h"

inline constexpr CError ERR_MORVL_CANT_PREPARE_IMAGE{"ERR_MORVL_CANT_PREPARE_IMAGE"};

inline constexpr std::u16string_view MorvelTempFilePrefix = u"Mrv";

// The set of numbers under which the private TIFF tags are stored.
enum class PrivateTagsMode : int32_t { None = 0, Standard = 1 };

struct CPrivateTagNumbers {
    uint16_t ImageParametersTag = 0;
    uint16_t CopyPageMarkerTag = 0;
    uint16_t SourceImageInfoTag = 0;
    std::string_view CopyPageMarker;
};

// The component's name gives the logs their section of the settings, and the source information goes into every page
// parameters record. The library may be started again after a stop.
void InitializeMorvel(std::u16string_view componentName, std::string_view sourceInformation, bool tracePipeLines);
void DeinitializeMorvel();

// The start sets the standard mode, which stays set after the stop.
void SetPrivateTagNumbers(PrivateTagsMode mode);
PrivateTagsMode GetPrivateTagsMode();
const CPrivateTagNumbers& GetPrivateTagNumbers();

std::string_view GetSourceInformation();
bool IsPipeLineTraceOn();

// The instance is any address within the loaded library. The log files lie in that library's folder.
void SetModuleInstance(const void* instance);
const void* GetModuleInstance();
CUnicodeString GetModulePath();
CUnicodeString GetModuleFolder();
