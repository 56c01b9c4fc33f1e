#pragma once

#include "Pixelry.h"

#include <filesystem>
#include <vector>

struct CSaveFormat {
    FileFormatCode Code = FileFormatCode::None;
    ImageColorClass ColorClass = ImageColorClass::Bilevel;
    std::string Extension;
    std::string Description;
};

std::vector<CSaveFormat> GetSaveFormats(IPixelry& pixelry);

// The format for a file of that name which is nearest to the colour class; None for an unknown extension.
FileFormatCode ChooseSaveFormat(IPixelry& pixelry, const std::filesystem::path& name, ImageColorClass colorClass);
