#pragma once
// Weak handles: small generational ids that read as null once the thing they
// name has been destroyed. Everything that is not an owner holds one of these.
#include <cstdint>
#include <vector>

namespace curbside {

class HandleTable {
public:
    static uint32_t acquire();
    static void release(uint32_t slot);
    static uint32_t generation(uint32_t slot);
};

/// Base of everything a `Ref` can point at: game objects and components.
class Tracked {
public:
    Tracked() : slot_(HandleTable::acquire()), gen_(HandleTable::generation(slot_)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { HandleTable::release(slot_); }

    uint32_t handleSlot() const { return slot_; }
    uint32_t handleGeneration() const { return gen_; }

private:
    uint32_t slot_;
    uint32_t gen_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    template <class U>
    Ref(const Ref<U>& o) : slot_(o.slot_), gen_(o.gen_), ptr_(o.ptr_) {}

    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        reset(nullptr);
        return *this;
    }

    void reset(T* p) {
        ptr_ = p;
        if (p) {
            const Tracked* t = p;
            slot_ = t->handleSlot();
            gen_ = t->handleGeneration();
        } else {
            slot_ = 0;
            gen_ = 0;
        }
    }

    T* get() const {
        if (!ptr_ || HandleTable::generation(slot_) != gen_) return nullptr;
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    T* ptr_ = nullptr;
};

}  // namespace curbside
