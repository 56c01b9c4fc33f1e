#pragma once

#include "Common.h"

// Walks down a page and knows which rectangles cross the current line. It looks at their top and bottom edges alone,
// and names them by their index in the list that it was given. A step costs nothing unless a rectangle begins or ends
// there, and then no more than one pass over those that cross the line.
class CRectWalker {
public:
    explicit CRectWalker(std::span<const CRect> rects);

    // Begins a walk, or begins it anew.
    void Start(int line = 0);
    void NextLine();

    int Line() const { return m_line; }
    const CRect& Rect(int index) const { return m_rects[index]; }

    // In the order of painting, where the last one wins: by the bottom edge downwards, then by the top edge upwards,
    // then as they were given.
    std::span<const int> Active() const { return m_active; }

    // What the last step, or Start, added to the active rectangles and took from them.
    std::span<const int> Entered() const { return m_entered; }
    std::span<const int> Left() const { return m_left; }
    bool HasChanged() const { return !m_entered.IsEmpty() || !m_left.IsEmpty(); }

private:
    void DropEnded();
    void AddBegun();

    CArray<CRect> m_rects;
    CArray<int> m_byTop;
    int m_nextByTop = 0;
    int m_line = 0;
    CArray<int> m_active;
    CArray<int> m_entered;
    CArray<int> m_left;
    CArray<int> m_merged;
};
