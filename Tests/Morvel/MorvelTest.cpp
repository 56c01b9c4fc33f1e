/*
 * Checks how starting and stopping the library governs its traces, how a failed pipeline run is
 * reported, and how an enabled log fills its file. Debug output is captured by CDebugOutput and
 * compared as text. The started library is shared state: a test that starts it with other settings
 * has to start it in the usual way again before it ends.
 */
#include "ImageLog.h"
#include "PipeLines.h"
#include "PumpRuns.h"
#include "Scratch.h"
#include "Setup.h"
#include "StartedLibrary.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::MatchesRegex;

namespace {

class CAbortingPump : public CPump {
public:
    // Aborts at the first call, so a pipeline that ends in this pump cannot finish its run.
    ProcessResult Process() override { return ProcessResult::Abort; }
};

std::string TraceOfRun()
{
    const CDebugOutput output;
    Bytes bytes;
    const auto pipeLine = NewPipeLine();
    AddPipe(*pipeLine) << std::make_unique<CBytesSourcePump>(Bytes(10)) << std::make_unique<CBytesSinkPump>(bytes);
    RunAndAssertPipeLine(*pipeLine);
    return output.Text();
}

// An enabled log with a file in a scratch folder.
class ImageLogFile : public testing::Test {
protected:
    ImageLogFile() { CSetupBool(TestLogsSection, m_log.Name()).Set(true); }

    std::string FileText() const
    {
        const Bytes bytes = m_folder.Read("log.txt");
        return {bytes.begin(), bytes.end()};
    }

    // The order of these members matters: m_fileName is made from m_folder, and m_log takes
    // m_fileName.
    CScratchFolder m_folder;
    CDebugOutput m_output;
    CUnicodeString m_fileName = m_folder.Name("log.txt");
    CImageLog m_log{u"TestLog", m_fileName};
};

} // namespace

TEST(Morvel, AStartAfterAStopReadsTheSwitchesAnew)
{
    DeinitializeMorvel();
    EXPECT_EQ(ErrorKeyOf([] { ImageTraceLog << "text"; }), "ERR_ASSERTION");
    EXPECT_EQ(GetPrivateTagsMode(), PrivateTagsMode::Standard);
    CSetupBool traceSwitch(TestLogsSection, u"ImageTraceLog");
    traceSwitch.Set(true);
    {
        const CDebugOutput output;
        StartLibraryForTests();
        ImageTraceLog.Printf("%d pages", 3);
        ImageFileLog << "switched off";
        // The log took its switch at the start, so this change neither silences the finish message
        // nor survives the stop.
        traceSwitch.Set(false);
        DeinitializeMorvel();
        EXPECT_THAT(output.Text(), MatchesRegex("\r\nImageTraceLog start session at ../../..\t..:..:..\r\n\r\n3 pages"
                                                "\r\nImageTraceLog finish session at ../../..\t..:..:..\r\n\r\n"));
    }
    EXPECT_TRUE(traceSwitch.Get()) << "the stop writes the switch back";

    traceSwitch.Set(false);
    StartLibraryForTests();
    EXPECT_FALSE(ImageTraceLog.IsEnabled());
}

TEST(Morvel, PipeLinesAreTracedWhenTheStartAsksForIt)
{
    EXPECT_EQ(TraceOfRun(), "");
    InitializeMorvel(TestComponentName, TestSourceInformation, true);
    EXPECT_THAT(TraceOfRun(), HasSubstr("CBytesSinkPump"));
    StartLibraryForTests();
}

TEST(Morvel, ARunThatFailsIsAnErrorOrAnAssertionAsAsked)
{
    const auto newFailingLine = [] {
        auto pipeLine = NewPipeLine();
        AddPipe(*pipeLine) << std::make_unique<CBytesSourcePump>(Bytes(10)) << std::make_unique<CAbortingPump>();
        return pipeLine;
    };
    EXPECT_EQ(ErrorKeyOf([&] { RunAndCheckPipeLine(*newFailingLine()); }), "ERR_MORVL_CANT_PREPARE_IMAGE");
    EXPECT_EQ(ErrorKeyOf([&] { RunAndAssertPipeLine(*newFailingLine()); }), "ERR_ASSERTION");
    // A pipeline without pumps is an assertion even for the plain run.
    EXPECT_EQ(ErrorKeyOf([] { RunPipeLine(*NewPipeLine()); }), "ERR_ASSERTION");
}

TEST_F(ImageLogFile, GrowsUntilItIsFullAndIsThenOverwrittenFromItsBeginning)
{
    m_log.Start(TestLogsSection);
    EXPECT_THAT(FileText(), HasSubstr("TestLog start session at "));

    // One byte short of 0x40000. "ab" is still appended whole, which takes the file to 0x40001
    // bytes, and only the next write, "cd", goes to the beginning and replaces two dots.
    m_folder.Write("log.txt", Bytes(0x3FFFF, '.'));
    m_log << "ab"
          << "cd";
    EXPECT_TRUE(FileText() == "cd" + std::string(0x3FFFF - 2, '.') + "ab");
}

TEST_F(ImageLogFile, StillTracesWhenItCannotBeWritten)
{
    // A directory under the log's name makes it impossible to open the file for writing.
    std::filesystem::create_directory(m_folder.Path("log.txt"));
    m_log.Start(TestLogsSection);
    m_log << "not lost";
    EXPECT_THAT(m_output.Text(), HasSubstr("not lost"));
}
