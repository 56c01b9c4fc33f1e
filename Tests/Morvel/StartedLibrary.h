#pragma once

#include "Morvel.h"

// How the library is started for every test of this program. A test that stops it starts it again.

inline constexpr std::u16string_view TestComponentName = u"MorvelTests";
inline constexpr std::string_view TestSourceInformation = "Made by the tests";

inline void StartLibraryForTests()
{
    InitializeMorvel(TestComponentName, TestSourceInformation, false);
}
