#pragma once

#include <string_view>

inline constexpr std::u16string_view ComponentName = u"Pixelry";

// Goes into every prepared file.
inline constexpr std::string_view ComponentSourceInformation = "Pixelry\r\nFileVersion: 5.0.0.254";

// Of the temporary files of the documents and the top object.
inline constexpr std::u16string_view ImageTempFilePrefix = u"Img";
