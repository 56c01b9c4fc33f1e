/*
 * Writes named diagnostic logs to the trace and, where a log has a file name, to a text file in
 * the module's folder. Start opens a log and reads from the setup section whether it is enabled;
 * text may be written only until Stop, and is ignored while the log is disabled. The logs register
 * themselves in one shared list as they are constructed.
 */
#include "ImageLog.h"

#include "FileSystem.h"
#include "Morvel.h"
#include "Setup.h"

#include <array>
#include <ctime>

namespace {

// A file of this size takes each further text at its beginning.
constexpr int64_t MaxLogFileBytes = 0x40000;

// Ready before any static constructor, so a log in any file may register.
constinit CImageLogList ImageLogs;

// Both formats in use give eight characters, which fill the buffer together with the terminator.
// For a longer text strftime would return 0, and the result would be empty.
CStringExt FormatTime(const char* format, const std::tm& time)
{
    std::array<char, sizeof("00:00:00")> text;
    return {text.data(), std::strftime(text.data(), text.size(), format, &time)};
}

} // namespace

CImageLogListNode ImagePipeStructureLog(u"ImagePipeStructureLog", u"ImagePipeStructureLog.txt");
CImageLogListNode ImageFileLog(u"ImageFileLog", u"ImageLog.txt");
// Has no file name, so Write only traces its text.
CImageLogListNode ImageTraceLog(u"ImageTraceLog");
CImageLogListNode ImageCalcDustLog(u"ImageCalcDustLog", u"ImageCalcDustLog.txt");

void CImageLog::Start(std::u16string_view section)
{
    Assert(!section.empty());
    m_isOpen = true;
    m_isEnabled = CSetupBool(section, m_name).Get();
    if (m_isEnabled)
        WriteSessionLine(" start session at ");
}

void CImageLog::Stop(std::u16string_view section)
{
    Assert(!section.empty());
    // Saves the switch as it stands now, for the next Start with this section.
    RunOrWarn([&] { CSetupBool(section, m_name).Set(m_isEnabled); });
    if (m_isEnabled)
        WriteSessionLine(" finish session at ");
    // Comes last, because the session line passes through Write, which asserts an open log.
    m_isOpen = false;
}

void CImageLog::Write(std::string_view text)
{
    Assert(m_isOpen);
    if (!m_isEnabled)
        return;
    Trace(text);
    if (m_fileName.empty())
        return;
    try {
        WriteToFile(text);
    } catch (const CKestException&) {
        // A log never fails the work that it reports on, and the text has been traced.
    }
}

CImageLog& CImageLog::operator<<(const char* text)
{
    Assert(text != nullptr);
    Write(text);
    return *this;
}

void CImageLog::Printf(const char* format, ...)
{
    Assert(m_isOpen);
    if (!m_isEnabled)
        return;
    va_list arguments;
    va_start(arguments, format);
    const CStringExt text = FormatList(format, arguments);
    va_end(arguments);
    Write(text);
}

void CImageLog::WriteToFile(std::string_view text) const
{
    CFileExt file(UnicodeFileSystem::Merge(GetModuleFolder(), CUnicodeString(m_fileName)),
                  FileMode::Write | FileMode::Create | FileMode::NoTruncate);
    // Otherwise the position stays at 0, and the text overwrites the beginning without shortening
    // the file. The last text appended may carry the file past the limit.
    if (file.GetLength() < MaxLogFileBytes)
        file.SeekToEnd();
    file.Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    file.Close();
}

void CImageLog::WriteSessionLine(const char* event)
{
    const std::time_t now = std::time(nullptr);
    std::tm time{};
    localtime_r(&now, &time);
    *this << "\r\n"
          << ToUtf8(m_name).c_str() << event << FormatTime("%m/%d/%y", time).c_str() << "\t"
          << FormatTime("%H:%M:%S", time).c_str() << "\r\n\r\n";
}

CImageLogListNode::CImageLogListNode(std::u16string_view name, std::u16string_view fileName)
    : CImageLog(name, fileName)
{
    // A second log of the same name stays out of the list, but can still be written to.
    for (const CImageLog& log : ImageLogs) {
        if (log.Name() == name)
            return;
    }
    ImageLogs.AddLast(*this);
}

const CImageLogList& GetImageLogs()
{
    return ImageLogs;
}
