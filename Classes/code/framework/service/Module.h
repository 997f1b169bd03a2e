#pragma once
#include <mutex>
#include <type_traits>
#include <utility>

#include "framework/service/ModuleContext.h"
#include "framework/service/Releaser.h"
#include "framework/service/Service.h"

namespace Tarvik {

namespace moduledetail {
// A class takes part in a hook exactly when it declares the operation without arguments.
template <class T, class = void> struct HasInitial : std::false_type {};
template <class T> struct HasInitial<T, std::void_t<decltype(std::declval<T&>().initial())>> : std::true_type {};
template <class T, class = void> struct HasStart : std::false_type {};
template <class T> struct HasStart<T, std::void_t<decltype(std::declval<T&>().start())>> : std::true_type {};
template <class T, class = void> struct HasRun : std::false_type {};
template <class T> struct HasRun<T, std::void_t<decltype(std::declval<T&>().run())>> : std::true_type {};
template <class T, class = void> struct HasStop : std::false_type {};
template <class T> struct HasStop<T, std::void_t<decltype(std::declval<T&>().stop())>> : std::true_type {};
} // namespace moduledetail

// Base of every framework module and config reader. Building a T registers it with the
// process-wide Service: an initial, start and run hook when T declares `int initial()`,
// `int start()`, `int run()`, and always a stop hook (T's `int stop()` if declared).
// Module<T>::create() makes the one instance and stores it in m_instance; the module
// release list destroys it at exit.
template <class T>
class Module : public __ModuleContext {
public:
    static T* m_instance;

    // Creates the instance once (thread-safe); returns it.
    static T* create();
    static void destroy();

    static int initial(__ModuleContext* context);
    static int start(__ModuleContext* context);
    static int run(__ModuleContext* context);
    static int stop(__ModuleContext* context);

protected:
    Module();
    ~Module() override;

private:
    // Never destroyed: modules may still be created while statics are torn down at exit.
    static std::mutex& createMutex()
    {
        static std::mutex* m = new std::mutex;
        return *m;
    }
    static ModuleHook initialHook();
    static ModuleHook startHook();
    static ModuleHook runHook();
};

template <class T>
T* Module<T>::m_instance = nullptr;

// The one instance of a module or table reader, null until it is created: how the
// layers above reach a table without naming the storage each time.
template <class R>
R* reader()
{
    return Module<R>::m_instance;
}

template <class T>
T* Module<T>::create()
{
    std::lock_guard<std::mutex> guard(createMutex());
    if (m_instance == nullptr) {
        T* made = new T;
        m_instance = made;
    }
    return m_instance;
}

template <class T>
void Module<T>::destroy()
{
    T* p = m_instance;
    m_instance = nullptr;
    delete p;
}

template <class T>
int Module<T>::initial(__ModuleContext* context)
{
    if constexpr (moduledetail::HasInitial<T>::value)
        return static_cast<T*>(context)->initial();
    else
        return 0;
}

template <class T>
int Module<T>::start(__ModuleContext* context)
{
    if constexpr (moduledetail::HasStart<T>::value)
        return static_cast<T*>(context)->start();
    else
        return 0;
}

template <class T>
int Module<T>::run(__ModuleContext* context)
{
    if constexpr (moduledetail::HasRun<T>::value)
        return static_cast<T*>(context)->run();
    else
        return 0;
}

template <class T>
int Module<T>::stop(__ModuleContext* context)
{
    if (!context->isStarted())
        return 0;
    if (context->getUseCount() != 0)
        return -1;
    if constexpr (moduledetail::HasStop<T>::value)
        return static_cast<T*>(context)->stop();
    else
        return 0;
}

template <class T>
ModuleHook Module<T>::initialHook()
{
    if constexpr (moduledetail::HasInitial<T>::value)
        return &Module<T>::initial;
    else
        return nullptr;
}

template <class T>
ModuleHook Module<T>::startHook()
{
    if constexpr (moduledetail::HasStart<T>::value)
        return &Module<T>::start;
    else
        return nullptr;
}

template <class T>
ModuleHook Module<T>::runHook()
{
    if constexpr (moduledetail::HasRun<T>::value)
        return &Module<T>::run;
    else
        return nullptr;
}

template <class T>
Module<T>::Module()
{
    Service* service = Service::getInstance();
    if (service != nullptr)
        service->registModule(this, initialHook(), startHook(), runHook(), &Module<T>::stop, nullptr);
    if (ModuleRleaser* list = getModuleRleaser())
        list->record(&Module<T>::destroy);
}

template <class T>
Module<T>::~Module()
{
    // Keep the runner free of pointers to modules that are gone.
    if (Service* service = Service::peekInstance())
        service->unregistModule(this);
}

} // namespace Tarvik
