#pragma once

#include "Common.h"
#include "List.h"

// A named diagnostic log, switched on by the setting of its name. It copies each text to the debugger output and, when
// it has a file, to that file in the library's folder. It may be written to only while the library is started.
class CImageLog {
public:
    // A log without a file has no file name.
    constexpr CImageLog(std::u16string_view name, std::u16string_view fileName)
        : m_name(name)
        , m_fileName(fileName)
    {
    }

    std::u16string_view Name() const { return m_name; }
    bool IsEnabled() const { return m_isEnabled; }

    // The start reads the switch from that section of the settings, and the stop writes it back.
    void Start(std::u16string_view section);
    void Stop(std::u16string_view section);

    // A failure of the file is dropped.
    void Write(std::string_view text);
    CImageLog& operator<<(const char* text);
    [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);

private:
    void WriteToFile(std::string_view text) const;
    void WriteSessionLine(const char* event);

    std::u16string_view m_name;
    std::u16string_view m_fileName;
    bool m_isEnabled = false;
    bool m_isOpen = false;
};

// A log that is in the list of all logs from the loading of the library on. Define it at namespace scope.
class CImageLogListNode : public CListNode<CImageLogListNode>, public CImageLog {
public:
    explicit CImageLogListNode(std::u16string_view name, std::u16string_view fileName = {});
};

using CImageLogList = CList<CImageLogListNode>;

// In the order of their registration.
const CImageLogList& GetImageLogs();

extern CImageLogListNode ImagePipeStructureLog;
extern CImageLogListNode ImageFileLog;
extern CImageLogListNode ImageTraceLog;
extern CImageLogListNode ImageCalcDustLog;
