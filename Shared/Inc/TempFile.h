#pragma once

#include "Common.h"

// Holds one temporary file and deletes it in the end, unless it was made permanent or handed on.
class CTempFile {
public:
    CTempFile() = default;

    // Takes over a name from UnicodeTempFile.
    explicit CTempFile(CUnicodeString&& name) noexcept;

    CTempFile(CTempFile&& other) noexcept;
    CTempFile& operator=(CTempFile&& other) noexcept;

    // A failure to delete the file becomes a warning.
    ~CTempFile();

    // Makes a new file in the temporary folder. The holder must be empty.
    void Create(std::u16string_view prefix);

    // The same in the folder of the file that it is to become, which its failures name.
    void CreateBeside(const CUnicodeString& target, std::u16string_view prefix);

    bool IsEmpty() const { return m_name.empty(); }
    const CUnicodeString& Name() const { return m_name; }

    // Replaces the target in one atomic step. After a failure the file is still held.
    void MakePermanent(const CUnicodeString& target);

    // Leaves the file, still a temporary one, to the caller.
    CUnicodeString Detach() noexcept;

private:
    CUnicodeString m_name;
};
