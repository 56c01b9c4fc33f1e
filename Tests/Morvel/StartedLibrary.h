#pragma once

#include "Morvel.h"

#include <functional>
#include <string>

// How the library is started for every test of this program. A test that stops it starts it again.

inline constexpr std::u16string_view TestComponentName = u"MorvelTests";
inline constexpr std::u16string_view TestLogsSection = u"MorvelTests\\LogOptions";
inline constexpr std::string_view TestSourceInformation = "Made by the tests";

inline void StartLibraryForTests()
{
    InitializeMorvel(TestComponentName, TestSourceInformation, false);
}

// What the action writes to ImageFileLog, which is switched on for it alone.
std::string CaptureImageFileLog(const std::function<void()>& action);
