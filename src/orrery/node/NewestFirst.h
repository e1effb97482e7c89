// Range-for over a list kept oldest first, newest first: the order in which names,
// types and field values are searched (the last one entered wins).
#pragma once

namespace orrery {

template <typename List>
class NewestFirst {
public:
    explicit NewestFirst(List& list) : list_(list) {}
    auto begin() const { return list_.rbegin(); }
    auto end() const { return list_.rend(); }

private:
    List& list_;
};

template <typename List>
NewestFirst<List> newestFirst(List& list)
{
    return NewestFirst<List>(list);
}

}  // namespace orrery
