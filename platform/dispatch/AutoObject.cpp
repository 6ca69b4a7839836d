#include "platform/dispatch/AutoObject.h"

namespace dispatch {

namespace {
std::atomic<int> g_live { 0 };
}

AutoObject::AutoObject()
    : m_module(&Module::current())
    , m_alive(std::make_shared<char>(0))
{
    g_live.fetch_add(1, std::memory_order_relaxed);
}

AutoObject::~AutoObject()
{
    g_live.fetch_sub(1, std::memory_order_relaxed);
}

void AutoObject::release()
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The destructor runs in the object's own module: what it writes is named after that module.
    Module::Scope scope(*m_module);
    m_alive.reset();
    delete this;
}

int AutoObject::liveCount()
{
    return g_live.load(std::memory_order_relaxed);
}

} // namespace dispatch
