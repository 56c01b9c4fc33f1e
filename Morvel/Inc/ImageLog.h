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

    bool IsEnabled() const { return m_isEnabled; }

    void Write(std::string_view text);
    CImageLog& operator<<(const char* text);
    [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);

private:
    std::u16string_view m_name;
    std::u16string_view m_fileName;
    bool m_isEnabled = false;
};

// A log that is in the list of all logs from the loading of the library on. Define it at namespace scope.
class CImageLogListNode : public CListNode<CImageLogListNode>, public CImageLog {
public:
    explicit CImageLogListNode(std::u16string_view name, std::u16string_view fileName = {});
};

extern CImageLogListNode ImagePipeStructureLog;
extern CImageLogListNode ImageFileLog;
extern CImageLogListNode ImageTraceLog;
extern CImageLogListNode ImageCalcDustLog;
