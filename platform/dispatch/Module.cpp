/*
 * Tracks which module's code runs on each thread through a thread_local pointer, with a null
 * pointer meaning the host. Scope locks a module's recursive apartment mutex, makes it current,
 * and on destruction restores the previous module before unlocking, so scopes nest.
 */
#include "platform/dispatch/Module.h"

#include <QCoreApplication>

namespace dispatch {

namespace {
thread_local Module* t_current = nullptr;
}

Module::Module(const QString& title)
    : m_title(title)
    , m_titleSet(!title.isEmpty())
{
}

Module& Module::host()
{
    static Module module;
    return module;
}

Module& Module::current()
{
    return t_current ? *t_current : host();
}

QString Module::title() const
{
    // An unset host title follows the Qt application name, which is read at each call.
    if (!m_titleSet && this == &host())
        return QCoreApplication::applicationName();
    return m_title;
}

void Module::setTitle(const QString& title)
{
    m_title = title;
    m_titleSet = true;
}

Module::Scope::Scope(Module& module)
    : m_previous(t_current)
    , m_module(module)
{
    // Recursive, so a call on this thread can enter the same module again while it is already
    // entered.
    m_module.m_apartment.lock();
    t_current = &module;
}

Module::Scope::~Scope()
{
    t_current = m_previous;
    m_module.m_apartment.unlock();
}

} // namespace dispatch
