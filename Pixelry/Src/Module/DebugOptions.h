#pragma once

#include "Common.h"
#include "Setup.h"

// Switches in the settings section "Pixelry\DebugOptions". Each is off by default, and read once in a load.
namespace DebugOptions {

// A prepared file is converted again although it satisfies the mode.
extern const CCacheSetupBool AlwaysRecalculateParameters;

// Every pipeline traces its steps.
extern const CCacheSetupBool PipeProcessDebugOutput;

extern const CCacheSetupBool NeverPutTempFilesInMemory;

// Words are taken as black on white, or white on black.
extern const CCacheSetupBool DontDetectTextBackgroundColors;

// The detection of colours writes what it sees into bitmap files.
extern const CCacheSetupBool WriteDebugImageFiles;

// The flags of a bitmap do not change its depth.
extern const CCacheSetupBool ShowFullColorBitmap;

} // namespace DebugOptions
