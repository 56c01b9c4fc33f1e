/*
 * Takes the words of a command line one by one from the front. NextOption moves to an option, and
 * the value methods then take the words that belong to it; what is left over gathers as files.
 * Files is meaningful once NextOption has come back empty. The latest option and value are kept
 * for the error messages.
 */
#include "Arguments.h"

#include <charconv>

namespace {

std::optional<int> ParseNumber(std::string_view text, int least, int most)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be the number: "12x" stops early and is refused, as are an empty text
    // and a number too large for an int.
    if (error != std::errc() || end != text.data() + text.size() || number < least || number > most)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<std::string> CArguments::NextOption()
{
    while (!m_words.empty()) {
        const std::string word = Word();
        if (word.starts_with('-'))
            return m_option = word;
        m_files.push_back(word);
    }
    return std::nullopt;
}

std::string CArguments::Word()
{
    if (m_words.empty())
        throw CUsageError(m_option + " needs a value.");
    m_value = m_words.front();
    m_words = m_words.subspan(1);
    return m_value;
}

int CArguments::Number(int least, int most)
{
    const std::optional<int> number = ParseNumber(Word(), least, most);
    if (!number)
        RefuseValue("a number from " + std::to_string(least) + " to " + std::to_string(most));
    return *number;
}

std::pair<int, int> CArguments::Pair(char separator, int most)
{
    const std::string word = Word();
    const size_t middle = word.find(separator);
    const std::optional<int> first = ParseNumber(word.substr(0, middle), 1, most);
    // Without a separator, middle + 1 wraps around to 0, so substr stays in range and the check
    // below refuses the word. With 'x', "300x200" gives 300 and 200.
    const std::optional<int> second = ParseNumber(word.substr(middle + 1), 1, most);
    if (middle == std::string::npos || !first || !second)
        RefuseValue("two numbers from 1 to " + std::to_string(most) + " with '" + separator + "' between them");
    return {*first, *second};
}

void CArguments::RefuseOption() const
{
    throw CUsageError("This command has no option " + m_option + '.');
}

void CArguments::RefuseValue(const std::string& expected) const
{
    throw CUsageError(m_option + " takes " + expected + ", not '" + m_value + "'.");
}

const std::vector<std::string>& CArguments::Files(std::initializer_list<std::string_view> roles) const
{
    for (size_t i = 0; i < roles.size(); ++i) {
        // With one file for the roles INPUT and FOLDER, i is 1 at the end of the files, and FOLDER
        // is reported.
        if (i == m_files.size() || m_files[i].empty())
            throw CUsageError(std::string(roles.begin()[i]) + " is missing.");
    }
    if (m_files.size() > roles.size())
        throw CUsageError("'" + m_files[roles.size()] + "' is one argument too many.");
    return m_files;
}
