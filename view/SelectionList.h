#pragma once

// The view's selected shapes, in the order they were selected (not owned). Every change of the
// list bumps a stamp, so what is worked out from the selection (the ticks and enabled items of
// the menus) can be kept until the list changes. The shapes are edited through the pointers;
// the list itself only through the members below, which all bump the stamp.

#include <cstdint>
#include <iterator>
#include <list>
#include <utility>

class CQVShape;

class CSelectionList {
public:
    using List = std::list<CQVShape*>;
    using value_type = CQVShape*;
    using size_type = List::size_type;
    using const_iterator = List::const_iterator;
    using iterator = List::const_iterator;
    using const_reverse_iterator = List::const_reverse_iterator;
    using reverse_iterator = List::const_reverse_iterator;

    CSelectionList() = default;
    CSelectionList& operator=(List shapes)
    {
        m_shapes = std::move(shapes);
        Touch();
        return *this;
    }

    const List& Items() const { return m_shapes; }
    operator const List&() const { return m_shapes; }
    // Empties the list, handing its shapes over.
    List Take()
    {
        Touch();
        return std::exchange(m_shapes, List());
    }

    const_iterator begin() const { return m_shapes.begin(); }
    const_iterator end() const { return m_shapes.end(); }
    const_reverse_iterator rbegin() const { return m_shapes.rbegin(); }
    const_reverse_iterator rend() const { return m_shapes.rend(); }
    size_type size() const { return m_shapes.size(); }
    bool empty() const { return m_shapes.empty(); }
    CQVShape* front() const { return m_shapes.front(); }
    CQVShape* back() const { return m_shapes.back(); }

    void push_back(CQVShape* shape)
    {
        m_shapes.push_back(shape);
        Touch();
    }
    void push_front(CQVShape* shape)
    {
        m_shapes.push_front(shape);
        Touch();
    }
    void pop_front()
    {
        m_shapes.pop_front();
        Touch();
    }
    void pop_back()
    {
        m_shapes.pop_back();
        Touch();
    }
    void clear()
    {
        m_shapes.clear();
        Touch();
    }
    void remove(CQVShape* shape)
    {
        m_shapes.remove(shape);
        Touch();
    }
    template <class Pred> void remove_if(Pred pred)
    {
        m_shapes.remove_if(pred);
        Touch();
    }
    const_iterator erase(const_iterator at)
    {
        Touch();
        return m_shapes.erase(at);
    }
    const_iterator insert(const_iterator at, CQVShape* shape)
    {
        Touch();
        return m_shapes.insert(at, shape);
    }
    // Puts shape in place of the one at at.
    void replace(const_iterator at, CQVShape* shape)
    {
        Touch();
        *m_shapes.erase(at, at) = shape;
    }
    template <class It> void assign(It first, It last)
    {
        m_shapes.assign(first, last);
        Touch();
    }

    friend bool operator==(const CSelectionList& a, const List& b) { return a.m_shapes == b; }

    // Changes with every change of the list.
    std::uint64_t Stamp() const { return m_stamp; }

private:
    void Touch() { ++m_stamp; }

    List m_shapes;
    std::uint64_t m_stamp = 0;
};
