#pragma once

#include "HostTest.h"

#include <sys/types.h>

// The sanitizers make the largest cases too slow, so those are smaller there.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool IsSanitized = true;
#else
inline constexpr bool IsSanitized = false;
#endif

// Measures, corrects, and adds a preview.
inline constexpr PrepareImageFlags FullPreparation = PrepareImageFlags::MeasureSkew | PrepareImageFlags::MeasureDust
                                                     | PrepareImageFlags::Deskew | PrepareImageFlags::FilterDust
                                                     | PrepareImageFlags::AddPreview;

class CRobustnessTest : public CHostTest {
protected:
    ~CRobustnessTest() override;

    // Otherwise the pages of a small document's edits stay in memory.
    void KeepTempFilesOnDisk();

    // Makes the temporary folder one on another file system than the test's files. False when there is none.
    bool MoveTempFolderAway();

    // The names in the temporary folder, wherever that is, and the files there that have none.
    std::vector<std::string> TempFiles() const;

    // Empties the test's folder and the temporary one.
    void RemoveFiles() const;

private:
    std::string m_distantTempFolder;
};

// About the smallest page whose skew can be measured, at this resolution; grey for one channel, colour for three.
inline constexpr CSize SmallScanResolution{100, 100};
CPixels SmallScan(int channels, unsigned seed = 1);

CArray<CUnicodeString> PreparePages(const CUnicodeString& source, const CUnicodeString& folder,
                                    PrepareImageFlags flags = FullPreparation);

// Runs the work in a copy of this process, which exits with 0 unless the work throws or fails an expectation.
pid_t StartChild(const std::function<void()>& work);

// Returns the status as waitpid gives it.
int WaitForChild(pid_t child);
