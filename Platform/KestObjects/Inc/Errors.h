#pragma once

#include "Strings.h"

#include <exception>
#include <memory>
#include <source_location>

namespace KestObjects {

// A text that is known by its key.
class CMessage {
public:
    constexpr explicit CMessage(std::string_view key)
        : m_key(key)
    {
    }

    constexpr std::string_view Key() const { return m_key; }

    // The English text; the key itself when there is none.
    std::string_view Text() const;
    CUnicodeString UnicodeStr() const { return ToUnicode(Text()); }

private:
    std::string_view m_key;
};

// A kind of failure.
class CError : public CMessage {
public:
    using CMessage::CMessage;
};

inline constexpr CError NORESOURCE{"NORESOURCE"};
inline constexpr CError ERR_ALLOC{"ERR_ALLOC"};
inline constexpr CError ERR_RATIONAL_OVERFLOW{"ERR_RATIONAL_OVERFLOW"};
inline constexpr CError ERR_DIVIDE_ZERO{"ERR_DIVIDE_ZERO"};
inline constexpr CError ERR_ASSERTION{"ERR_ASSERTION"};
inline constexpr CError ERR_FILE{"ERR_FILE"};
inline constexpr CError ERR_ARCHIVE{"ERR_ARCHIVE"};

// Every failure is thrown as this class or one derived from it. It keeps its texts apart from the private heaps,
// which may be gone when it is caught.
class CKestException : public std::exception {
public:
    // The detail, when there is one, follows the error's text in what().
    CKestException(const CError& error, std::u16string_view fileName, std::source_location location,
                   std::string_view detail = {});

    // A sentence for a person, after the name of the file concerned.
    const char* what() const noexcept override;

    std::string_view Key() const noexcept;
    bool Is(const CError& error) const noexcept { return Key() == error.Key(); }

    // Empty when no file is concerned. A temporary file that has no name on disk yet is never named: whoever raises
    // the error, it names the file that the temporary one is to become, or else its folder.
    std::u16string_view FileName() const noexcept;

    // Its texts are valid while the library that raised the error is loaded.
    const std::source_location& Location() const noexcept { return m_location; }

private:
    struct CTexts;

    std::shared_ptr<const CTexts> m_texts;
    std::source_location m_location;
};

// A broken internal rule, or an argument that an operation does not accept.
class CAssertionException : public CKestException {
public:
    explicit CAssertionException(std::source_location location);
    ~CAssertionException() override;
};

[[noreturn, gnu::cold]] void GenCheck(const CError& error,
                                      std::source_location location = std::source_location::current());
[[noreturn, gnu::cold]] void GenCheckExt(const CError& error, std::u16string_view fileName,
                                         std::source_location location = std::source_location::current());
[[noreturn, gnu::cold]] void GenAssert(std::source_location location = std::source_location::current());

// Stops the operation when the rule is broken, in every type of build.
constexpr void Assert(bool rule, std::source_location location = std::source_location::current())
{
    if (!rule) [[unlikely]]
        GenAssert(location);
}

// Reports a failure that cannot be passed on to the debugger output.
void Warning(const std::exception& failure) noexcept;

// For a clean-up step, whose failure must stop nothing: an exception becomes a warning.
template<class Step>
void RunOrWarn(Step step) noexcept
{
    try {
        step();
    } catch (const std::exception& failure) {
        Warning(failure);
    }
}

// Writes to the debugger output.
void Trace(std::string_view text);

} // namespace KestObjects
