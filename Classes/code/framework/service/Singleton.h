#pragma once
#include <cstdlib>
#include <new>

#include "framework/service/Releaser.h"

namespace Tarvik {

// A process-wide instance created on first use and destroyed at exit through the
// singleton release list, in creation order.
template <class T>
class Singleton {
public:
    static T* getInstance();
    // The instance if it exists; never creates it.
    static T* peekInstance() { return s_instance; }
    static void destroy();

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static T* s_instance;
};

template <class T>
T* Singleton<T>::s_instance = nullptr;

template <class T>
T* Singleton<T>::getInstance()
{
    if (s_instance == nullptr) {
        // The pointer is published before construction so that a call made while the
        // object is being built gets the same object.
        void* memory = std::malloc(sizeof(T));
        s_instance = static_cast<T*>(memory);
        if (memory != nullptr)
            new (memory) T();
        if (SingletonRleaser* list = getSingletonRleaser())
            list->record(&Singleton<T>::destroy);
    }
    return s_instance;
}

template <class T>
void Singleton<T>::destroy()
{
    T* p = s_instance;
    if (p == nullptr)
        return; // allocation failed, or already destroyed
    p->~T();
    std::free(p);
    s_instance = nullptr;
}

} // namespace Tarvik
