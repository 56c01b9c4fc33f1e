#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// The command line asks for something that cannot be done.
class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The words after the command. Options and files may come in any order. Every mistake raises CUsageError.
class CArguments {
public:
    explicit CArguments(std::span<const std::string> words = {})
        : m_words(words)
    {
    }

    // Steps to the next option, and keeps the files on the way. Empty at the end.
    std::optional<std::string> NextOption();

    // The value of that option: a word, a number, or two positive numbers around a separator.
    std::string Word();
    int Number(int least, int most);
    std::pair<int, int> Pair(char separator, int most);

    [[noreturn]] void RefuseOption() const;
    [[noreturn]] void RefuseValue(const std::string& expected) const;

    // After the last option: the files, of which there must be one for each of the roles.
    const std::vector<std::string>& Files(std::initializer_list<std::string_view> roles) const;

    // Those that have been read so far.
    const std::vector<std::string>& Files() const { return m_files; }

private:
    std::span<const std::string> m_words;
    std::vector<std::string> m_files;
    std::string m_option;
    std::string m_value;
};
