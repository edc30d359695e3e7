#pragma once
// Every live instance of a class, for a system that visits them all. Each
// instance keeps its own slot, so leaving is O(1); the order is not kept.
#include <cstddef>
#include <cstdint>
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

/// Every live instance of a class in creation order (drawing keeps its order).
/// Leaving is O(1): the slot is cleared, and the holes are closed in one pass
/// when the list is next read or once they are half of it, so churn never
/// shifts the list per instance.
template <class T, size_t T::*Slot>
class OrderedInstanceList {
public:
    void add(T* p) {
        p->*Slot = items_.size();
        items_.push_back(p);
        ++changes_;
    }
    void remove(T* p) {
        items_[p->*Slot] = nullptr;
        ++changes_;
        if (++holes_ * 2 > items_.size()) compact();
    }
    /// Moves on with every add and remove, so a cache of "which instance is
    /// mine" can tell when to look again.
    uint64_t changes() const { return changes_; }
    const std::vector<T*>& items() {
        compact();
        return items_;
    }

private:
    void compact() {
        if (holes_ == 0) return;
        size_t w = 0;
        for (T* p : items_)
            if (p) {
                p->*Slot = w;
                items_[w++] = p;
            }
        items_.resize(w);
        holes_ = 0;
    }
    std::vector<T*> items_;
    size_t holes_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace curbside
