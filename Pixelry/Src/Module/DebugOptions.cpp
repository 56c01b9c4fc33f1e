/*
 * Defines the debug switches, each a key in the one settings section whose name MakeOption builds
 * from the component's name.
 */
#include "DebugOptions.h"

#include "Component.h"

namespace DebugOptions {

namespace {

CCacheSetupBool MakeOption(std::u16string_view key)
{
    return {CUnicodeString(ComponentName) + u"\\DebugOptions", key};
}

} // namespace

// A const at namespace scope is local to its source file by default; the extern declarations in
// the header make these visible to others.
const CCacheSetupBool AlwaysRecalculateParameters = MakeOption(u"Final_AlwaysRecalculateParameters");
const CCacheSetupBool PipeProcessDebugOutput = MakeOption(u"Final_PipeProcessDebugOutput");
const CCacheSetupBool NeverPutTempFilesInMemory = MakeOption(u"Final_NeverPutTempFilesInMemory");
const CCacheSetupBool DontDetectTextBackgroundColors = MakeOption(u"Final_DontDetectTextBackgroundColors");
const CCacheSetupBool WriteDebugImageFiles = MakeOption(u"Final_WriteDebugImageFiles");
const CCacheSetupBool ShowFullColorBitmap = MakeOption(u"Final_ShowFullColorBitmap");

} // namespace DebugOptions
