#include "StartedLibrary.h"

#include "ImageLog.h"
#include "Scratch.h"
#include "Setup.h"

#include <gtest/gtest.h>

namespace {

class CStartedLibrary : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override { DeinitializeMorvel(); }
};

const testing::Environment* const StartedLibrary = testing::AddGlobalTestEnvironment(new CStartedLibrary);

void CStartedLibrary::SetUp()
{
    SetModuleInstance(&StartedLibrary);
    StartLibraryForTests();
}

} // namespace

std::string CaptureImageFileLog(const std::function<void()>& action)
{
    const CDebugOutput output;
    const auto switchLog = [](bool isEnabled) {
        CSetupBool(TestLogsSection, ImageFileLog.Name()).Set(isEnabled);
        ImageFileLog.Start(TestLogsSection);
    };
    switchLog(true);
    const size_t startLineLength = output.Text().size();
    action();
    switchLog(false);
    return output.Text().substr(startLineLength);
}
