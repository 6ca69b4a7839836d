#pragma once
// An automation object: the base of every server class, standing in for the platform's automation
// object. Rules kept:
// - a new object holds one reference, the creation reference; whoever creates it owns that one;
// - every dispatch reference handed out (a Variant holding the object, a Ref) holds one more;
// - releasing the last reference destroys the object, inside its own module (Module.h);
// - an object publishes its methods in a method table (Method.h): name, dispatch number, parameter
//   and result kinds; clients bind by name and call by number (Invoke.h).
// Ref<T> holds one reference; WeakRef<T> holds none and answers null once the object is gone, so a
// back-pointer to a released object can be tested instead of followed. Whoever keeps an object keeps
// it through one of the two: a plain pointer to an automation object only lends it for the call.

#include "platform/dispatch/Module.h"

#include <QString>

#include <atomic>
#include <memory>
#include <utility>

namespace dispatch {

class MethodTable;

class AutoObject {
public:
    AutoObject();
    virtual ~AutoObject();
    AutoObject(const AutoObject&) = delete;
    AutoObject& operator=(const AutoObject&) = delete;

    void addRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release();
    int refCount() const noexcept { return m_refs.load(std::memory_order_relaxed); }

    // The class name: the source of the automation error an escaping exception becomes.
    virtual QString className() const = 0;
    virtual const MethodTable& methodTable() const = 0;

    Module& module() const { return *m_module; }

    // Objects of every class alive in the process (leak checks in tests).
    static int liveCount();

private:
    template <typename T> friend class WeakRef;

    std::atomic<int> m_refs { 1 };
    Module* m_module;
    std::shared_ptr<char> m_alive;
};

// Holds one reference. Ref<T>::adopt takes over a reference the caller already owns (the creation
// reference of `new T`); the constructor from a pointer adds one.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    explicit Ref(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->addRef();
    }
    static Ref adopt(T* object)
    {
        Ref r;
        r.m_object = object;
        return r;
    }
    Ref(const Ref& other)
        : Ref(other.m_object)
    {
    }
    template <typename U>
    Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get()))
    {
    }
    Ref(Ref&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ~Ref() { reset(); }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    void reset()
    {
        if (T* o = std::exchange(m_object, nullptr))
            o->release();
    }
    // Gives up the reference without releasing it.
    T* detach() noexcept { return std::exchange(m_object, nullptr); }
    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

template <typename T, typename... Args> Ref<T> makeRef(Args&&... args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

template <typename T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object)
        : m_object(object)
        , m_alive(object ? std::weak_ptr<char>(object->AutoObject::m_alive) : std::weak_ptr<char>())
    {
    }
    // The object, or null once it was destroyed.
    T* get() const noexcept { return m_alive.expired() ? nullptr : m_object; }
    T* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    void reset()
    {
        m_object = nullptr;
        m_alive.reset();
    }

private:
    T* m_object = nullptr;
    std::weak_ptr<char> m_alive;
};

} // namespace dispatch
