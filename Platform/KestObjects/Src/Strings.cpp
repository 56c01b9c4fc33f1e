/*
 * Converts between UTF-8 and UTF-16 and formats text in the manner of printf. Each conversion
 * takes one code point at a time off the front of its input and appends it in the other encoding.
 * A byte that is not valid UTF-8 becomes a lone low surrogate and turns back into the same byte,
 * so names with arbitrary bytes survive the way to UTF-16 and back: 0xFF becomes 0xDCFF and then
 * 0xFF.
 */
#include "Strings.h"

#include "Errors.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

namespace KestObjects {

namespace {

constexpr char32_t FirstHighSurrogate = 0xD800;
constexpr char32_t FirstLowSurrogate = 0xDC00;
constexpr char32_t SurrogatesEnd = 0xE000;
constexpr int SurrogateBits = 10;

// The least code point that needs a UTF-8 sequence of 1 to 4 bytes, and the end of all code points.
constexpr std::array<char32_t, 5> FirstOfLength{0, 0x80, 0x800, 0x10000, 0x110000};
constexpr char32_t FirstOfTwoUnits = FirstOfLength[3];
constexpr int MaxSequenceBytes = 4;
constexpr int ContinuationBits = 6;
constexpr uint8_t ContinuationMark = 0x80;
constexpr uint8_t ContinuationMask = 0x3F;

// A byte that is not UTF-8 becomes this plus its value.
constexpr char32_t EscapeBase = FirstLowSurrogate;

// Takes the first code point off the text.
char32_t TakeUtf8(std::string_view& text)
{
    const auto lead = static_cast<uint8_t>(text.front());
    // The count of leading one bits is the length of the sequence: 0xE2 gives 3. ASCII gives 0,
    // and a stray continuation byte gives 1.
    const size_t length = std::countl_one(lead);
    text.remove_prefix(1);
    if (length == 0)
        return lead;

    const char32_t escaped = EscapeBase + lead;
    // Only the lead byte has been taken off so far, so after an escape the bytes behind it are
    // each tried afresh.
    if (length == 1 || length > MaxSequenceBytes || length - 1 > text.size())
        return escaped;
    // Keeps the payload bits of the lead byte. E2 82 AC gives 2, then 0x82, then 0x20AC.
    char32_t point = lead & (UINT8_MAX >> length);
    for (const char next : text.substr(0, length - 1)) {
        if (std::countl_one(static_cast<uint8_t>(next)) != 1)
            return escaped;
        point = point << ContinuationBits | (next & ContinuationMask);
    }
    const bool isSurrogate = point >= FirstHighSurrogate && point < SurrogatesEnd;
    // Refuses surrogates and sequences longer than needed, such as C0 80 for 0. Accepting them
    // would lose the original bytes on the way back.
    if (isSurrogate || point < FirstOfLength[length - 1] || point >= FirstOfLength[length])
        return escaped;
    text.remove_prefix(length - 1);
    return point;
}

char32_t TakeUtf16(std::u16string_view& text)
{
    const char32_t high = text.front();
    text.remove_prefix(1);
    const char32_t low = text.empty() ? 0 : text.front();
    // A surrogate without its partner is passed on as it is, which is how escaped bytes reach
    // AppendUtf8. The pair D83D DE00 gives 0x1F600.
    if (high < FirstHighSurrogate || high >= FirstLowSurrogate || low < FirstLowSurrogate || low >= SurrogatesEnd)
        return high;
    text.remove_prefix(1);
    return FirstOfTwoUnits + ((high - FirstHighSurrogate) << SurrogateBits) + (low - FirstLowSurrogate);
}

void AppendUtf16(CUnicodeString& text, char32_t point)
{
    if (point >= FirstOfTwoUnits) {
        text += static_cast<char16_t>(FirstHighSurrogate + ((point - FirstOfTwoUnits) >> SurrogateBits));
        // The remainder needs no subtraction first, since 0x10000 is a multiple of 0x400: 0x1F600
        // leaves 0x200, hence 0xDE00.
        point = FirstLowSurrogate + point % (1 << SurrogateBits);
    }
    text += static_cast<char16_t>(point);
}

void AppendUtf8(std::string& text, char32_t point)
{
    // ASCII bytes are never escaped, so only 0xDC80 to 0xDCFF stand for bytes. The low eight bits
    // of such a value are the byte itself, which the cast keeps.
    const bool isEscapedByte = point >= EscapeBase + ContinuationMark && point <= EscapeBase + UINT8_MAX;
    if (point < FirstOfLength[1] || isEscapedByte) {
        text += static_cast<char>(point);
        return;
    }
    int length = 2;
    while (point >= FirstOfLength[length])
        ++length;
    int shift = (length - 1) * ContinuationBits;
    // The inverted mask sets as many leading ones as there are bytes: for 0x20AC it is E0, joined
    // with 2 to make E2, and the loop adds 82 and AC.
    text += static_cast<char>(~(UINT8_MAX >> length) | point >> shift);
    while ((shift -= ContinuationBits) >= 0)
        text += static_cast<char>(ContinuationMark | (point >> shift & ContinuationMask));
}

} // namespace

CStringExt Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CStringExt text = FormatList(format, arguments);
    va_end(arguments);
    return text;
}

CStringExt FormatList(const char* format, va_list arguments)
{
    va_list measured;
    // Measuring uses up an argument list, so it works on a copy and leaves the caller's for the
    // real run.
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);
    Assert(length >= 0);

    CStringExt text(length, '\0');
    // The extra byte is for the terminating null, which lands on the one that the string already
    // keeps after its text.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

CUnicodeString ToUnicode(std::string_view text)
{
    CUnicodeString result;
    // Enough for any input, since no sequence yields more units than it has bytes.
    result.reserve(text.size());
    while (!text.empty())
        AppendUtf16(result, TakeUtf8(text));
    return result;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string result;
    // Only a first guess, as one unit can take up to three bytes.
    result.reserve(text.size());
    while (!text.empty())
        AppendUtf8(result, TakeUtf16(text));
    return result;
}

} // namespace KestObjects
