#pragma once
// Intrusive reference counting. An object starts with one reference owned by
// its creator; `autorelease()` hands that reference to the pool, which the
// director drains at the end of every frame.
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++m_refs; }
    // Deletes the object when the last reference goes.
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_refs; }

protected:
    Ref() = default;

private:
    unsigned m_refs = 1;
};

// Holds one reference per autorelease call until drained.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* r) { m_objects.push_back(r); }
    // Releases everything added so far, including objects added while draining.
    void drain();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* r) const;

private:
    std::vector<Ref*> m_objects;
};

// Helpers to keep a strong pointer in a member.
template <class T>
void safeRetain(T* p) { if (p) p->retain(); }
template <class T>
void safeRelease(T*& p) { if (p) { p->release(); p = nullptr; } }
template <class T>
void assignRef(T*& slot, T* value) {
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

// Creates an autoreleased object, or null when init() answers false.
template <class T, class... A>
T* createInit(A&&... args) {
    T* obj = new T();
    if (obj->init(std::forward<A>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace engine
