#pragma once

#include "HostCalls.h"
#include "HostObjects.h"
#include "LoadedLibrary.h"
#include "ResourceCounts.h"
#include "Scratch.h"

#include <gmock/gmock.h>

// The fixture of a test that plays the host. The library is loaded and initialized for the test, and unloaded after
// it. Then nothing may be left: no library, temporary file, private heap, heap block, handle, descriptor or warning.
class CHostTest : public testing::Test {
protected:
    CHostTest();
    ~CHostTest() override;

    // Unloads the library, and loads and initializes it again. It reads the settings anew.
    void Reload(const std::string& path = CLoadedLibrary::BuiltPath());

    // The settings of this test, as the text of an INI file. They count from the next load.
    void WriteSettings(const std::string& text) const;

    // The debugger output since the last call. Output that no one takes fails the test.
    std::string TakeDebugOutput();

    // Prepares the page into the scratch folder, and opens it.
    KestComPtr<IImageDocument> OpenPrepared(const CPixels& page, PrepareImageFlags flags = PrepareImageFlags::None,
                                            const std::string& name = "page.tif") const;

    void MakeReadOnly(const std::string& name) const;

    CScratchFolder m_folder;
    std::optional<CLoadedLibrary> m_library;

private:
    std::string SettingsPath() const;

    CDebugOutput m_output;
    size_t m_takenOutputBytes = 0;
    CResourceCounts m_countsBefore = CResourceCounts::Now();
};

void PrintTo(const CPoint& point, std::ostream* stream);
void PrintTo(const CSize& size, std::ostream* stream);
void PrintTo(const CRect& rect, std::ostream* stream);
