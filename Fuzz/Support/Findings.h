#pragma once

#include "Common.h"

#include <functional>

// Prints what is wrong and aborts, upon which libFuzzer keeps the input.
[[noreturn]] void ReportFinding(std::string_view text, std::source_location location = std::source_location::current());

inline void Expect(bool isTrue, std::source_location location = std::source_location::current())
{
    if (!isTrue)
        ReportFinding("The result is wrong.", location);
}

// The failures that are a right answer. Each takes in those before it.
enum class Excuse {
    Limits,       // the result is too large, or its format cannot hold it
    DamagedImage, // the file or the memory holds no image that can be used
};

// False when the action has failed with an excuse. Any other failure passes on.
bool Attempt(Excuse excuse, const std::function<void()>& action);
