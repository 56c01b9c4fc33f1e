#pragma once

#include "Pixels.h"

#include <filesystem>
#include <functional>
#include <string>

// A new folder for the files of one test, which is removed with all it holds. While it lives, the temporary folder is
// one of its own too.
class CScratchFolder {
public:
    CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    ~CScratchFolder();

    std::string Path(const std::string& name = {}) const;
    CUnicodeString Name(const std::string& name = {}) const { return ToUnicode(Path(name)); }

    // Returns the file's name.
    CUnicodeString Write(const std::string& name, const Bytes& bytes) const;
    Bytes Read(const std::string& name) const;

    // The sorted names in this folder, and in the temporary one. The temporary files include those without a name.
    std::vector<std::string> Files() const;
    std::vector<std::string> TempFiles() const;

private:
    std::filesystem::path m_root;
    std::string m_previousTempFolder;
};

// The sorted names in the folder, and the files there that this process holds open without a name: those that never
// had one and those that have lost it, as the system shows them ("#12 (deleted)", "page.tif (deleted)").
std::vector<std::string> ListWithHeldFiles(const std::filesystem::path& folder);

// Collects the debugger output, warnings included, while it lives.
class CDebugOutput {
public:
    CDebugOutput();
    CDebugOutput(const CDebugOutput&) = delete;
    CDebugOutput& operator=(const CDebugOutput&) = delete;
    ~CDebugOutput();

    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// The key of the error that the action raises: "ERR_ASSERTION" for an assertion, empty for none.
std::string ErrorKeyOf(const std::function<void()>& action);
