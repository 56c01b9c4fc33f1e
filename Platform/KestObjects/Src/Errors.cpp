/*
 * Composes the text of exceptions, throws them, and reports failures that are not to be thrown.
 * The whole sentence is built in the constructor, so what() has only to return a pointer and
 * cannot fail. Warning goes through Trace, which writes with the default heap current.
 */
#include "Errors.h"

#include "FileBacking.h"
#include "SystemServices.h"

namespace KestObjects {

namespace {

std::string DescribeLocation(const std::source_location& location)
{
    return std::string("The check is in ") + location.file_name() + ", line " + std::to_string(location.line()) + '.';
}

} // namespace

// Shared by the copies of an exception, so the views and the pointer handed out stay valid as long
// as one copy lives.
struct CKestException::CTexts {
    std::string Key;
    std::u16string FileName;
    std::string Sentence;
};

CKestException::CKestException(const CError& error, std::u16string_view fileName, std::source_location location,
                               std::string_view detail)
    : m_location(location)
{
    // File a.tif, error text T and detail D give "a.tif: T D"; without a name and a detail, T
    // stands alone.
    std::u16string named = fileName.empty() ? std::u16string() : GetNameInErrors(fileName);
    std::string sentence = named.empty() ? "" : ToUtf8(named) + ": ";
    sentence += error.Text();
    if (!detail.empty())
        sentence.append(" ").append(detail);
    m_texts = std::make_shared<CTexts>(CTexts{std::string(error.Key()), std::move(named), std::move(sentence)});
}

const char* CKestException::what() const noexcept
{
    return m_texts->Sentence.c_str();
}

std::string_view CKestException::Key() const noexcept
{
    return m_texts->Key;
}

std::u16string_view CKestException::FileName() const noexcept
{
    return m_texts->FileName;
}

CAssertionException::CAssertionException(std::source_location location)
    : CKestException(ERR_ASSERTION, {}, location, DescribeLocation(location))
{
}

CAssertionException::~CAssertionException() = default;

// Throws unconditionally. The location is passed on so that the exception tells the caller's
// place, not this one.
void GenCheck(const CError& error, std::source_location location)
{
    GenCheckExt(error, {}, location);
}

void GenCheckExt(const CError& error, std::u16string_view fileName, std::source_location location)
{
    throw CKestException(error, fileName, location);
}

void GenAssert(std::source_location location)
{
    throw CAssertionException(location);
}

void Warning(const std::exception& failure) noexcept
{
    // Joining the strings can itself throw, and an exception that left this noexcept function
    // would end the process.
    try {
        Trace(std::string("Warning: ") + failure.what() + '\n');
    } catch (...) {
        // There is no one left to tell.
    }
}

void Trace(std::string_view text)
{
    // The host's receiver may keep the text, and our private heap may go.
    const CHeapSwitcher defaultHeap(nullptr);
    OutputDebugString(text);
}

} // namespace KestObjects
