#pragma once

#include <cstddef>
#include <memory>

namespace KestObjects {

template<class T>
class CList;

// The base of a class T whose objects can stand in one CList<T>. A node leaves its list when it is destroyed.
template<class T>
class CListNode {
public:
    constexpr CListNode() = default;
    CListNode(const CListNode&) = delete;
    CListNode& operator=(const CListNode&) = delete;

    T* Next() const { return static_cast<T*>(m_next); }
    T* Previous() const { return static_cast<T*>(m_previous); }

    void Detach() noexcept
    {
        if (m_list == nullptr)
            return;
        (m_previous != nullptr ? m_previous->m_next : m_list->m_first) = m_next;
        (m_next != nullptr ? m_next->m_previous : m_list->m_last) = m_previous;
        m_list = nullptr;
        m_previous = m_next = nullptr;
    }

protected:
    ~CListNode() { Detach(); }

private:
    friend class CList<T>;

    CList<T>* m_list = nullptr;
    CListNode* m_previous = nullptr;
    CListNode* m_next = nullptr;
};

// An intrusive doubly linked list. It does not own its nodes.
template<class T>
class CList {
public:
    struct CIterator {
        T* Node;

        T& operator*() const { return *Node; }
        void operator++() { Node = Node->Next(); }
        bool operator==(const CIterator&) const = default;
    };

    constexpr CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    ~CList()
    {
        while (m_first != nullptr)
            m_first->Detach();
    }

    bool IsEmpty() const { return m_first == nullptr; }
    T* First() const { return static_cast<T*>(m_first); }
    T* Last() const { return static_cast<T*>(m_last); }
    CIterator begin() const { return {First()}; }
    CIterator end() const { return {nullptr}; }

    // Takes the node out of the list it stands in, which may be this one.
    void AddLast(CListNode<T>& node) noexcept
    {
        node.Detach();
        node.m_list = this;
        node.m_previous = m_last;
        (m_last != nullptr ? m_last->m_next : m_first) = &node;
        m_last = &node;
    }

private:
    friend class CListNode<T>;

    CListNode<T>* m_first = nullptr;
    CListNode<T>* m_last = nullptr;
};

// The base of a class T whose objects form a tree. A node owns its children.
template<class T>
class CTree : public CListNode<T> {
public:
    // Null for a root.
    T* Parent() const { return m_parent; }
    const CList<T>& Children() const { return m_children; }

protected:
    ~CTree()
    {
        while (!m_children.IsEmpty())
            delete m_children.First();
    }

    void AdoptChild(std::unique_ptr<T> child) noexcept
    {
        child->m_parent = static_cast<T*>(this);
        m_children.AddLast(*child.release());
    }

private:
    T* m_parent = nullptr;
    CList<T> m_children;
};

} // namespace KestObjects
