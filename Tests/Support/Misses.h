#pragma once

#include <string>

// Counts the cases that break a rule, and describes the first of them, or the first few, for a message.
class CMisses {
public:
    explicit CMisses(int shownCount = 1)
        : m_shownCount(shownCount)
    {
    }

    // Describes only a case that is shown.
    template<class Describe>
    void Expect(bool holds, Describe describe)
    {
        if (!holds && m_count++ < m_shownCount)
            m_examples.append(" ").append(describe()).append(";");
    }

    int Count() const { return m_count; }
    const std::string& Examples() const { return m_examples; }

private:
    int m_shownCount;
    int m_count = 0;
    std::string m_examples;
};
