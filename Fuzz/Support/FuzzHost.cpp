/*
 * Runs each input between two counts of resources and reports whatever differs, was printed or
 * stays behind as a temporary file. Both Seeds and Run empty the scratch folder when done, so that
 * the next input finds none of its files.
 */
#include "FuzzHost.h"

#include "Findings.h"
#include "FuzzTarget.h"
#include "Pixelry.h"
#include "ResourceCounts.h"

#include <sstream>

CFuzzHost::CFuzzHost()
{
    Initialize();
}

CFuzzHost::~CFuzzHost()
{
    Deinitialize();
}

std::vector<Bytes> CFuzzHost::Seeds() const
{
    std::vector<Bytes> seeds = MakeSeeds(m_folder);
    EmptyFolder();
    return seeds;
}

void CFuzzHost::Run(std::span<const uint8_t> input) const
{
    // Taken before the input's objects exist. They are gone again by the second count, so the two
    // must be equal.
    const CResourceCounts before = CResourceCounts::Now();
    try {
        RunInput(CChoices(input), m_folder);
    } catch (const CKestException& failure) {
        ReportFinding(failure.what(), failure.Location());
    } catch (const std::exception& failure) {
        ReportFinding(failure.what());
    }

    if (!m_output.Text().empty())
        ReportFinding(m_output.Text());
    if (const CResourceCounts after = CResourceCounts::Now(); after != before)
        ReportFinding((std::ostringstream() << before << " have become " << after).str());
    Expect(m_folder.TempFiles().empty());
    EmptyFolder();
}

void CFuzzHost::EmptyFolder() const
{
    for (const std::string& name : m_folder.Files())
        std::filesystem::remove(m_folder.Path(name));
}
