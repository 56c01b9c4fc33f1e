#include "StartedLibrary.h"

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
