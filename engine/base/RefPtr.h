// A smart pointer that holds one reference to a Ref object for as long as it lives.
#pragma once
#include <utility>

#include "engine/base/Ref.h"

namespace eng {

// Holds one reference to a Ref object and gives it back on destruction or reassignment. Copies and
// raw pointers retain, while moves hand the reference over without changing the count. Wrapping a
// newly made object brings its count to 2, so its maker still has to release or autorelease the
// first reference.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference to p.
    RefPtr(T* p) : m_p(p) {
        if (m_p) m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        reset(o.m_p);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            // The new value is in place before the old object is released, as that may run a
            // destructor that reaches this pointer.
            T* old = std::exchange(m_p, std::exchange(o.m_p, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) {
        // Retaining first makes a reset to the object already held harmless: the count goes 1, 2,
        // 1 and does not touch 0.
        if (p) p->retain();
        T* old = std::exchange(m_p, p);
        if (old) old->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }

private:
    T* m_p = nullptr;
};

}  // namespace eng
