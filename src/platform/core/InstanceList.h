#pragma once
// Every live instance of a class, for a system that visits them all. Each
// instance keeps its own slot, so leaving is O(1); the order is not kept.
#include <cstddef>
#include <vector>

namespace curbside {

template <class T, size_t T::*Slot>
class InstanceList {
public:
    void add(T* p) {
        p->*Slot = items_.size();
        items_.push_back(p);
    }
    void remove(T* p) {
        const size_t i = p->*Slot;
        items_[i] = items_.back();
        items_[i]->*Slot = i;
        items_.pop_back();
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

} // namespace curbside
